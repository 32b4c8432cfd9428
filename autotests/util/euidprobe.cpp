// Test helper: switches its effective user id to the one given as argument
// (it must run as root) and prints the login names of ZUser for the
// effective and the real id, then the effective user's home directory.
#include <ZUser>

#include <cstdio>
#include <cstdlib>
#include <sys/prctl.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 2 || seteuid(uid_t(std::strtoul(argv[1], nullptr, 10))) != 0) {
        return 2;
    }
    const ZUser effective(ZUser::UseEffectiveUID);
    const ZUser real(ZUser::UseRealUserID);
    std::printf("%s\n%s\n%s\n", qPrintable(effective.loginName()), qPrintable(real.loginName()),
                qPrintable(effective.homeDir()));
    std::fflush(stdout);
    // Switching the effective id made the process non-dumpable, which keeps
    // a leak checker from inspecting it at exit; undo both.
    if (seteuid(getuid()) != 0 || prctl(PR_SET_DUMPABLE, 1, 0, 0, 0) != 0) {
        return 3;
    }
    return 0;
}
