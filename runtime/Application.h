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
class javax_microedition_midlet_MIDlet;

class Application {
public:
    static constexpr int kStackTraceCapacity = 256;

    // The running application (ApplicationImpl::m_application).
    static Application* instance();

    // Makes the program's MIDlet (constructed, not yet started); null when
    // it cannot be made. The game layer installs it before start-up.
    using MIDletFactory = javax_microedition_midlet_MIDlet* (*)();
    static void setMIDletFactory(MIDletFactory factory);
    static MIDletFactory midletFactory();
    // Calls the MIDlet's destroyApp(true) for close; the platform, which
    // knows the MIDlet class, installs it.
    using MIDletDestroyer = void (*)(Object* midlet);
    static void setMIDletDestroyer(MIDletDestroyer destroyer);
    // Ends the threads of a higher layer that must not outlive the statics
    // (the game's sound thread), which installs it. Shut-down runs it before
    // it stops the world, close before it frees the statics; it must be
    // harmless to run twice.
    using ThreadStopper = void (*)();
    static void setThreadStopper(ThreadStopper stopper);
    static void stopLayerThreads();

    // Heaps, object manager, statics block and class initialisers.
    void init();

    // The host's side, on the main thread unless said otherwise; each call
    // into managed code ends at the top level (a throwable left pending is
    // logged and cleared). Creates the MIDlet and calls its startApp.
    void startApp();
    // Pause and resume act once, and only with a MIDlet and a displayable.
    void pauseApp();
    void resumeApp();
    // Stores the screen image and makes the screen graphics on it.
    void setScreenImage(Object* image);
    // Paints the current displayable into the screen image, on the calling
    // thread (the game thread), then offers a periodic collection.
    void paintCurrent();
    // To the current displayable, when one is set.
    void keyPressed(int32_t keyCode);
    void keyReleased(int32_t keyCode);

    // Destroys the MIDlet (destroyApp(true)), frees the statics, runs the
    // shut-down collection and frees the heaps. Runs with every other
    // managed thread stopped.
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
