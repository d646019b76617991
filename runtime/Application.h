// The per-run record of the managed world: the MIDlet, the current
// displayable, the screen image and graphics, the statics block, the object
// manager, the two heaps, the call trace and the pending exception.
#pragma once

#include <cstdint>

class Object;
class String;
class StringBuffer;
class StaticClass;
class ObjectManager;
class MemoryManager;

class Application {
public:
    static constexpr int kStackTraceCapacity = 256;

    // The running application (ApplicationImpl::m_application).
    static Application* instance();

    // Heaps, object manager, statics block and class initialisers.
    void init();
    // Frees the statics, runs the shut-down collection and frees the heaps.
    void close();

    // Logs "stacktrace:\n" and the call trace, newest first.
    void printStackTrace();
    // The same text as a new String.
    String* buildStackTraceString();
    void pushStackTrace(const char* methodName);
    void popStackTrace();
    // Copies the call trace, oldest first, into entries; returns how many.
    // Safe while other threads push and pop.
    int32_t stackTraceEntries(const char* (&entries)[kStackTraceCapacity]);

    // The 256-character decoder buffer, made on first use.
    StringBuffer* sharedStringBuffer();

    // Collector roots.
    Object* m_midlet;
    Object* m_currentDisplayable;
    Object* m_screenImage;
    Object* m_screenGraphics;
    Object* m_sharedStringBuffer;

    StaticClass* m_statics;
    ObjectManager* m_objectManager;
    MemoryManager* m_objectHeap;
    MemoryManager* m_movableHeap;
    const char* m_stackTrace[kStackTraceCapacity];
    int32_t m_stackTraceDepth;
    uint8_t m_paused;
    // Pending exception of threads outside the thread table; registered
    // threads keep their own in their slot.
    Object* m_pendingException;
    int32_t m_exceptionSite;
};

// Pushes a method name on the call trace for the lifetime of the object, so
// that it is popped on every return path.
class StackTraceEntry {
public:
    explicit StackTraceEntry(const char* methodName);
    ~StackTraceEntry();
    StackTraceEntry(const StackTraceEntry&) = delete;
    StackTraceEntry& operator=(const StackTraceEntry&) = delete;
};
