// Makes one backup for the tests, under conditions the test process itself
// must not run in:
//   zbackuphelper [--file-size-limit BYTES] [--as-nobody] simple FILE DIR EXT
//   zbackuphelper [--file-size-limit BYTES] [--as-nobody] numbered FILE DIR EXT N
// --file-size-limit makes writes beyond BYTES fail as on a full disk;
// --as-nobody drops root's rights so that file permissions hold.
// Exit status 0 when the backup function returned true, 1 when false, 2 on
// a usage or setup error.

#include <ZBackup>

#include <QtCore/qcoreapplication.h>
#include <QtCore/qstringlist.h>

#include <cstdio>

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    while (!arguments.isEmpty() && arguments.first().startsWith(QLatin1String("--"))) {
        const QString option = arguments.takeFirst();
        if (option == QLatin1String("--file-size-limit") && !arguments.isEmpty()) {
            const rlim_t limit = arguments.takeFirst().toULongLong();
            const struct rlimit rl = { limit, limit };
            // Writes beyond the limit fail with EFBIG instead of killing us.
            if (::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || ::setrlimit(RLIMIT_FSIZE, &rl) != 0) {
                std::perror("setrlimit");
                return 2;
            }
        } else if (option == QLatin1String("--as-nobody")) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
                std::perror("setuid");
                return 2;
            }
        } else {
            return 2;
        }
    }
    if ((arguments.size() == 4 || arguments.size() == 5) && arguments.at(0) == QLatin1String("simple")) {
        return ZBackup::simpleBackupFile(arguments.at(1), arguments.at(2), arguments.at(3)) ? 0 : 1;
    }
    if (arguments.size() == 5 && arguments.at(0) == QLatin1String("numbered")) {
        return ZBackup::numberedBackupFile(arguments.at(1), arguments.at(2), arguments.at(3), arguments.at(4).toUInt())
            ? 0
            : 1;
    }
    std::fprintf(stderr, "usage: zbackuphelper [options] simple|numbered FILE DIR EXT [N]\n");
    return 2;
}
