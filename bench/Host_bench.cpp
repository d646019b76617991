// The host's per-frame and per-pass costs: one present of the full 480 x 800
// back buffer (the GDI back end's StretchBlt onto the screen) at the same
// size and scaled, beside a plain memcpy of the same bytes, which is the
// memory bandwidth's limit; and one pass of the host loop with nothing to
// do, its sleeps taking no time, beside a std::mutex lock and unlock.
#include <benchmark/benchmark.h>

#include <mutex>

#include "bench/RatioToBaseline.h"
#include "platform/display/DisplayDeviceGDI.h"
#include "platform/host/HostGlobals.h"
#include "runtime/ApplicationImpl.h"
#include "wince/VirtualDevice.h"
#include "wince/Windows.h"

namespace {

// A clock whose sleeps only move its time on.
class InstantClock final : public wince::TickSource {
public:
    uint32_t now() override { return m_now; }
    void sleep(uint32_t milliseconds) override { m_now += milliseconds; }
    void setWoken(uint32_t, bool) override {}

private:
    uint32_t m_now = 0;
};

HWND makeWindow(int width, int height) {
    wince::VirtualDevice& device = wince::VirtualDevice::instance();
    device.reset();
    device.setScreenSize(width, height);
    return wince::Windows::createPlain(width, height);
}

void Present(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    HWND window = makeWindow(width, height);
    DisplayDeviceGDI display(width, height, 480, 800);
    if (!display.open(window)) {
        state.SkipWithError("the display did not open");
        return;
    }
    for (int i = 0; i < 480 * 800; ++i) display.getPixels()[i] = static_cast<uint16_t>(i * 7);
    MemcpyOf copy(480 * 800 * 2);
    runBeside(
        state, "x_memcpy", [&] { benchmark::DoNotOptimize(display.present()); }, copy);
    state.SetBytesProcessed(state.iterations() * 480 * 800 * 2);
    display.close();
    wince::VirtualDevice::instance().reset();
}
BENCHMARK(Present)->Args({480, 800})->Args({240, 400})->Args({480, 640});

void HostLoopPass(benchmark::State& state) {
    InstantClock clock;
    wince::VirtualDevice& device = wince::VirtualDevice::instance();
    g_ResetHostGlobals();
    g_mainWindow = makeWindow(480, 800);
    device.setClock(&clock);
    ApplicationImpl* impl = ApplicationImpl::instance();
    if (impl == nullptr) impl = new ApplicationImpl;
    impl->m_focused.store(1);
    std::mutex mutex;
    runBeside(
        state, "x_mutex_pair", [&] { impl->runPass(); },
        [&] {
            mutex.lock();
            mutex.unlock();
        });
    impl->m_focused.store(0);
    device.setClock(nullptr);
    device.reset();
    g_ResetHostGlobals();
}
BENCHMARK(HostLoopPass);

}  // namespace
