#include "wince/VirtualDevice.h"

#include <chrono>
#include <thread>

namespace wince {

namespace {
thread_local uint32_t t_threadIdOverride = 0;
}

uint32_t SystemClock::now() {
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

void SystemClock::sleep(uint32_t milliseconds) {
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

uint32_t ManualClock::now() {
    std::lock_guard lock(m_mutex);
    return m_now;
}

void ManualClock::sleep(uint32_t milliseconds) {
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    std::unique_lock lock(m_mutex);
    const uint32_t start = m_now;
    ++m_sleepers;
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return m_now - start >= milliseconds; });
    --m_sleepers;
}

void ManualClock::advance(uint32_t milliseconds) {
    std::lock_guard lock(m_mutex);
    m_now += milliseconds;
    m_changed.notify_all();
}

int ManualClock::sleepers() {
    std::lock_guard lock(m_mutex);
    return m_sleepers;
}

VirtualDevice& VirtualDevice::instance() {
    static VirtualDevice device;
    return device;
}

void VirtualDevice::setThreadIdOverride(uint32_t id) {
    t_threadIdOverride = id;
}

uint32_t VirtualDevice::threadIdOverride() {
    return t_threadIdOverride;
}

}  // namespace wince
