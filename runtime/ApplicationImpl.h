// The one host-side record of the process: display, running and focus flags,
// the thread table and the monitor table.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "wince/WinCE.h"

class Application;
class Object;
class java_lang_Thread;
class DisplayDevice;

struct ThreadSlot {
    java_lang_Thread* m_thread;  // null = free slot
    HANDLE m_handle;
    uint32_t m_threadId;
    // The collector scans [m_savedStackPointer, m_stackTop) of a parked thread.
    void* m_stackTop;
    void* m_savedStackPointer;
    uint8_t m_parked;
    // Each thread's own pending exception, so that one thread's failure never
    // aborts another thread's work.
    Object* m_pendingException;
    int32_t m_exceptionSite;
};

struct MonitorEntry {
    uint32_t m_words[8];
    Object* m_object;  // null = free entry
    CRITICAL_SECTION* m_lock;
    int32_t m_entryCount;
    HANDLE m_event;
    uint32_t m_spare;
};

class ApplicationImpl {
public:
    static constexpr int kThreadSlots = 8;
    static constexpr int kMonitorEntries = 128;

    ApplicationImpl();
    static ApplicationImpl* instance();

    // The managed world's part of start-up: the thread table with the main
    // thread in slot 0, the table locks, the monitor table, the collection
    // tick, and a new Application with Application::init.
    void startRuntime();
    // Closes and deletes the Application and the monitor-table lock.
    void shutdownRuntime();

    int registerThread(java_lang_Thread* thread);
    int findThread(java_lang_Thread* thread);
    int findThreadById(uint32_t threadId);
    // The calling thread's slot, or null when it is not registered.
    static ThreadSlot* currentSlot();

    // Stop and restart the world for a collection.
    void suspendOtherThreads();
    void resumeOtherThreads();

    int findMonitor(Object* object, int create);
    void destroyThreadTableLock();

    uint8_t m_wrongOrientation;
    Application* m_application;
    DisplayDevice* m_display;
    uint8_t m_isPocketPC;
    uint8_t m_focused;
    uint8_t m_running;
    uint16_t* m_backBuffer;
    uint32_t m_volume;
    ThreadSlot m_threadTable[kThreadSlots];
    CRITICAL_SECTION m_threadTableLock;
    CRITICAL_SECTION m_monitorTableLock;
    uint8_t m_collectionPending;
    MonitorEntry m_monitorTable[kMonitorEntries];
    uint32_t m_lastCollectionTick;
};
