// Managed threads: each started Thread runs on a native thread listed in the
// thread table of ApplicationImpl (8 slots, slot 0 the main thread).
#pragma once

#include <cstdint>

#include "runtime/Object.h"
#include "runtime/lang/java_lang_Runnable.h"
#include "wince/WinCE.h"

class java_lang_Thread : public Object, public java_lang_Runnable {
    MANAGED_CLASS(Object, ClassId::java_lang_Thread)
    static constexpr int32_t MIN_PRIORITY = 1;
    static constexpr int32_t NORM_PRIORITY = 5;
    static constexpr int32_t MAX_PRIORITY = 10;

    static ReferenceFieldTable referenceFields();

    // Runs its own run (a subclass's) when started.
    java_lang_Thread();
    // Runs target's run (through its Runnable interface) when started.
    explicit java_lang_Thread(Object* target);

    String* toString() override;
    void* getInterface(int32_t interfaceId) override;
    // Does nothing for a thread that is already registered. When no thread
    // slot is free the start fails: logged, and the thread stays unstarted.
    virtual void start();
    virtual int32_t getPriority();

    // The Runnable entry: target's run when there is a target.
    void run() override;

    // True from start until run returns.
    bool isAlive();
    // Waits, parked, until run has returned and the slot is free; the
    // thread's sleeps end at once meanwhile, so that a loop that tests a
    // flag before each sleep ends without waiting out its period. Returns at
    // once on the thread itself or for one that is not running; false (after
    // a log line) when the thread does not end within a few seconds of real
    // time.
    bool wakeAndJoin();
    // Outside 1..10: java_lang_IllegalArgumentException pending, priority kept.
    void setPriority(int32_t priority);

    // The calling thread's Thread, or null for a thread outside the table.
    static java_lang_Thread* currentThread();
    // Also the place where a thread parks for a collection that is waiting
    // for it, and the sleep itself lets a collection run meanwhile.
    static void sleep(int64_t ms);
    // Native priority of a registered thread; an unregistered one is left alone.
    static void setNativePriority(java_lang_Thread* thread, int32_t priority);
    // The Windows CE priority a Thread priority maps to.
    static int nativePriority(int32_t priority);
    static DWORD threadProc(LPVOID parameter);

    int32_t priority;
    Object* target;  // implements java_lang_Runnable, may be null
};
