// Gives a fuzz target the settings it runs with unless its command line
// says otherwise: a time limit for each input, so that an input that makes
// the code slow is reported as a failure, and the files of its seed
// directory as seed inputs (read, never written).

#include <QtCore/qdir.h>

#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static std::vector<std::string> added;
    static std::vector<char *> args;
    bool timeout = false;
    bool seeds = false;
    for (int i = 1; i < *argc; ++i) {
        const char *arg = (*argv)[i];
        timeout = timeout || std::strncmp(arg, "-timeout=", 9) == 0;
        seeds = seeds || std::strncmp(arg, "-seed_inputs=", 13) == 0;
    }
    if (!timeout) {
        added.push_back("-timeout=" ZW6_FUZZ_TIMEOUT);
    }
    if (!seeds) {
        const QDir dir(QStringLiteral(ZW6_FUZZ_SEED_DIR));
        std::string list;
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
            list += (list.empty() ? "" : ",") + dir.filePath(name).toStdString();
        }
        if (!list.empty()) {
            added.push_back("-seed_inputs=" + list);
        }
    }
    args.assign(*argv, *argv + *argc);
    for (std::string &arg : added) {
        args.push_back(arg.data());
    }
    args.push_back(nullptr);
    *argc = int(args.size()) - 1;
    *argv = args.data();
    return 0;
}
