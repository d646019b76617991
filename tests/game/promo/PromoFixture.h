// The cross-promotion module on a device folder whose archive holds a pack
// and an "app.jad" of the test's choosing, with a MIDlet that reads them.
// The module's state is all static: each test starts a fresh runtime.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/promo/IMarquee.h"
#include "game/promo/IMarquee_helpers.h"
#include "game/shell/GameLayer.h"
#include "platform/host/HostGlobals.h"
#include "platform/host/HostMessages.h"
#include "platform/lcdui/javax_microedition_lcdui_Display.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/Array.h"
#include "runtime/String.h"
#include "tools/builders/AppJadBuilder.h"
#include "tests/support/GameFixture.h"
#include "tools/builders/PromoPackBuilder.h"
#include "tests/support/StringLiteralsFixture.h"
#include "tests/support/TestMIDlet.h"
#include "wince/Shell.h"
#include "wince/WinCE.h"
#include "wince/Windows.h"

namespace promo {

using Bytes = PromoPackBuilder::Bytes;
using Properties = std::vector<std::pair<std::string, std::string>>;

// Every printable ASCII character 6 wide and 13 high, the space 4 wide and
// the break mark 2; glyph c sits at (c % 16 * 8, c / 16 * 16).
inline int glyphWidth(int c) { return c == ' ' ? 4 : c == '|' ? 2 : 6; }

inline std::vector<PromoPackBuilder::Glyph> asciiGlyphs() {
    std::vector<PromoPackBuilder::Glyph> glyphs;
    for (int c = 32; c < 127; ++c) glyphs.push_back({c, c % 16 * 8, c / 16 * 16, glyphWidth(c), 13});
    return glyphs;
}

// A font picture of 128 x 128 palette pixels: palette entry 1 (the ink)
// fills each glyph's box.
inline Bytes fontPng() {
    std::vector<uint8_t> indices(128 * 128, 0);
    for (const auto& g : asciiGlyphs()) {
        for (int y = 0; y < g.height; ++y) {
            for (int x = 0; x < g.width; ++x) indices[(g.y + y) * 128 + g.x + x] = 1;
        }
    }
    return PromoPackBuilder::palettePng(128, 128, {0x000000, 0xFFFFFF}, indices);
}

// Image i of the fourteen: 10 + i wide and 20 + i high, except the page
// arrows (4 to 7) and the soft key (12, 13), which the touch cases size.
inline Bytes uiPng(int i) {
    if (i >= 4 && i <= 7) return PromoPackBuilder::solidPng(20, 30, 0x10 * i);
    if (i == 12 || i == 13) return PromoPackBuilder::solidPng(40, 24, 0x20 * i);
    return PromoPackBuilder::solidPng(10 + i, 20 + i, 0x010101 * i);
}

// Three games, list 0 of three keys (the last the base row), list 1 of two,
// one language; the texts are "t<id>".
inline PromoPackBuilder standardPack() {
    PromoPackBuilder pack;
    pack.languages({"en"}).games({"alpha", "beta", "gamma"}).list(0, {"r1", "r2", "r3"}).list(1, {"s1", "s2"});
    std::vector<std::string> texts;
    for (int id = 0; id < 27; ++id) texts.push_back("t" + std::to_string(id));
    pack.texts({texts}).font(fontPng(), 126, asciiGlyphs());
    std::vector<Bytes> ui;
    for (int i = 0; i < 14; ++i) ui.push_back(uiPng(i));
    pack.images(3, ui);
    pack.images(4, {PromoPackBuilder::solidPng(100, 60, 0xFF0000), PromoPackBuilder::solidPng(100, 60, 0x00FF00),
                    PromoPackBuilder::solidPng(100, 60, 0x0000FF)});
    pack.images(5, {PromoPackBuilder::solidPng(120, 40, 0x808000), PromoPackBuilder::solidPng(16, 12, 0x008080)});
    pack.images(6, {PromoPackBuilder::solidPng(30, 30, 0x400000), PromoPackBuilder::solidPng(30, 30, 0x004000)});
    pack.images(7, {PromoPackBuilder::solidPng(30, 30, 0x000040)});
    pack.images(8, {PromoPackBuilder::solidPng(200, 80, 0x202020), PromoPackBuilder::solidPng(50, 20, 0x303030)});
    return pack;
}

// Links for every page of the standard pack, without a template.
inline Properties standardLinks() {
    return {{"Promo-Game-alpha", "https://example.org/alpha"},
            {"Promo-Game-beta", "https://example.org/beta"},
            {"Promo-Game-gamma", "https://example.org/gamma"},
            {"Promo-Base", "https://example.org/"},
            {"Promo-Special", "https://example.org/special"},
            {"list0-r1", "https://example.org/r1"},
            {"list0-r2", "https://example.org/r2"},
            {"list0", "https://example.org/list0"},
            {"list1-s1", "https://example.org/s1"},
            {"list1", "https://example.org/list1"}};
}

class PromoFixture : public GameFixture {
protected:
    void SetUp() override { registerGameLayer(); }

    // Starts the runtime on an archive with the pack (none when empty) and
    // the properties, and makes the MIDlet that reads them.
    void startWith(const Bytes& pack, const Properties& properties = standardLinks()) {
        LiteralPoolBuilder pool = gamePool();
        addPromoLiterals(pool);
        AppJadBuilder jad;
        for (const auto& [key, value] : properties) jad.add(key, value);
        ArchiveBuilder archive;
        archive.add(u"constants.bin", pool.build()).add(u"app.jad", jad.build());
        if (!pack.empty()) archive.add(u"promo", pack);
        start(archive);
        midlet = ObjectRuntime::make<TestMIDlet>();
        ASSERT_NE(midlet, nullptr);
    }

    // init as the game's first load calls it.
    void initModule(int width = 480, int height = 800) {
        IMarquee::init(midlet, javax_microedition_lcdui_Display::getDisplay(midlet), width, height,
                       nullptr);
    }

    // enter, then update until loading has finished.
    void enterAndLoad() {
        IMarquee::enter(string(u"Loading"), 0);
        for (int i = 0; i < 100 && IMarqueeStatics().state == IMarquee::kLoading; ++i) {
            IMarquee::update(0);
        }
    }

    // The host windows a link's question sits over, the program running.
    void showGame() {
        wince::Windows::reset();
        g_mainWindow = wince::Windows::create(u"PebblarkClass", u"Pebblark - Dread Harbour(R) Ironfall");
        SetForegroundWindow(g_mainWindow);
        g_SelectHostMessages(0x09);
        wince::Shell::clearMessageBoxes();
        ApplicationImpl::instance()->m_running.store(1);
    }

    // A fresh runtime for the next case of a table.
    void restart() {
        GameFixture::TearDown();
        m_started = false;
        midlet = nullptr;
        PromoFixture::SetUp();
    }

    static std::string textAt(Object* array, int i) {
        return textOf(static_cast<String*>(Array::loadReference(static_cast<ObjectArray*>(array), i)));
    }

    TestMIDlet* midlet = nullptr;
};

// The standard pack loaded and browsed from its first page.
class LoadedPromoFixture : public PromoFixture {
protected:
    void SetUp() override {
        PromoFixture::SetUp();
        startWith(standardPack().build());
        initModule();
        enterAndLoad();
        ASSERT_EQ(IMarqueeStatics().state, IMarquee::kBrowsing);
    }
    void showSlot(int slot) {
        IMarqueeStatics().currentSlot = slot;
        IMarquee::selectEntry();
    }
};

}  // namespace promo
