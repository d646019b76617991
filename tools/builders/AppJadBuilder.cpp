/*
 * Collects lines in call order and joins them into bytes, without checking or converting their
 * content.
 */
#include "tools/builders/AppJadBuilder.h"

AppJadBuilder& AppJadBuilder::add(const std::string& key, const std::string& value) {
    return addLine(key + ": " + value);
}

AppJadBuilder& AppJadBuilder::addLine(const std::string& line) {
    m_lines.push_back(line);
    return *this;
}

std::vector<uint8_t> AppJadBuilder::build() const {
    std::string text;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        text += m_lines[i];
        // Two lines give two line ends, or one when m_finalLineEnd is false.
        if (i + 1 < m_lines.size() || m_finalLineEnd) text += m_lineEnd;
    }
    return std::vector<uint8_t>(text.begin(), text.end());
}
