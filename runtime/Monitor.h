// Per-object monitors for synchronized methods and blocks.
#pragma once

class Object;

namespace ObjectRuntime {

void monitorEnter(Object* object);
void monitorExit(Object* object);
// Frees the object's monitor entry, if it has one (when the object is swept).
void releaseMonitor(Object* object);

}  // namespace ObjectRuntime

// Holds an object's monitor for a scope, so that every path leaves it.
class Synchronized {
public:
    explicit Synchronized(Object* object) : m_object(object) {
        ObjectRuntime::monitorEnter(object);
    }
    ~Synchronized() { ObjectRuntime::monitorExit(m_object); }
    Synchronized(const Synchronized&) = delete;
    Synchronized& operator=(const Synchronized&) = delete;

private:
    Object* m_object;
};
