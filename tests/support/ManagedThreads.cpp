/*
 * Runs a test's function on a managed thread by wrapping it in a runnable object. The waits poll
 * against real time, so a thread that never ends gives false after 10 s.
 */
#include "tests/support/ManagedThreads.h"

#include <chrono>
#include <thread>

#include "runtime/ClassTable.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/lang/java_lang_Thread.h"

void* TestRunnable::getInterface(int32_t interfaceId) {
    // The cast matters: the Runnable base lies at another address than the Object base.
    if (interfaceId == ObjectRuntime::kRunnableId) return static_cast<java_lang_Runnable*>(this);
    return Object::getInterface(interfaceId);
}

java_lang_Thread* makeManagedThread(std::function<void()>& body) {
    TestRunnable* runnable = ObjectRuntime::make<TestRunnable>();
    if (runnable == nullptr) return nullptr;
    // Only the address is kept, so body must outlive the thread.
    runnable->m_body = &body;
    return ObjectRuntime::make<java_lang_Thread>(runnable);
}

java_lang_Thread* startManagedThread(std::function<void()>& body) {
    java_lang_Thread* thread = makeManagedThread(body);
    if (thread != nullptr) thread->start();
    return thread;
}

bool waitUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

bool joinManagedThread(java_lang_Thread* thread) {
    return waitUntil([thread] { return !thread->isAlive(); });
}
