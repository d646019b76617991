// The cross-promotion module on the sample pack, each figure a ratio to a
// baseline in the same run: the font's load step to one decode of its PNG,
// wrapping every shown text to measuring the same texts once, a game page
// and a list page frame to a full-screen fillRect, and the palette
// recolouring to zlib's CRC of the palette plus one decode.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <vector>

#include "bench/RatioToBaseline.h"
#include "game/promo/IMarquee.h"
#include "game/shell/GameLayer.h"
#include "game/shell/TivroKOVA.h"
#include "platform/host/PlatformLayer.h"
#include "platform/lcdui/javax_microedition_lcdui_Display.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/String.h"
#include "runtime/lang/java_lang_System.h"
#include "tests/support/TempDeviceRoot.h"
#include "tools/make_sample_data.h"
#include "wince/DeviceFiles.h"

namespace {

using Image = javax_microedition_lcdui_Image;

// The sample folder's runtime with the module initialised and loaded.
class PromoWorld {
public:
    // The device folder is written and set as the root, and both layers are registered, before
    // startRuntime; the screen image and the midlet are managed objects and need the runtime
    // running.
    PromoWorld() {
        SampleDataOptions options;
        options.toneMilliseconds = 0;
        // A failed step clears ok for good, as the later checks are joined to it with &&. The
        // constructor still runs to its end, so a benchmark has to look at ok itself.
        ok = writeSampleDeviceFolder(m_root.path(), options);
        wince::DeviceFiles::setDeviceRoot(m_root.path());
        registerPlatformLayer();
        registerGameLayer();
        m_impl.startRuntime();
        screen = Image::createImage(480, 800);
        g = screen->getGraphics();
        javax_microedition_midlet_MIDlet* midlet = TivroKOVA::create();
        IMarquee::init(midlet, javax_microedition_lcdui_Display::getDisplay(midlet), 480, 800, nullptr);
        ok = ok && IMarqueeStatics().available;
        IMarquee::enter(String::fromCString("Loading"), 0);
        // Loading advances by one update at a time. The limit of 100 ends the loop if the module
        // stays in kLoading, and ok then becomes false because kBrowsing was not reached.
        for (int i = 0; i < 100 && IMarqueeStatics().state == IMarquee::kLoading; ++i) IMarquee::update(0);
        ok = ok && IMarqueeStatics().state == IMarquee::kBrowsing;
    }
    // The device root is set through a static call and outlasts this object, so it is changed
    // here, before m_root is destroyed. The runtime goes down first, while the folder is still the
    // root.
    ~PromoWorld() {
        m_impl.shutdownRuntime();
        wince::DeviceFiles::setDeviceRoot("");
    }
    PromoWorld(const PromoWorld&) = delete;
    PromoWorld& operator=(const PromoWorld&) = delete;

    // The font entry (its PNG's length, then the file), or a skipped
    // benchmark without it.
    ByteArray* fontEntry(benchmark::State& state) {
        // The entry is read only if the set-up succeeded. Null covers both a failed set-up and an
        // unread entry; the benchmark is then already marked as skipped, and the caller must
        // return without entering its loop.
        IMarquee::loadPackIndex();
        ByteArray* entry = ok ? IMarquee::readPackEntry(2) : nullptr;
        if (entry == nullptr) state.SkipWithError("no sample pack");
        return entry;
    }
    static int32_t pngLength(ByteArray* entry) {
        // Low byte first: 0x34, 0x12 gives 0x1234, or 4660. The masks stop a byte of 0x80 or more
        // from being sign-extended over the other. The PNG itself starts after these two bytes, at
        // offset 2.
        return (entry->data()[0] & 0xFF) | (entry->data()[1] & 0xFF) << 8;
    }
    double fillSeconds() {
        return secondsEach(2000, [this] {
            g->setColor(0x102030);
            g->fillRect(0, 0, 480, 800);
        });
    }
    void showSlot(int32_t slot) {
        // selectEntry takes no argument, so the slot has to be in the statics before the call.
        IMarqueeStatics().currentSlot = slot;
        IMarquee::selectEntry();
    }

    bool ok = false;
    Image* screen = nullptr;
    javax_microedition_lcdui_Graphics* g = nullptr;

private:
    // Declared before m_impl, so destroyed after it: the folder object outlives the runtime
    // object.
    TempDeviceRoot m_root;
    ApplicationImpl m_impl;
};

void BM_PromoFontLoadStep(benchmark::State& state) {
    PromoWorld w;
    ByteArray* entry = w.fontEntry(state);
    if (entry == nullptr) return;
    const int32_t n = PromoWorld::pngLength(entry);
    // The decode is averaged over 50 calls on the same PNG, from offset 2 for n bytes. A result of
    // 3 would mean that the load step takes as long as three decodes.
    const double decode = secondsEach(50, [&] { benchmark::DoNotOptimize(Image::createImage(entry, 2, n)); });
    runAsRatio(state, decode, "vs_createImage", [] { IMarquee::runLoadStep(2); });
}
BENCHMARK(BM_PromoFontLoadStep);

void BM_PromoWrapAllTexts(benchmark::State& state) {
    PromoWorld w;
    IMarquee_Statics& s = IMarqueeStatics();
    if (!w.ok) {
        state.SkipWithError("no sample pack");
        return;
    }
    // The texts as loaded, before wrapping; each round starts from them.
    IMarquee::runLoadStep(0);
    IMarquee::runLoadStep(1);
    auto* loaded = static_cast<ObjectArray*>(s.strings);
    const int32_t count = loaded->m_length;
    // Copies the references, not the strings, so raw keeps the unwrapped texts when entries of
    // s.strings are replaced.
    ObjectArray* raw = ObjectRuntime::newObjectArray(nullptr, count);
    java_lang_System::arraycopy(loaded, 0, raw, 0, count);
    const double measure = secondsEach(200, [&] {
        for (int32_t i = 0; i < count; ++i) {
            auto* text = static_cast<String*>(Array::loadReference(raw, i));
            if (text == nullptr) continue;
            // Set again before each call, so the loop does not depend on the flag surviving
            // drawString. The Graphics passed is null, as the texts are only measured. One
            // baseline round covers the whole table, to match one wrapAllTexts.
            s.measureOnly = true;
            IMarquee::drawString(text, nullptr, 0, 0, 0, 0);
        }
    });
    runAsRatio(state, measure, "vs_measuring", [&] {
        // Without this restore the second round would wrap texts that are already wrapped. The
        // copy is inside the timed body and counts towards the ratio.
        java_lang_System::arraycopy(raw, 0, s.strings, 0, count);
        IMarquee::wrapAllTexts();
    });
}
BENCHMARK(BM_PromoWrapAllTexts);

void pageFrame(benchmark::State& state, bool list) {
    PromoWorld w;
    if (!w.ok) {
        state.SkipWithError("no sample pack");
        return;
    }
    // The page is chosen once, outside the timing. The loop then only paints, with no update
    // between frames.
    w.showSlot(list ? IMarqueeStatics().slotList0 : 0);
    const double fill = w.fillSeconds();
    runAsRatio(state, fill, "vs_fillRect", [&] { IMarquee::paint(w.g); });
}
void BM_PromoGamePageFrame(benchmark::State& state) { pageFrame(state, false); }
void BM_PromoListPageFrame(benchmark::State& state) { pageFrame(state, true); }
BENCHMARK(BM_PromoGamePageFrame);
BENCHMARK(BM_PromoListPageFrame);

void BM_PromoPaletteRecolour(benchmark::State& state) {
    PromoWorld w;
    ByteArray* entry = w.fontEntry(state);
    if (entry == nullptr) return;
    const int32_t n = PromoWorld::pngLength(entry);
    const auto* bytes = reinterpret_cast<const uint8_t*>(entry->data()) + 2;
    const auto* plte = std::search(bytes, bytes + n, "PLTE", "PLTE" + 4);
    // A PNG chunk has its data length in the four bytes before its type, high byte first: 0, 0, 3,
    // 0 gives 768, a palette of 256 three-byte colours.
    const uint32_t chunk = static_cast<uint32_t>(plte[-4] << 24 | plte[-3] << 16 | plte[-2] << 8 | plte[-1]);
    // A chunk's CRC covers the four type bytes and the data but not the length field, hence chunk
    // + 4: 772 bytes for a 768-byte palette. The start address works out to the type bytes again,
    // with the 2 for the length prefix added back.
    const double baseline = secondsEach(50, [&] {
        benchmark::DoNotOptimize(crc32(0, reinterpret_cast<const Bytef*>(
                                               reinterpret_cast<const uint8_t*>(entry->data()) + (plte - bytes) + 2),
                                       chunk + 4));
        benchmark::DoNotOptimize(Image::createImage(entry, 2, n));
    });
    int32_t colour = 0;
    runAsRatio(state, baseline, "vs_crc_and_createImage", [&] {
        // The step is odd, so the colour runs through all 16,777,216 values of 24 bits before one
        // repeats, and no two rounds in a row ask for the same colour.
        colour = (colour + 0x010203) & 0xFFFFFF;
        benchmark::DoNotOptimize(IMarquee::setPngPaletteColor(entry, 2, n, 1, colour));
    });
}
BENCHMARK(BM_PromoPaletteRecolour);

}  // namespace
