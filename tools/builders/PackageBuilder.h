// Builds a resource package byte for byte (little-endian): part 0 holds N, P,
// the first entry of each part and part 0's offset table; every other part
// file starts with its own offset table. Entries are a type byte and the
// payload; packed entries carry type + 127 and a .lzma payload made by
// liblzma, its size field patched to the real size.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ArchiveBuilder;

class PackageBuilder {
public:
    using Bytes = std::vector<uint8_t>;

    PackageBuilder& add(int type, const Bytes& payload);
    // Packed with lc, lp and pb; the type byte becomes type + 127.
    PackageBuilder& addPacked(int type, const Bytes& data, int lc = 3, int lp = 0, int pb = 2);
    // An entry of length 0: no type byte.
    PackageBuilder& addEmpty();
    // Entry bytes written as given (type byte included).
    PackageBuilder& addRaw(const Bytes& entry);
    // The first entry of parts 1, 2, ...; part 0 always starts at 0.
    PackageBuilder& splitAt(const std::vector<int>& firstOfLaterParts);

    // Damage: these values are written in place of the real ones.
    PackageBuilder& setCount(int n);
    PackageBuilder& setPartCount(int p);
    PackageBuilder& setFirstEntries(const std::vector<int>& first);
    // Offset value number index of part's table, written as given.
    PackageBuilder& setOffset(int part, int index, uint32_t value);

    // The part files, part 0 first.
    std::vector<Bytes> buildParts() const;
    // Adds part 0 as name and part i > 0 as name + separator + i.
    void addTo(ArchiveBuilder& archive, const std::u16string& name,
               const std::u16string& separator) const;

    // A .lzma stream from liblzma's encoder with bytes 5-12 set to the size.
    static Bytes lzmaPack(const Bytes& data, int lc = 3, int lp = 0, int pb = 2);
    // liblzma's decode of such a stream; nothing when it reports an error.
    static std::optional<Bytes> lzmaUnpack(const Bytes& stream);

private:
    std::vector<Bytes> m_entries;
    std::vector<int> m_first{0};
    std::optional<int> m_count;
    std::optional<int> m_partCount;
    std::optional<std::vector<int>> m_firstOverride;
    struct OffsetPatch {
        int part;
        int index;
        uint32_t value;
    };
    std::vector<OffsetPatch> m_offsetPatches;
};

// Little-endian writers shared by the package, text and typed-array builders.
void appendU16(std::vector<uint8_t>& out, uint32_t value);
void appendU32(std::vector<uint8_t>& out, uint32_t value);
