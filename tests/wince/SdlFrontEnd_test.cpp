#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "wince/Windows.h"
#include "wince/sdl/SdlFrontEnd.h"

// SDL's video start-up loads graphics libraries (EGL, the driver's) and
// unloads them again; what they keep for the process cannot be named then,
// so leak checks are off for this program alone. This hook holds whatever
// ASAN_OPTIONS says, where a default option would lose to detect_leaks=1.
extern "C" int __lsan_is_turned_off() {
    return 1;
}

namespace {

std::vector<MSG> g_messages;

LRESULT recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    g_messages.push_back(MSG{window, message, wParam, lParam, 0, {0, 0}});
    return DefWindowProcW(window, message, wParam, lParam);
}

// The SDL window runs on SDL's offscreen video driver, so no display is
// needed.
class SdlFrontEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        wince::VirtualDevice::instance().reset();
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = recordingProc;
        windowClass.lpszClassName = u"SdlTest";
        RegisterClassW(&windowClass);
        m_window = CreateWindowExW(0, u"SdlTest", u"", WS_VISIBLE, 0, 0, 480, 800, nullptr,
                                   nullptr, nullptr, nullptr);
        SetForegroundWindow(m_window);
        // A window of half the screen's size.
        m_frontEnd = wince::SdlFrontEnd::open(240, 400);
        ASSERT_NE(m_frontEnd, nullptr);
        g_messages.clear();
    }
    void TearDown() override {
        m_frontEnd.reset();
        wince::VirtualDevice::instance().reset();
    }
    // The messages the pump now delivers.
    std::vector<MSG> pump() {
        g_messages.clear();
        MSG message;
        std::vector<MSG> seen;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) seen.push_back(message);
        return seen;
    }

    HWND m_window = nullptr;
    std::unique_ptr<wince::SdlFrontEnd> m_frontEnd;
};

TEST_F(SdlFrontEndTest, TheWindowShowsTheScreenScaledDown) {
    // Blocks of 2 x 2 pixels, so that the half-size window has one value per
    // block whichever pixel of it is sampled.
    wince::VirtualDevice::instance().withScreen(
        [](uint16_t* pixels, int width, int height) {
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    pixels[y * width + x] = static_cast<uint16_t>((x / 2) * 37 + (y / 2) * 101);
        },
        true);
    pump();
    std::vector<uint16_t> shown(240 * 400);
    ASSERT_EQ(SDL_RenderReadPixels(m_frontEnd->renderer(), nullptr, SDL_PIXELFORMAT_RGB565,
                                   shown.data(), 240 * 2),
              0)
        << SDL_GetError();
    int wrong = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 240; ++x)
            wrong += shown[static_cast<size_t>(y * 240 + x)] != static_cast<uint16_t>(x * 37 + y * 101);
    EXPECT_EQ(wrong, 0);
}

TEST_F(SdlFrontEndTest, KeysClicksAndCloseBecomeWindowMessages) {
    auto push = [](SDL_Event event) { SDL_PushEvent(&event); };
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_UP;
    push(key);
    key.type = SDL_KEYUP;
    key.key.keysym.sym = SDLK_F2;
    push(key);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_LEFT;
    button.button.x = 120;
    button.button.y = 200;
    push(button);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 10;
    motion.motion.y = 399;
    push(motion);
    button.type = SDL_MOUSEBUTTONUP;
    push(button);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);

    const std::vector<MSG> seen = pump();
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].message, WM_KEYDOWN);
    EXPECT_EQ(seen[0].wParam, VK_NUMPAD0 + 2);  // up is the keypad 2
    EXPECT_EQ(seen[1].message, WM_KEYUP);
    EXPECT_EQ(seen[1].wParam, VK_F2);
    EXPECT_EQ(seen[2].message, WM_LBUTTONDOWN);
    EXPECT_EQ(seen[2].lParam, MAKELPARAM(240, 400));
    EXPECT_EQ(seen[3].message, WM_MOUSEMOVE);
    EXPECT_EQ(seen[3].lParam, MAKELPARAM(20, 798));
    EXPECT_EQ(seen[4].message, WM_LBUTTONUP);
    EXPECT_EQ(seen[5].message, WM_CLOSE);
    for (const MSG& m : seen) EXPECT_EQ(m.hwnd, m_window);
}

TEST_F(SdlFrontEndTest, AWindowOfAnotherShapeShowsTheScreenCentredWithItsShapeKept) {
    m_frontEnd.reset();
    m_frontEnd = wince::SdlFrontEnd::open(480, 480);
    ASSERT_NE(m_frontEnd, nullptr);
    // 480 x 800 in a 480 x 480 window: 288 x 480, from x = 96.
    int x = 0, y = 0;
    EXPECT_TRUE(m_frontEnd->toScreen(96 + 144, 240, &x, &y));
    EXPECT_EQ(x, 240);
    EXPECT_EQ(y, 400);
    EXPECT_TRUE(m_frontEnd->toScreen(96, 0, &x, &y));
    EXPECT_EQ(x, 0);
    EXPECT_FALSE(m_frontEnd->toScreen(10, 10, &x, &y));
    // A click beside the screen is no stylus.
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_LEFT;
    button.button.x = 10;
    button.button.y = 10;
    SDL_PushEvent(&button);
    EXPECT_TRUE(pump().empty());
}

TEST_F(SdlFrontEndTest, TheKeyboardMapsToThePhonesKeys) {
    const std::pair<int32_t, UINT> cases[] = {
        {SDLK_0, VK_NUMPAD0},      {SDLK_9, VK_NUMPAD9},          {SDLK_KP_0, VK_NUMPAD0},
        {SDLK_KP_7, VK_NUMPAD0 + 7}, {SDLK_LEFT, VK_NUMPAD0 + 4}, {SDLK_RIGHT, VK_NUMPAD0 + 6},
        {SDLK_DOWN, VK_NUMPAD0 + 8}, {SDLK_RETURN, VK_NUMPAD0 + 5}, {SDLK_F1, VK_F1},
        {SDLK_ASTERISK, VK_F8},   {SDLK_KP_MULTIPLY, VK_F8},    {SDLK_HASH, VK_F9},
        {SDLK_a, 0},
    };
    for (auto [sdlKey, virtualKey] : cases) {
        EXPECT_EQ(wince::SdlFrontEnd::virtualKeyOf(sdlKey), virtualKey) << sdlKey;
    }
}

}  // namespace
