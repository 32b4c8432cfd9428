// Test helper: for each file named on the command line, makes it appear as
// "/proc/meminfo" in a private mount namespace and prints what ZMemoryInfo
// reads: "null total available free swapTotal swapFree cached buffers
// equalToPrevious". Exit status 77 when namespaces are not available.
#include "privatemounts.h"

#include <ZMemoryInfo>

#include <cstdio>

int main(int argc, char **argv)
{
    if (!PrivateMounts::enterPrivateMounts()) {
        return 77;
    }
    ZMemoryInfo previous;
    for (int i = 1; i < argc; ++i) {
        if (!PrivateMounts::bind(argv[i], "/proc/meminfo")) {
            return 2;
        }
        const ZMemoryInfo info;
        PrivateMounts::unbind("/proc/meminfo");
        const bool equal = info == previous;
        if (equal == (info != previous)) {
            return 3;
        }
        std::printf("%d %llu %llu %llu %llu %llu %llu %llu %d\n", int(info.isNull()), info.totalPhysical(),
                    info.availablePhysical(), info.freePhysical(), info.totalSwapFile(), info.freeSwapFile(),
                    info.cached(), info.buffers(), int(equal));
        previous = info;
    }
    return 0;
}
