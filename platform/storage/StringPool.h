// The string-literal pool "/constants.bin": a big-endian signed 32-bit count,
// then per string a 16-bit byte length and modified UTF-8. A damaged pool
// keeps the strings read before the damage; the count never decides how much
// is allocated, so a huge count in a short file costs nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class StringPool {
public:
    static StringPool parse(const uint8_t* data, size_t size);

    // The count the file gives (0 when it is missing).
    int32_t m_count = 0;
    std::vector<std::u16string> m_strings;
    // What was wrong, empty for a whole pool.
    std::string m_problem;
};
