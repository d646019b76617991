/*
 * Gathers texts and damage settings through chained calls; build() lays them out, so setters may
 * come before or after the texts.
 */
#include "tools/builders/TextPackageBuilder.h"

#include "tools/builders/PackageBuilder.h"

TextPackageBuilder& TextPackageBuilder::add(const std::string& utf8) {
    return addBytes(Bytes(utf8.begin(), utf8.end()));
}

TextPackageBuilder& TextPackageBuilder::addBytes(const Bytes& text) {
    m_texts.push_back(text);
    return *this;
}

TextPackageBuilder& TextPackageBuilder::setCount(uint32_t n) {
    m_count = n;
    return *this;
}

TextPackageBuilder& TextPackageBuilder::setEndOffset(int i, uint32_t value) {
    m_offsetPatches.emplace_back(i, value);
    return *this;
}

TextPackageBuilder::Bytes TextPackageBuilder::build() const {
    Bytes out;
    appendU32(out, m_count.value_or(static_cast<uint32_t>(m_texts.size())));
    std::vector<uint32_t> ends;
    uint32_t end = 0;
    // Running sum of the sizes: texts of 3 and 2 bytes give ends 3 and 5.
    for (const Bytes& t : m_texts) ends.push_back(end += static_cast<uint32_t>(t.size()));
    // A later patch of the same text wins; at() throws for an index without a text.
    for (const auto& [i, value] : m_offsetPatches) ends.at(i) = value;
    for (uint32_t e : ends) appendU32(out, e);
    for (const Bytes& t : m_texts) out.insert(out.end(), t.begin(), t.end());
    return out;
}
