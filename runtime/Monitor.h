// Per-object monitors for synchronized methods and blocks: a table of
// recursive critical sections, each bound to one object while it is used,
// that grows by 128 entries when every entry is in use.
#pragma once

#include <source_location>

class Object;

namespace ObjectRuntime {

// Enters the object's monitor; the owning thread may enter again. A null (or
// freed) object is reported as a null and skipped (false). With every entry
// of the largest table in use, reports it and waits, parked, for one.
// The null report counts against the caller's place.
bool monitorEnter(Object* object,
                  const std::source_location& place = std::source_location::current());
// Leaves the monitor the calling thread holds; anything else (no entry, held
// by another thread) is reported and changes nothing. Never creates an entry.
void monitorExit(Object* object,
                 const std::source_location& place = std::source_location::current());
// Frees the object's monitor entry, if it has one (when the object is swept).
void releaseMonitor(Object* object);

}  // namespace ObjectRuntime

// Holds an object's monitor for a scope, so that every path leaves it.
class Synchronized {
public:
    explicit Synchronized(Object* object,
                          const std::source_location& place = std::source_location::current())
        : m_object(ObjectRuntime::monitorEnter(object, place) ? object : nullptr) {}
    ~Synchronized() {
        if (m_object != nullptr) ObjectRuntime::monitorExit(m_object);
    }
    Synchronized(const Synchronized&) = delete;
    Synchronized& operator=(const Synchronized&) = delete;

private:
    Object* m_object;
};
