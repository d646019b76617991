/*
 * Collects named entries in call order and turns them into one archive image, which can also be
 * saved to disk. Encoding waits until build(), which leaves the entries as they are, so an archive
 * can be built, extended and built again.
 */
#include "tools/builders/ArchiveBuilder.h"

#include <filesystem>
#include <fstream>

#include "tools/builders/DataWriter.h"

ArchiveBuilder& ArchiveBuilder::add(const std::u16string& name, const std::vector<uint8_t>& data) {
    m_entries.push_back({name, data, false, 0, 0});
    return *this;
}

ArchiveBuilder& ArchiveBuilder::add(const std::u16string& name, const std::string& data) {
    return add(name, std::vector<uint8_t>(data.begin(), data.end()));
}

ArchiveBuilder& ArchiveBuilder::addRaw(const std::u16string& name, int32_t offset, int32_t size) {
    m_entries.push_back({name, {}, true, offset, size});
    return *this;
}

ArchiveBuilder& ArchiveBuilder::setCount(int count) {
    m_count = count;
    return *this;
}

std::vector<uint8_t> ArchiveBuilder::build() const {
    size_t indexSize = 2;
    // A record is a 2-byte name length, the encoded name and two 4-byte ints: one entry named "a"
    // gives 2 + 2 + 1 + 8 = 13, where its data starts.
    for (const Entry& e : m_entries) indexSize += 2 + DataWriter::modifiedUtf8(e.name).size() + 8;
    DataWriter out;
    out.writeShort(m_count.value_or(static_cast<int>(m_entries.size())));
    size_t offset = indexSize;
    for (const Entry& e : m_entries) {
        out.writeUTF(e.name);
        out.writeInt(e.raw ? e.offset : static_cast<int32_t>(offset));
        out.writeInt(e.raw ? e.size : static_cast<int32_t>(e.data.size()));
        // Raw entries hold no data and add 0 here, so the offsets after them stay right.
        offset += e.data.size();
    }
    for (const Entry& e : m_entries) out.writeBytes(e.data);
    return out.bytes();
}

bool ArchiveBuilder::writeTo(const std::string& hostPath) const {
    return writeHostFile(hostPath, build());
}

bool writeHostFile(const std::string& hostPath, const std::vector<uint8_t>& bytes) {
    std::error_code error;
    const std::filesystem::path path(hostPath);
    // A folder that cannot be made does not throw; the stream then fails to open and the result is
    // false.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream file(hostPath, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}
