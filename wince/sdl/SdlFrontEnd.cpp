#include "wince/sdl/SdlFrontEnd.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "wince/Input.h"
#include "wince/Windows.h"

namespace wince {

namespace {

HWND programWindow() {
    return Windows::firstProgramWindow();
}

}  // namespace

std::unique_ptr<SdlFrontEnd> SdlFrontEnd::open(int windowWidth, int windowHeight) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "No display for a window (%s)\n", SDL_GetError());
        return nullptr;
    }
    // SDL falls back to drivers that show nothing when there is no display;
    // those count only when asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* wanted = getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0) &&
        (wanted == nullptr || strcmp(wanted, driver) != 0)) {
        fprintf(stderr, "No display for a window\n");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    VirtualDevice& device = VirtualDevice::instance();
    const int screenWidth = device.screenWidth(), screenHeight = device.screenHeight();
    if (windowWidth <= 0 || windowHeight <= 0) {
        // The screen's shape, as tall as most of the desktop allows.
        SDL_DisplayMode mode;
        int tallest = screenHeight;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.h > 0) {
            tallest = std::min(screenHeight, mode.h * 9 / 10);
        }
        windowHeight = tallest;
        windowWidth = screenWidth * tallest / screenHeight;
    }
    std::unique_ptr<SdlFrontEnd> frontEnd(new SdlFrontEnd());
    frontEnd->m_window = SDL_CreateWindow("Ironfall", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          windowWidth, windowHeight,
                                          SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (frontEnd->m_window != nullptr) {
        frontEnd->m_renderer = SDL_CreateRenderer(frontEnd->m_window, -1, 0);
        if (frontEnd->m_renderer == nullptr) {
            frontEnd->m_renderer = SDL_CreateRenderer(frontEnd->m_window, -1, SDL_RENDERER_SOFTWARE);
        }
    }
    if (frontEnd->m_renderer == nullptr) {
        fprintf(stderr, "No window could be made (%s)\n", SDL_GetError());
        return nullptr;
    }
    // Nearest pixels: the screen is pixel art.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    device.setFrontEnd(frontEnd.get());
    frontEnd->draw();
    return frontEnd;
}

SdlFrontEnd::~SdlFrontEnd() {
    VirtualDevice& device = VirtualDevice::instance();
    if (device.frontEnd() == this) device.setFrontEnd(nullptr);
    if (m_texture) SDL_DestroyTexture(m_texture);
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_window) SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

UINT SdlFrontEnd::virtualKeyOf(int32_t key) {
    if (key >= SDLK_0 && key <= SDLK_9) return VK_NUMPAD0 + static_cast<UINT>(key - SDLK_0);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return VK_NUMPAD0 + 1 + static_cast<UINT>(key - SDLK_KP_1);
    switch (key) {
        case SDLK_KP_0: return VK_NUMPAD0;
        // The game is steered by the keypad digits; the phone's own arrow
        // keys would reach it as nothing.
        case SDLK_UP: return VK_NUMPAD0 + 2;
        case SDLK_LEFT: return VK_NUMPAD0 + 4;
        case SDLK_RIGHT: return VK_NUMPAD0 + 6;
        case SDLK_DOWN: return VK_NUMPAD0 + 8;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return VK_NUMPAD0 + 5;
        case SDLK_F1: return VK_F1;
        case SDLK_F2: return VK_F2;
        case SDLK_ASTERISK:
        case SDLK_KP_MULTIPLY: return VK_F8;
        case SDLK_HASH: return VK_F9;
        default: return 0;
    }
}

void SdlFrontEnd::layout() {
    int windowWidth = 1, windowHeight = 1;
    SDL_GetRendererOutputSize(m_renderer, &windowWidth, &windowHeight);
    const int screenWidth = std::max(m_textureWidth, 1), screenHeight = std::max(m_textureHeight, 1);
    // The largest size of the screen's shape that fits, centred.
    if (int64_t{windowWidth} * screenHeight <= int64_t{windowHeight} * screenWidth) {
        m_width = windowWidth;
        m_height = static_cast<int>(int64_t{windowWidth} * screenHeight / screenWidth);
    } else {
        m_height = windowHeight;
        m_width = static_cast<int>(int64_t{windowHeight} * screenWidth / screenHeight);
    }
    m_width = std::max(m_width, 1);
    m_height = std::max(m_height, 1);
    m_left = (windowWidth - m_width) / 2;
    m_top = (windowHeight - m_height) / 2;
}

bool SdlFrontEnd::toScreen(int windowX, int windowY, int* x, int* y) const {
    // Renderer pixels and window points may differ on high-density displays.
    int pointsWidth = 1, pointsHeight = 1, pixelsWidth = 1, pixelsHeight = 1;
    SDL_GetWindowSize(m_window, &pointsWidth, &pointsHeight);
    SDL_GetRendererOutputSize(m_renderer, &pixelsWidth, &pixelsHeight);
    const int64_t px = int64_t{windowX} * pixelsWidth / std::max(pointsWidth, 1);
    const int64_t py = int64_t{windowY} * pixelsHeight / std::max(pointsHeight, 1);
    const bool inside = px >= m_left && px < m_left + m_width && py >= m_top && py < m_top + m_height;
    const int64_t sx = (px - m_left) * m_textureWidth / m_width;
    const int64_t sy = (py - m_top) * m_textureHeight / m_height;
    *x = static_cast<int>(std::clamp<int64_t>(sx, 0, m_textureWidth - 1));
    *y = static_cast<int>(std::clamp<int64_t>(sy, 0, m_textureHeight - 1));
    return inside;
}

void SdlFrontEnd::draw() {
    const ScreenFrame frame = VirtualDevice::instance().screen();
    if (m_texture == nullptr || frame.width != m_textureWidth || frame.height != m_textureHeight) {
        if (m_texture) SDL_DestroyTexture(m_texture);
        m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                      frame.width, frame.height);
        m_textureWidth = frame.width;
        m_textureHeight = frame.height;
    }
    if (m_texture == nullptr) return;
    SDL_UpdateTexture(m_texture, nullptr, frame.pixels.data(), frame.width * 2);
    layout();
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    const SDL_Rect target{m_left, m_top, m_width, m_height};
    SDL_RenderCopy(m_renderer, m_texture, nullptr, &target);
    SDL_RenderPresent(m_renderer);
    m_drawnFrame = frame.serial;
}

void SdlFrontEnd::handle(const SDL_Event& event) {
    int x = 0, y = 0;
    switch (event.type) {
        case SDL_QUIT:
            if (HWND window = programWindow()) PostMessageW(window, WM_CLOSE, 0, 0);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                Windows::activate(programWindow());
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                Windows::activate(nullptr);
            } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                if (HWND window = programWindow()) PostMessageW(window, WM_CLOSE, 0, 0);
            } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                       event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                m_drawnFrame = 0xFFFFFFFF;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (event.key.repeat == 0) {
                if (UINT key = virtualKeyOf(event.key.keysym.sym)) Input::key(key, event.type == SDL_KEYDOWN);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && toScreen(event.button.x, event.button.y, &x, &y)) {
                m_stylusDown = true;
                Input::stylusDown(x, y);
            }
            break;
        case SDL_MOUSEMOTION:
            if (m_stylusDown) {
                toScreen(event.motion.x, event.motion.y, &x, &y);
                Input::stylusMove(x, y);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && m_stylusDown) {
                m_stylusDown = false;
                toScreen(event.button.x, event.button.y, &x, &y);
                Input::stylusUp(x, y);
            }
            break;
        default: break;
    }
}

void SdlFrontEnd::pumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
    if (VirtualDevice::instance().presentCount() != m_drawnFrame) draw();
}

}  // namespace wince
