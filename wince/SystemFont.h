// The glyphs of the stand-in's system font: FreeType on DejaVu Sans in
// monochrome, or the box face for tests.
#pragma once

#include <array>
#include <atomic>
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
        // Per row, bit x set where ink[x] is 1; empty for glyphs wider than
        // 64 columns.
        std::vector<uint64_t> rowBits;
        void makeRowBits();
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

    // Glyphs already made are found without the lock: 256 pages of 256
    // units, each page made under the lock and published once.
    using Page = std::array<std::atomic<const Glyph*>, 256>;
    std::array<std::atomic<Page*>, 256> m_pages{};
    std::mutex m_mutex;
    std::unordered_map<char16_t, std::unique_ptr<Glyph>> m_glyphs;
    std::vector<std::unique_ptr<Page>> m_pageStore;
    void* m_library = nullptr;
    void* m_face = nullptr;
    bool m_boxes = false;
    bool m_available = false;
    int m_ascent = 0;
    int m_descent = 0;
    int m_maxAdvance = 0;
};

}  // namespace wince
