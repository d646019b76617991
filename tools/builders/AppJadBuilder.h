// Builds an "app.jad" text byte for byte: "key: value" lines in ISO-8859-1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class AppJadBuilder {
public:
    // Each line ends with lineEnd ("\n" or "\r\n"); the last one too unless
    // finalLineEnd is false.
    explicit AppJadBuilder(std::string lineEnd = "\n", bool finalLineEnd = true)
        : m_lineEnd(std::move(lineEnd)), m_finalLineEnd(finalLineEnd) {}

    AppJadBuilder& add(const std::string& key, const std::string& value);
    // A line exactly as given.
    AppJadBuilder& addLine(const std::string& line);

    std::vector<uint8_t> build() const;

private:
    std::vector<std::string> m_lines;
    std::string m_lineEnd;
    bool m_finalLineEnd;
};
