/*
 * Appends records one after another to a single buffer through chained calls; nesting exists only
 * in the order of the calls, as objects() writes just a header.
 */
#include "tools/builders/TypedArrayWriter.h"

#include "tools/builders/PackageBuilder.h"

void TypedArrayWriter::header(uint8_t t, int count, bool wideCount) {
    m_bytes.push_back(t);
    if (wideCount) {
        appendU16(m_bytes, static_cast<uint32_t>(count));
    } else {
        // One byte holds counts up to 255; 300 would be written as 44, so longer arrays need
        // wideCount.
        m_bytes.push_back(static_cast<uint8_t>(count));
    }
}

TypedArrayWriter& TypedArrayWriter::array(int kind, int width, const std::vector<int32_t>& values,
                                          bool wideCount) {
    header(tag(kind, width, wideCount), static_cast<int>(values.size()), wideCount);
    // Bytes per element: always 1 for bytes; else 1, 2, or for ints 4 from W 2.
    const int size = kind == 0 || width == 0 ? 1 : (kind == 2 && width >= 2 ? 4 : 2);
    for (int32_t v : values) {
        // Unsigned conversion keeps the two's complement bits: -2 as a short becomes FE FF.
        const uint32_t u = static_cast<uint32_t>(v);
        if (size == 1) m_bytes.push_back(static_cast<uint8_t>(u));
        if (size == 2) appendU16(m_bytes, u & 0xFFFF);
        if (size == 4) appendU32(m_bytes, u);
    }
    return *this;
}

TypedArrayWriter& TypedArrayWriter::objects(int count, bool wideCount) {
    // The caller must append exactly count records next.
    header(tag(3, 0, wideCount), count, wideCount);
    return *this;
}

TypedArrayWriter& TypedArrayWriter::raw(const Bytes& bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}
