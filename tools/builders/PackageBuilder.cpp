/*
 * Lays entries out in one or more part files, with numbers in little-endian order. The first part
 * opens with the entry count, the part count and the first entry of each part; every part then has
 * its own offset table, followed by its data. buildParts() does this in memory and addTo() stores
 * the results as archive entries. Overrides alter the written numbers while the data stays where
 * it was. Two static helpers pack and unpack LZMA data.
 */
#include "tools/builders/PackageBuilder.h"

#include <lzma.h>

#include <stdexcept>
#include <string>

#include "tools/builders/ArchiveBuilder.h"

// Low byte first, unlike DataWriter: 0x1234 becomes 34 12.
void appendU16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void appendU32(std::vector<uint8_t>& out, uint32_t value) {
    appendU16(out, value & 0xFFFF);
    appendU16(out, value >> 16);
}

PackageBuilder& PackageBuilder::add(int type, const Bytes& payload) {
    // The type byte is part of the entry, so it counts in the entry's size and offsets.
    Bytes entry{static_cast<uint8_t>(type)};
    entry.insert(entry.end(), payload.begin(), payload.end());
    m_entries.push_back(std::move(entry));
    return *this;
}

PackageBuilder& PackageBuilder::addPacked(int type, const Bytes& data, int lc, int lp, int pb) {
    // The type byte of a packed entry is raised by 127, so type 1 is stored as 128.
    return add(type + 127, lzmaPack(data, lc, lp, pb));
}

PackageBuilder& PackageBuilder::addEmpty() {
    // Without even a type byte, the entry has size 0 and its offset equals the next one.
    m_entries.emplace_back();
    return *this;
}

PackageBuilder& PackageBuilder::addRaw(const Bytes& entry) {
    m_entries.push_back(entry);
    return *this;
}

PackageBuilder& PackageBuilder::splitAt(const std::vector<int>& firstOfLaterParts) {
    // Part 0 starts at entry 0, so callers name just the later starts: {3, 5} makes parts from 0,
    // 3 and 5. Starts must ascend and stay within the number of entries when the parts are built.
    m_first = {0};
    m_first.insert(m_first.end(), firstOfLaterParts.begin(), firstOfLaterParts.end());
    return *this;
}

PackageBuilder& PackageBuilder::setCount(int n) {
    m_count = n;
    return *this;
}

PackageBuilder& PackageBuilder::setPartCount(int p) {
    m_partCount = p;
    return *this;
}

PackageBuilder& PackageBuilder::setFirstEntries(const std::vector<int>& first) {
    m_firstOverride = first;
    return *this;
}

PackageBuilder& PackageBuilder::setOffset(int part, int index, uint32_t value) {
    m_offsetPatches.push_back({part, index, value});
    return *this;
}

std::vector<PackageBuilder::Bytes> PackageBuilder::buildParts() const {
    const int parts = static_cast<int>(m_first.size());
    const int total = static_cast<int>(m_entries.size());
    std::vector<Bytes> files(parts);
    // The override reaches the header alone; the loop below still splits by m_first.
    const std::vector<int>& first = m_firstOverride ? *m_firstOverride : m_first;
    appendU16(files[0], static_cast<uint32_t>(m_count.value_or(total)));
    appendU16(files[0], static_cast<uint32_t>(m_partCount.value_or(parts)));
    for (int f : first) appendU16(files[0], static_cast<uint32_t>(f));
    for (int part = 0; part < parts; part++) {
        const int from = m_first[part];
        const int to = part + 1 < parts ? m_first[part + 1] : total;
        Bytes& file = files[part];
        const size_t table = file.size();
        // Offsets count from the start of the part's file, and the table has one more than there
        // are entries, to mark the end. One part with entries of 5 and 3 bytes has a 6-byte header
        // and a 12-byte table, so it holds 18, 23 and 26.
        uint32_t offset = static_cast<uint32_t>(table + 4 * (to - from + 1));
        std::vector<uint32_t> offsets;
        for (int k = from; k < to; k++) {
            offsets.push_back(offset);
            offset += static_cast<uint32_t>(m_entries[k].size());
        }
        offsets.push_back(offset);
        for (const OffsetPatch& patch : m_offsetPatches) {
            // Patching after all offsets are computed leaves the neighbours correct. The index
            // just past the last entry reaches the end offset, and larger ones are ignored.
            if (patch.part == part && patch.index < static_cast<int>(offsets.size())) {
                offsets[patch.index] = patch.value;
            }
        }
        for (uint32_t o : offsets) appendU32(file, o);
        for (int k = from; k < to; k++) file.insert(file.end(), m_entries[k].begin(), m_entries[k].end());
    }
    return files;
}

void PackageBuilder::addTo(ArchiveBuilder& archive, const std::u16string& name,
                           const std::u16string& separator) const {
    const std::vector<Bytes> files = buildParts();
    for (size_t i = 0; i < files.size(); i++) {
        std::u16string partName = name;
        // Part 0 keeps the plain name, and later parts add the separator and their number: "a",
        // "a_1", "a_2" with "_".
        if (i > 0) {
            partName += separator;
            for (char c : std::to_string(i)) partName += static_cast<char16_t>(c);
        }
        archive.add(partName, files[i]);
    }
}

PackageBuilder::Bytes PackageBuilder::lzmaPack(const Bytes& data, int lc, int lp, int pb) {
    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, 6)) throw std::runtime_error("lzma preset");
    // A window no larger than the data keeps the encoder small and quick.
    uint32_t dict = 4096;
    while (dict < data.size() && dict < options.dict_size) dict <<= 1;
    // For 10000 bytes the doubling stops at 16384.
    options.dict_size = dict;
    options.lc = static_cast<uint32_t>(lc);
    options.lp = static_cast<uint32_t>(lp);
    options.pb = static_cast<uint32_t>(pb);
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_alone_encoder(&stream, &options) != LZMA_OK) throw std::runtime_error("lzma encoder");
    // The output must fit in one lzma_code call, so there is spare room for data that does not
    // compress; running out ends in the throw below.
    Bytes out(data.size() + data.size() / 2 + 1024);
    stream.next_in = data.data();
    stream.avail_in = data.size();
    stream.next_out = out.data();
    stream.avail_out = out.size();
    const lzma_ret ret = lzma_code(&stream, LZMA_FINISH);
    const size_t written = stream.total_out;
    // Freed before the check, so that the throw does not leak the encoder.
    lzma_end(&stream);
    if (ret != LZMA_STREAM_END) throw std::runtime_error("lzma encode");
    out.resize(written);
    // The encoder writes "size unknown"; the format wants the real size.
    const uint64_t size = data.size();
    // The size sits at bytes 5 to 12, low byte first, behind one properties byte and a 4-byte
    // dictionary size.
    for (int i = 0; i < 8; i++) out[5 + i] = static_cast<uint8_t>(size >> (8 * i));
    return out;
}

std::optional<PackageBuilder::Bytes> PackageBuilder::lzmaUnpack(const Bytes& stream) {
    lzma_stream s = LZMA_STREAM_INIT;
    // UINT64_MAX lifts the decoder's memory limit.
    if (lzma_alone_decoder(&s, UINT64_MAX) != LZMA_OK) return std::nullopt;
    uint64_t size = 0;
    // Reads the size from the header to allocate the whole output at once; bytes missing from a
    // short stream count as zero.
    for (int i = 0; i < 8 && 5 + i < static_cast<int>(stream.size()); i++) {
        size |= uint64_t{stream[5 + i]} << (8 * i);
    }
    Bytes out(static_cast<size_t>(size));
    s.next_in = stream.data();
    s.avail_in = stream.size();
    s.next_out = out.data();
    s.avail_out = out.size();
    const lzma_ret ret = lzma_code(&s, LZMA_FINISH);
    const size_t produced = s.total_out;
    lzma_end(&s);
    // LZMA_OK with a full buffer also counts as success, since as many bytes as the header
    // promised have come out.
    if (ret != LZMA_STREAM_END && !(ret == LZMA_OK && produced == out.size())) return std::nullopt;
    out.resize(produced);
    return out;
}
