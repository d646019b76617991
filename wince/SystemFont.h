// The glyphs of the stand-in's system font: FreeType on DejaVu Sans in
// monochrome, or the box face for tests.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace wince {

class SystemFont {
public:
    struct Glyph {
        int advance;
        int left;  // from the pen position to the first column
        int top;   // from the baseline up to the first row
        int width;
        int rows;
        std::vector<uint8_t> ink;  // width * rows, 1 = drawn
    };

    static SystemFont& dejaVuSans();
    static SystemFont& boxes();

    bool available() const { return m_available; }
    int ascent() const { return m_ascent; }
    int descent() const { return m_descent; }
    int height() const { return m_ascent + m_descent; }
    int maxAdvance() const { return m_maxAdvance; }

    // The glyph of one UTF-16 unit; missing characters give the face's
    // missing-glyph shape. The reference stays valid for the process.
    const Glyph& glyph(char16_t c);

    ~SystemFont();
    SystemFont(const SystemFont&) = delete;
    SystemFont& operator=(const SystemFont&) = delete;

private:
    SystemFont() = default;
    void openFreeType(const char* path, int pixelSize);
    void makeBoxes();
    Glyph render(char16_t c);

    std::mutex m_mutex;
    std::unordered_map<char16_t, std::unique_ptr<Glyph>> m_glyphs;
    void* m_library = nullptr;
    void* m_face = nullptr;
    bool m_boxes = false;
    bool m_available = false;
    int m_ascent = 0;
    int m_descent = 0;
    int m_maxAdvance = 0;
};

}  // namespace wince
