/*
 * Loads the archive's entry table through a BigEndianReader and looks names up in it. Reading does
 * not throw away a damaged table: it records a problem text, keeps what it has and marks each
 * entry usable or not. The lookup relies on that mark and on the sizes already cut to the file.
 */
#include "platform/storage/ArchiveIndex.h"

#include "platform/storage/BigEndianReader.h"

ArchiveIndex ArchiveIndex::read(BigEndianReader& reader, int64_t fileLength) {
    ArchiveIndex index;
    int16_t count;
    if (!reader.readShort(count)) {
        index.m_problem = "no entry count";
        return index;
    }
    if (count < 0) {
        index.m_problem = "negative entry count " + std::to_string(count);
        return index;
    }
    // Set before the loop and not lowered when it stops early, so it can exceed m_entries.size().
    index.m_count = count;
    index.m_entries.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        Entry entry{};
        const BigEndianReader::Status status = reader.readUTF(entry.name);
        if (status != BigEndianReader::Status::ok || !reader.readInt(entry.offset) ||
            !reader.readInt(entry.size)) {
            // Replaces any earlier problem, while the two milder ones below keep the first text.
            index.m_problem =
                (status == BigEndianReader::Status::badEncoding ? "bad name encoding in entry "
                                                                : "index ends in entry ") +
                std::to_string(i) + " of " + std::to_string(count);
            break;
        }
        // An offset equal to fileLength passes; the cut below then leaves size 0.
        entry.usable = entry.offset >= 0 && entry.size >= 0 && entry.offset <= fileLength;
        if (!entry.usable && index.m_problem.empty()) {
            index.m_problem = "entry " + std::to_string(i) + " lies outside the file";
        }
        // An entry that runs past the end (an owner's archive may hold one)
        // ends with the file, so that no read goes beyond it.
        if (entry.usable && static_cast<int64_t>(entry.offset) + entry.size > fileLength) {
            // In a file of 1000 bytes, offset 900 with size 300 sums to 1200 and the size becomes
            // 100. The sum is 64-bit because two large 32-bit values could overflow.
            entry.size = static_cast<int32_t>(fileLength - entry.offset);
            if (index.m_problem.empty()) {
                index.m_problem = "entry " + std::to_string(i) + " runs past the end of the file";
            }
        }
        // Unusable entries are stored too, so positions here match the order in the file.
        index.m_entries.push_back(std::move(entry));
    }
    return index;
}

int ArchiveIndex::find(const char16_t* name, size_t length) const {
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries[i];
        if (entry.usable && matches(entry.name.data(), entry.name.size(), name, length)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
