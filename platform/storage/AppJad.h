// The application properties "app.jad": ISO-8859-1 text, one "key: value" per
// line. Key and value lose their leading and trailing characters of code 32
// or less; a '\r' before the '\n' is dropped. A line without ':' (an empty
// line, say) is skipped instead of borrowing the ':' of a later line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class AppJad {
public:
    // Keys and values as bytes, one character each.
    struct Property {
        std::string key;
        std::string value;
    };

    // The properties in file order; a repeated key appears again (the
    // property table keeps the last value).
    static std::vector<Property> parse(const uint8_t* text, size_t length);
};
