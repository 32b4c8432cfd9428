#ifndef ZPROCESSWIDE_H
#define ZPROCESSWIDE_H

// One object of a class for the whole process: created by the first call of
// instance(), destroyed at process exit, and null after that (so that code
// running late in the exit finds nothing instead of a dead object). The
// first use is thread-safe: concurrent first callers wait for the one that
// creates the object.

#include <atomic>

template<typename T>
class ZProcessWide
{
public:
    // The object, made by @p create on the first call (in that caller's
    // thread) and deleted at exit; null once it is destroyed. There is one
    // object per type: a later call with another @p create gets the object
    // the first one made.
    static T *instance(T *(*create)()) { return instance(create, &deleteObject); }

    // As above, with @p destroy to end the object at exit instead of delete
    // (for a class whose destructor only its own members may call).
    static T *instance(T *(*create)(), void (*destroy)(T *))
    {
        if (s_state == Destroyed) {
            return nullptr;
        }
        struct Holder {
            T *object;
            void (*destroy)(T *);
            ~Holder()
            {
                s_state = Destroyed;
                destroy(object);
            }
        };
        static Holder holder{ create(), destroy };
        int expected = None;
        s_state.compare_exchange_strong(expected, Alive);
        return holder.object;
    }

    // Whether the object has been created and not destroyed yet. Creates
    // nothing.
    static bool isAlive() { return s_state == Alive; }

private:
    static void deleteObject(T *object) { delete object; }

    enum State { None, Alive, Destroyed };
    static inline std::atomic<int> s_state{ None };
};

#endif
