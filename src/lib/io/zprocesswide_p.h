#ifndef ZPROCESSWIDE_P_H
#define ZPROCESSWIDE_P_H

// One object of a class for the whole process: created by the first call of
// instance(), destroyed at process exit, and null after that (so that code
// running late in the exit finds nothing instead of a dead object).

#include <atomic>

template<typename T>
class ZProcessWide
{
public:
    // @p create makes the object; it runs once, in the first caller's thread.
    template<typename Create>
    static T *instance(Create create)
    {
        if (s_state == Destroyed) {
            return nullptr;
        }
        struct Holder {
            T *object;
            ~Holder()
            {
                s_state = Destroyed;
                delete object;
            }
        };
        static Holder holder{ create() };
        int expected = None;
        s_state.compare_exchange_strong(expected, Alive);
        return holder.object;
    }

    // Whether the object has been created and not destroyed yet.
    static bool isAlive() { return s_state == Alive; }

private:
    enum State { None, Alive, Destroyed };
    static inline std::atomic<int> s_state{ None };
};

#endif
