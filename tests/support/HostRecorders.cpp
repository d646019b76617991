/*
 * A small MIDlet and canvas that write down the callbacks they receive, so that host tests can
 * check which came and in what order. Each callback adds a text line to one shared list, which
 * tests read through HostEvents from any thread. The canvas also paints a picture that depends on
 * its frame number, and counts how many threads are painting at once. One of the make functions
 * fixes the number of frame threads, and startApp later creates them.
 */
#include "tests/support/HostRecorders.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/lcdui/javax_microedition_lcdui_Display.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/lang/java_lang_NullPointerException.h"
#include "runtime/lang/java_lang_Thread.h"

namespace {

std::mutex g_mutex;
// Guarded by g_mutex, as callbacks and the test may run on different threads.
std::vector<std::string> g_lines;
// Set by make before the MIDlet exists, read by startApp to create the threads and by paint to
// decide whether to linger.
int g_frameThreadsOnStart = 0;
// Paints in progress now, and the most at once since the program started.
std::atomic<int> g_painters{0};
std::atomic<int> g_mostPainters{0};

// referenceFields hands this table out with a count of 2, so a new entry needs that number changed
// too.
constexpr uint32_t kMIDletReferences[] = {
    MANAGED_FIELD_OFFSET(RecordingMIDlet, properties),
    MANAGED_FIELD_OFFSET(RecordingMIDlet, canvas),
};

std::string point(const char* what, int32_t x, int32_t y) {
    return std::string(what) + " " + std::to_string(x) + " " + std::to_string(y);
}

}  // namespace

void HostEvents::record(const std::string& line) {
    std::lock_guard lock(g_mutex);
    g_lines.push_back(line);
}

std::vector<std::string> HostEvents::lines() {
    std::lock_guard lock(g_mutex);
    // Returns a copy made under the lock, so the caller can walk it while recording goes on.
    return g_lines;
}

int HostEvents::count(const std::string& line) {
    std::lock_guard lock(g_mutex);
    // Matches whole lines: "paint" alone does not count a paint line with its numbers.
    return static_cast<int>(std::count(g_lines.begin(), g_lines.end(), line));
}

void HostEvents::clear() {
    std::lock_guard lock(g_mutex);
    g_lines.clear();
}

uint16_t recordingFrameColour(int32_t frame) {
    // Keeps the low 16 bits of the product: frame 0 gives 0x1234, frame 1 gives 0x2468, and frame
    // 15 wraps from 0x12340 to 0x2340.
    return static_cast<uint16_t>(0x1234u * static_cast<uint32_t>(frame + 1));
}

void* RecordingCanvas::getInterface(int32_t interfaceId) {
    // The result is an untyped pointer, so the cast to the Runnable base must happen here, where
    // the compiler can still adjust the address.
    if (interfaceId == ObjectRuntime::kRunnableId) return static_cast<java_lang_Runnable*>(this);
    return Object::getInterface(interfaceId);
}

void RecordingCanvas::sizeChanged(int32_t width, int32_t height) {
    HostEvents::record(point("sizeChanged", width, height));
}

void RecordingCanvas::keyPressed(int32_t keyCode) {
    HostEvents::record("keyPressed " + std::to_string(keyCode));
}

void RecordingCanvas::keyReleased(int32_t keyCode) {
    HostEvents::record("keyReleased " + std::to_string(keyCode));
}

void RecordingCanvas::pointerPressed(int32_t x, int32_t y) {
    HostEvents::record(point("pointerPressed", x, y));
}

void RecordingCanvas::pointerReleased(int32_t x, int32_t y) {
    HostEvents::record(point("pointerReleased", x, y));
}

void RecordingCanvas::pointerDragged(int32_t x, int32_t y) {
    HostEvents::record(point("pointerDragged", x, y));
}

void RecordingCanvas::showNotify() {
    HostEvents::record("showNotify");
}

void RecordingCanvas::hideNotify() {
    HostEvents::record("hideNotify");
}

void RecordingCanvas::paint(javax_microedition_lcdui_Graphics* g) {
    const int painters = ++g_painters;
    int most = g_mostPainters.load();
    // Raises the maximum without a lock. A failed exchange reloads most, and the loop ends once
    // the stored value is at least this thread's count.
    while (painters > most && !g_mostPainters.compare_exchange_weak(most, painters)) {
    }
    if (g_frameThreadsOnStart > 1) {
        // Two frame threads wake together: a while of real time for the
        // other one to come in too, if nothing stops it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
        // Leaves as soon as a second painter is seen; a thread painting alone gives up after 50
        // ms.
        while (g_painters < 2 && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
    }
    paintFrame(g);
    --g_painters;
}

void RecordingCanvas::paintFrame(javax_microedition_lcdui_Graphics* g) {
    // Recorded before anything is drawn, so the line shows the state the canvas was handed:
    // translation, clip rectangle, then colour.
    HostEvents::record("paint " + std::to_string(g->getTranslateX()) + " " +
                       std::to_string(g->getTranslateY()) + " " + std::to_string(g->getClipX()) +
                       " " + std::to_string(g->getClipY()) + " " +
                       std::to_string(g->getClipWidth()) + " " +
                       std::to_string(g->getClipHeight()) + " " +
                       std::to_string(g->state.color));
    // The frame's colour over the screen, and a white square whose place
    // moves with the frame, so that frames differ in shape too.
    const uint16_t c = recordingFrameColour(frames);
    // Widens the 565 colour by shifting: 0x1234 splits into 2, 17 and 20, giving 16, 68 and 160,
    // so the fill colour is 0x1044A0.
    const int32_t r = (c >> 11) << 3, gr = ((c >> 5) & 0x3F) << 2, b = (c & 0x1F) << 3;
    g->setColor(r << 16 | gr << 8 | b);
    g->fillRect(0, 0, getWidth(), getHeight());
    g->setColor(0xFFFFFF);
    // The square moves 16 pixels a frame and returns to the left edge at frame 25, so its place
    // repeats every 25 frames.
    g->fillRect((frames * 16) % 400, 100, 80, 80);
    // Counted before the possible throw below, so a frame that throws still moves the picture on.
    ++frames;
    // Leave the state changed: the next frame must start afresh.
    g->translate(7, 9);
    g->setClip(10, 10, 20, 20);
    if (throwInPaint == 1) {
        // Cleared before throwing, so one request yields one exception.
        throwInPaint = 0;
        ObjectRuntime::throwNew<java_lang_NullPointerException>();
    }
}

void RecordingCanvas::run() {
    for (;;) {
        repaint();
        java_lang_Thread::sleep(40);
    }
}

ReferenceFieldTable RecordingMIDlet::referenceFields() {
    return {kMIDletReferences, 2};
}

void RecordingMIDlet::startApp() {
    HostEvents::record("startApp");
    // A later startApp is recorded but keeps the first canvas; going on would add a second set of
    // frame threads.
    if (canvas != nullptr) return;
    auto* made = ObjectRuntime::make<RecordingCanvas>();
    // Held by the MIDlet's reference field before the calls below use it.
    canvas = made;
    javax_microedition_lcdui_Display::getDisplay(this)->setCurrent(made);
    for (int i = 0; i < g_frameThreadsOnStart; ++i) {
        // The threads share one canvas as their Runnable, which is what lets two paints of it
        // meet.
        java_lang_Thread* thread = ObjectRuntime::make<java_lang_Thread>(made);
        if (thread != nullptr) thread->start();
    }
}

void RecordingMIDlet::pauseApp() {
    HostEvents::record("pauseApp");
}

void RecordingMIDlet::destroyApp(bool unconditional) {
    HostEvents::record(std::string("destroyApp ") + (unconditional ? "true" : "false"));
}

javax_microedition_midlet_MIDlet* RecordingMIDlet::make(int frameThreads) {
    // Set before the MIDlet is made, since startApp depends on it. Clearing the counters keeps an
    // earlier program's maximum out of mostPaintsAtOnce.
    g_frameThreadsOnStart = frameThreads;
    g_painters = 0;
    g_mostPainters = 0;
    return ObjectRuntime::make<RecordingMIDlet>();
}

javax_microedition_midlet_MIDlet* RecordingMIDlet::make() {
    // With no frame threads the canvas does not ask for repaints by itself.
    return make(0);
}

javax_microedition_midlet_MIDlet* RecordingMIDlet::makeWithFrames() {
    return make(1);
}

javax_microedition_midlet_MIDlet* RecordingMIDlet::makeWithTwoFrameThreads() {
    return make(2);
}

int RecordingMIDlet::mostPaintsAtOnce() {
    return g_mostPainters;
}
