// Asks for a process-wide object from a static destructor that runs after
// the object is gone, and prints what it found: "made N, ended N, late
// null|object, alive yes|no".

#include "zprocesswide.h"

#include <cstdio>

namespace
{
int made = 0;
int ended = 0;

// Its destructor is private, as the signal handler's is: only the destroy
// function given to instance() may end it.
class Counted
{
public:
    static Counted *create()
    {
        ++made;
        return new Counted;
    }
    static void destroy(Counted *object)
    {
        ++ended;
        delete object;
    }

private:
    Counted() = default;
    ~Counted() = default;
};

// Made before main() asks for the object, so destroyed after it: a global
// static is the point of this probe.
struct LateUser { // clazy:exclude=non-pod-global-static
    ~LateUser()
    {
        Counted *late = ZProcessWide<Counted>::instance(&Counted::create, &Counted::destroy);
        std::printf("made %d, ended %d, late %s, alive %s\n", made, ended, late ? "object" : "null",
                    ZProcessWide<Counted>::isAlive() ? "yes" : "no");
        std::fflush(stdout);
    }
} lateUser;
} // namespace

int main()
{
    return ZProcessWide<Counted>::instance(&Counted::create, &Counted::destroy) ? 0 : 1;
}
