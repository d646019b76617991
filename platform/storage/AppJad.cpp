/*
 * Splits a byte buffer into lines and each line into key and value, in one forward pass that
 * leaves the buffer unchanged.
 */
#include "platform/storage/AppJad.h"

namespace {
std::string trimmed(const uint8_t* text, size_t begin, size_t end) {
    while (begin < end && text[begin] <= 32) ++begin;
    while (end > begin && text[end - 1] <= 32) --end;
    return std::string(reinterpret_cast<const char*>(text) + begin, end - begin);
}
}  // namespace

std::vector<AppJad::Property> AppJad::parse(const uint8_t* text, size_t length) {
    std::vector<Property> properties;
    size_t c = 0;
    while (c < length) {
        size_t e = c;
        while (e < length && text[e] != '\n') ++e;
        size_t end = e;
        if (end > c && text[end - 1] == '\r') --end;
        size_t k = c;
        while (k < end && text[k] != ':') ++k;
        // Only the first ':' divides: "a: b:c" gives "a" and "b:c".
        if (k < end) properties.push_back({trimmed(text, c, k), trimmed(text, k + 1, end)});
        // After a last line without '\n' this is length + 1, which also ends the loop.
        c = e + 1;
    }
    return properties;
}
