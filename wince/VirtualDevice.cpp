/*
 * Supplies the time and the state of a simulated device to the program that runs on it. One tick
 * source ends a sleep on real time, the other when an advance reaches the sleeper's deadline, and
 * both let another thread cut a sleep short by marking the sleeper as woken. The manual clock
 * keeps its sleepers, blocked threads and tick counters under one mutex, so that settle can tell
 * when enough threads are waiting for the next advance. The device is one shared object whose
 * screen, settings and call log are guarded by a single non-recursive mutex.
 */
#include "wince/VirtualDevice.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "wince/DeviceInternals.h"
#include "wince/DirectDraw.h"
#include "wince/WinCE.h"
#include "wince/Windows.h"

namespace wince {

namespace {
// Zero stands for no override. Being thread-local, an id set on one thread is not seen by the
// others.
thread_local uint32_t t_threadIdOverride = 0;
}

// The first call fixes the start and so returns 0 or close to it. The result wraps after about
// 49.7 days, so callers must compare ticks by unsigned subtraction.
uint32_t SystemClock::now() {
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

// The ids form a plain set: marking a thread twice and clearing it once leaves it not woken.
void WokenThreads::set(uint32_t threadId, bool woken) {
    if (woken) {
        m_ids.insert(threadId);
    } else {
        m_ids.erase(threadId);
    }
}

bool WokenThreads::current() const {
    return !m_ids.empty() && m_ids.count(static_cast<uint32_t>(GetCurrentThreadId())) != 0;
}

void SystemClock::sleep(uint32_t milliseconds) {
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    std::unique_lock lock(m_mutex);
    // The predicate is tested before waiting, so a thread already marked as woken does not sleep
    // at all, and a notification meant for another thread does not end this sleep.
    m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                       [&] { return m_woken.current(); });
}

void SystemClock::setWoken(uint32_t threadId, bool woken) {
    std::lock_guard lock(m_mutex);
    m_woken.set(threadId, woken);
    m_changed.notify_all();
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
    // Deadlines use the 64-bit elapsed count because m_now can wrap: a clock started at 0xFFFFFFF0
    // and advanced by 32 reads 16, while m_elapsed is 32.
    const uint64_t deadline = m_elapsed + milliseconds;
    // This wake-up lives on the sleeper's stack and the map holds only its address, so the entry
    // must be erased under the lock before the function returns.
    std::condition_variable wake;
    auto entry = m_deadlines.emplace(deadline, &wake);
    ++m_sleepers;
    m_settleChanged.notify_all();
    wake.wait(lock, [&] { return m_elapsed >= deadline || m_woken.current(); });
    m_deadlines.erase(entry);
    --m_sleepers;
    m_settleChanged.notify_all();
}

void ManualClock::setWoken(uint32_t threadId, bool woken) {
    std::lock_guard lock(m_mutex);
    m_woken.set(threadId, woken);
    // The map is ordered by deadline and does not know thread ids, so all sleepers are notified
    // and each tests its own id.
    for (const auto& sleeper : m_deadlines) sleeper.second->notify_one();
}

void ManualClock::setBlocked(uint32_t threadId, bool blocked) {
    std::lock_guard lock(m_mutex);
    if (blocked) {
        // Blocks are counted: a thread blocked twice needs two clears. Erasing by iterator below
        // removes one entry, where erasing by value would remove them all.
        m_blocked.insert(threadId);
    } else if (auto it = m_blocked.find(threadId); it != m_blocked.end()) {
        m_blocked.erase(it);
    }
    m_settleChanged.notify_all();
}

void ManualClock::advance(uint32_t milliseconds) {
    std::lock_guard lock(m_mutex);
    m_now += milliseconds;
    m_elapsed += milliseconds;
    // Sleepers whose deadline is still ahead would only go back to sleep:
    // only those whose deadline is reached are woken.
    for (auto it = m_deadlines.begin(); it != m_deadlines.end() && it->first <= m_elapsed; ++it)
        it->second->notify_one();
    // Deadlines just reached no longer count as ahead, so settle has to count again.
    m_settleChanged.notify_all();
}

void ManualClock::poke() {
    std::lock_guard lock(m_mutex);
    m_settleChanged.notify_all();
}

void ManualClock::threadEnded() {
    std::lock_guard lock(m_mutex);
    ++m_threadEnds;
    m_settleChanged.notify_all();
}

// The stop function runs with the clock's lock held, so it must not call now, sleepers or other
// methods that lock; threadEnds reads an atomic and may be used.
bool ManualClock::settle(int count, uint32_t timeoutMs, const std::function<bool()>& stop) {
    std::unique_lock lock(m_mutex);
    return m_settleChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        if (stop && stop()) return true;
        // A deadline equal to m_elapsed is already due and is left out. At 100 elapsed, with
        // deadlines 100, 120 and 150 and one blocked thread, the sum is 2 + 1 = 3.
        const auto ahead = std::distance(m_deadlines.upper_bound(m_elapsed), m_deadlines.end());
        return ahead + static_cast<std::ptrdiff_t>(m_blocked.size()) >= count;
    });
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

void VirtualDevice::reset() {
    // These resets run before the device lock is taken, so code they reach may still call the
    // device's locking methods. The clock and the in-process flag keep their values.
    Windows::reset();
    resetWindowClasses();
    resetPowerQueues();
    resetMessageQueue();
    DirectDraw::setAvailable(false);
    std::lock_guard lock(m_mutex);
    m_screenWidth = 480;
    m_screenHeight = 800;
    m_screen.assign(480 * 800, 0);
    m_presents = 0;
    m_orientation = DMDO_0;
    m_orientationLocked = false;
    m_uiLanguage = 0x0409;
    m_volume = 0;
    m_calls.clear();
    m_frontEnd = nullptr;
}

void VirtualDevice::setScreenSize(int width, int height) {
    std::lock_guard lock(m_mutex);
    // Sizes below 1 become 1, so the screen has at least one pixel.
    m_screenWidth = std::max(width, 1);
    m_screenHeight = std::max(height, 1);
    m_screen.assign(static_cast<size_t>(m_screenWidth) * static_cast<size_t>(m_screenHeight), 0);
}

int VirtualDevice::screenWidth() {
    std::lock_guard lock(m_mutex);
    return m_screenWidth;
}

int VirtualDevice::screenHeight() {
    std::lock_guard lock(m_mutex);
    return m_screenHeight;
}

// The pixel pointer holds only during the call, since a resize may reallocate the buffer. The
// function must not call other locking methods of the device.
void VirtualDevice::withScreen(
    const std::function<void(uint16_t* pixels, int width, int height)>& f, bool present) {
    std::lock_guard lock(m_mutex);
    f(m_screen.data(), m_screenWidth, m_screenHeight);
    if (present) ++m_presents;
}

ScreenFrame VirtualDevice::screen() {
    std::lock_guard lock(m_mutex);
    // Size, serial and pixels are copied under one lock and therefore belong together.
    return ScreenFrame{m_screenWidth, m_screenHeight, m_presents, m_screen};
}

uint32_t VirtualDevice::presentCount() {
    std::lock_guard lock(m_mutex);
    return m_presents;
}

uint32_t VirtualDevice::orientation() {
    std::lock_guard lock(m_mutex);
    return m_orientation;
}

bool VirtualDevice::setOrientation(uint32_t orientation) {
    std::lock_guard lock(m_mutex);
    if (m_orientationLocked) return false;
    m_orientation = orientation;
    return true;
}

void VirtualDevice::lockOrientation(bool locked) {
    std::lock_guard lock(m_mutex);
    m_orientationLocked = locked;
}

// Unlike setOrientation, this ignores the orientation lock. The mutex is released before the
// broadcast so that whoever handles the message can read the new orientation.
void VirtualDevice::rotate(uint32_t orientation) {
    {
        std::lock_guard lock(m_mutex);
        m_orientation = orientation;
    }
    Windows::broadcast(WM_WININICHANGE, 0, 0);
}

uint16_t VirtualDevice::uiLanguage() {
    std::lock_guard lock(m_mutex);
    return m_uiLanguage;
}

void VirtualDevice::setUiLanguage(uint16_t languageId) {
    std::lock_guard lock(m_mutex);
    m_uiLanguage = languageId;
}

uint32_t VirtualDevice::volume() {
    std::lock_guard lock(m_mutex);
    return m_volume;
}

void VirtualDevice::setVolume(uint32_t volume) {
    std::lock_guard lock(m_mutex);
    m_volume = volume;
}

void VirtualDevice::powerTransition(uint32_t flags) {
    broadcastPowerTransition(flags);
}

void VirtualDevice::logCall(const std::string& line) {
    std::lock_guard lock(m_mutex);
    m_calls.push_back(line);
}

std::vector<std::string> VirtualDevice::calls() {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

void VirtualDevice::clearCalls() {
    std::lock_guard lock(m_mutex);
    m_calls.clear();
}

void VirtualDevice::setFrontEnd(FrontEnd* frontEnd) {
    std::lock_guard lock(m_mutex);
    m_frontEnd = frontEnd;
}

FrontEnd* VirtualDevice::frontEnd() {
    std::lock_guard lock(m_mutex);
    // The lock covers only the pointer; the front end is not owned and must outlive its use by
    // callers.
    return m_frontEnd;
}

void VirtualDevice::setInProcess(bool inProcess) {
    std::lock_guard lock(m_mutex);
    m_inProcess = inProcess;
}

bool VirtualDevice::inProcess() {
    std::lock_guard lock(m_mutex);
    return m_inProcess;
}

}  // namespace wince
