/*
 * Keeps strings by index and serialises them through DataWriter, each behind its own byte length.
 */
#include "tools/builders/LiteralPoolBuilder.h"

#include "tools/builders/DataWriter.h"

LiteralPoolBuilder& LiteralPoolBuilder::add(const std::u16string& text) {
    m_strings.push_back(text);
    return *this;
}

LiteralPoolBuilder& LiteralPoolBuilder::set(int n, const std::u16string& text) {
    // Grows the pool but does not shrink it: set(3, ...) on one string makes four, with 1 and 2
    // empty. n must not be negative.
    if (m_strings.size() <= static_cast<size_t>(n)) m_strings.resize(static_cast<size_t>(n) + 1);
    m_strings[static_cast<size_t>(n)] = text;
    return *this;
}

LiteralPoolBuilder& LiteralPoolBuilder::setCount(int32_t count) {
    m_count = count;
    return *this;
}

std::vector<uint8_t> LiteralPoolBuilder::build() const {
    DataWriter out;
    out.writeInt(m_count.value_or(static_cast<int32_t>(m_strings.size())));
    for (const std::u16string& s : m_strings) out.writeUTF(s);
    return out.bytes();
}
