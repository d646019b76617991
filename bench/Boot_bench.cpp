// The whole boot on the sample data set, from the program's entry to the
// main menu on the manual clock (wall time, goal 100 ms or less, and the
// process's peak memory); the text box against drawing the same lines
// pre-wrapped; a loading-screen frame against one full-screen fillRect.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>

#include "bench/RatioToBaseline.h"
#include "bench/RenderWorld.h"
#include "game/render/ASprite.h"
#include "game/render/RenderLayer.h"
#include "game/shell/cGame.h"
#include "platform/host/Host.h"
#include "platform/host/PlatformLayer.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/String.h"
#include "tests/support/TempDeviceRoot.h"
#include "tools/ProgramLayers.h"
#include "tools/builders/FontBuilder.h"
#include "tools/make_sample_data.h"
#include "wince/DeviceFiles.h"
#include "wince/headless/HeadlessSession.h"

namespace {

using Clock = std::chrono::steady_clock;

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Processor time of every thread of the process so far.
double cpuMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// One session of the program: started, run until reached() holds (up to 15 s
// on its clock), closed and let end; its wall time in milliseconds.
template <class Reached>
double sessionMilliseconds(Reached reached, bool& sound) {
    const auto start = Clock::now();
    {
        wince::HeadlessSession session(g_RunProgram, {});
        sound = session.runUntil(reached, 15000) && sound;
        session.close();
        session.run(200);
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Each boot is timed alone (manual time), beside starting and closing the
// same program at once in the same run.
void BM_BootToMainMenu(benchmark::State& state) {
    TempDeviceRoot device;
    SampleDataOptions options;
    options.toneMilliseconds = 0;
    if (!writeSampleDeviceFolder(device.path(), options)) {
        state.SkipWithError("no sample folder");
        return;
    }
    wince::DeviceFiles::setDeviceRoot(device.path());
    registerProgramLayers();
    double worst = 0, total = 0;
    bool reached = true;
    const double cpuBefore = cpuMilliseconds();
    for (auto _ : state) {
        const double ms = sessionMilliseconds(
            [] {
                return Application::instance() != nullptr &&
                       cGameStatics().currentState == cGame::STATE_MAIN_MENU;
            },
            reached);
        state.SetIterationTime(ms / 1000.0);
        worst = std::max(worst, ms);
        total += ms;
    }
    const double cpuEach =
        (cpuMilliseconds() - cpuBefore) / static_cast<double>(state.iterations());
    double closing = 0;
    bool closed = true;
    for (int64_t i = 0; i < state.iterations(); ++i)
        closing += sessionMilliseconds([] { return true; }, closed);
    wince::DeviceFiles::setDeviceRoot("");
    if (!reached) state.SkipWithError("the main menu was not reached");
    state.counters["worst_ms"] = worst;
    // The session's handshakes of every 10-ms step wait rather than work:
    // the processor time per boot shows the work.
    state.counters["cpu_ms_each"] = cpuEach;
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["x_start_and_close"] = total / closing;
}
BENCHMARK(BM_BootToMainMenu)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// A started runtime with a screen and a body font in cGame::fonts[0].
class TextWorld : public RenderWorld {
public:
    TextWorld() {
        FontBuilder f;
        f.glyphs(u"abcdefghijklmnopqrstuvwxyz", {7, 6, 10});
        f.glyph(u' ', {4, 0, 0});
        const std::vector<uint8_t> bytes = f.sprite();
        font = cGame::loadSpriteFromBytes(byteArrayOf(bytes), false, false);
        const std::vector<int16_t> map = f.charMapTable();
        ShortArray* table = ObjectRuntime::newShortArray(static_cast<int32_t>(map.size()));
        std::copy(map.begin(), map.end(), table->data());
        if (font != nullptr) font->setCharMap(table);
        fonts = ObjectRuntime::newObjectArray(nullptr, 2);
        Array::storeReference(fonts, 0, font);
        cGameStatics().fonts = fonts;
    }
    ASprite* font = nullptr;
    ObjectArray* fonts = nullptr;
};

void BM_TextBoxOfTenLines(benchmark::State& state) {
    TextWorld w;
    if (w.font == nullptr) {
        state.SkipWithError("font did not load");
        return;
    }
    // Ten lines of four words in a 200-px box.
    std::string words;
    for (int i = 0; i < 40; ++i) words += i == 0 ? "alpha" : " alpha";
    String* text = String::fromCString(words.c_str());
    ShortArray* lines = w.font->wrapText(text, 200, false);
    const double plain =
        secondsEach(2000, [&] { w.font->drawTextPage(w.g, text, lines, 240, 100, 0, -1, 1, -1); });
    // drawTextPage reuses the wrap table, so it is wrapped again each time
    // in the text box.
    runAsRatio(state, plain, "vs_drawTextPage",
               [&] { cGame::drawTextBox(w.g, text, 0, 240, 100, 140, 100, 340, 400, 0, 0x20); });
}
BENCHMARK(BM_TextBoxOfTenLines);

void BM_LoadingScreenFrame(benchmark::State& state) {
    TextWorld w;
    cGame_Statics& s = cGameStatics();
    s.screenWidth = 480;
    s.screenHeight = 800;
    s.screenCentreX = 240;
    cGame* game = ObjectRuntime::make<cGame>(nullptr, nullptr);
    if (game == nullptr) {
        state.SkipWithError("no game");
        return;
    }
    // The game's start-up found no package: its font and the texts it
    // draws, the loading line in the font's letters, are given here.
    Array::storeReference(w.fonts, 0, w.font);
    s.fonts = w.fonts;
    constexpr int32_t kLoadingText = 290;
    ObjectArray* texts = ObjectRuntime::newObjectArray(nullptr, kLoadingText + 1);
    for (int32_t i = 0; i <= kLoadingText; ++i)
        Array::storeReference(texts, i,
                              String::fromCString(i == kLoadingText ? "loading" : "text"));
    s.textCache = texts;
    game->loadStepCount = 40;
    game->loadStep = 20;
    const double plain = secondsEach(2000, [&] {
        w.g->setColor(0);
        w.g->fillRect(0, 0, 480, 800);
    });
    runAsRatio(state, plain, "vs_fullScreenFill", [&] { game->paintLoadingScreen(w.g); });
}
BENCHMARK(BM_LoadingScreenFrame);

}  // namespace
