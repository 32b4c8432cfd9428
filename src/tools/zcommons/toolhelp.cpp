// The tool's own help and its help command, for the generator of the manual
// page and the completion: main.cpp without main(), which leaves the helper
// that main() calls unused.
#pragma GCC diagnostic ignored "-Wunused-function"
#define ZCOMMONS_TOOL_NO_MAIN
#include "main.cpp"
