// Managed threads for runtime tests: a Runnable object that runs a test's
// function, and bounded waits so that a fault fails a test instead of
// hanging it.
#pragma once

#include <cstdint>
#include <functional>

#include "runtime/Object.h"
#include "runtime/lang/java_lang_Runnable.h"
#include "tests/support/TestClassIds.h"

class java_lang_Thread;

// Carries the id of a game class whose superclass is Object, so that it can
// live in the managed heap; the body is the test's, which outlives it.
class TestRunnable : public Object, public java_lang_Runnable {
    MANAGED_CLASS(Object, TestClassId::kRunnable)
    void run() override { (*m_body)(); }
    void* getInterface(int32_t interfaceId) override;

    std::function<void()>* m_body;
};

// A new, unstarted Thread whose target runs body.
java_lang_Thread* makeManagedThread(std::function<void()>& body);
// The same, started.
java_lang_Thread* startManagedThread(std::function<void()>& body);

// Polls done until it holds (true) or 10 s of real time pass (false).
bool waitUntil(const std::function<bool()>& done);
// Waits until the thread's run has returned and its slot is free.
bool joinManagedThread(java_lang_Thread* thread);
