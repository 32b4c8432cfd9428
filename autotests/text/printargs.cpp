// Test helper: writes its argument count and then every argument, each
// followed by a NUL byte, so that a test sees exactly the words a shell
// passed.
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    std::printf("%d", argc - 1);
    std::fputc('\0', stdout);
    for (int i = 1; i < argc; ++i) {
        std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, stdout);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
