// The SDL2 front end: a real window that shows the device's screen scaled to
// fit with its aspect kept, the mouse as the stylus, the keyboard as the
// phone's keys, window focus as the device's activation, and the window's
// close as WM_CLOSE. Its events become window messages on the main thread,
// inside the message pump; a newly presented frame is drawn there too.
#pragma once

#include <cstdint>
#include <memory>

#include "wince/VirtualDevice.h"
#include "wince/WinCE.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace wince {

class SdlFrontEnd final : public FrontEnd {
public:
    // Null (after a line on standard error) when SDL has no display. A
    // window size of 0 picks one that fits the desktop. Installs itself as
    // the device's front end.
    static std::unique_ptr<SdlFrontEnd> open(int windowWidth = 0, int windowHeight = 0);
    ~SdlFrontEnd() override;

    void pumpEvents() override;
    // Draws the device's screen into the window now.
    void draw();

    // The keyboard's map to the device's virtual keys; 0 for a key that
    // means nothing on the phone.
    static UINT virtualKeyOf(int32_t sdlKey);
    // A window point to a screen point; false outside the shown screen.
    bool toScreen(int windowX, int windowY, int* x, int* y) const;

    SDL_Window* window() { return m_window; }
    SDL_Renderer* renderer() { return m_renderer; }

private:
    SdlFrontEnd() = default;
    void handle(const SDL_Event& event);
    void layout();

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    int m_textureWidth = 0;
    int m_textureHeight = 0;
    uint32_t m_drawnFrame = 0xFFFFFFFF;
    // Where the screen lies in the window.
    int m_left = 0, m_top = 0, m_width = 1, m_height = 1;
    bool m_stylusDown = false;
};

}  // namespace wince
