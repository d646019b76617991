/*
 * Parses the literal pool from memory into native strings. Reading stops at the first string that
 * fails, and m_problem then names it by its zero-based position.
 */
#include "platform/storage/StringPool.h"

#include "platform/storage/BigEndianReader.h"

StringPool StringPool::parse(const uint8_t* data, size_t size) {
    StringPool pool;
    BigEndianReader reader(data, size);
    if (!reader.readInt(pool.m_count)) {
        pool.m_problem = "no string count";
        return pool;
    }
    if (pool.m_count < 0) {
        pool.m_problem = "negative string count " + std::to_string(pool.m_count);
        return pool;
    }
    for (int32_t i = 0; i < pool.m_count; ++i) {
        std::u16string text;
        const BigEndianReader::Status status = reader.readUTF(text);
        if (status != BigEndianReader::Status::ok) {
            // If the third of five strings is cut short, the text reads "pool ends in string 2 of
            // 5" and two strings are kept.
            pool.m_problem =
                (status == BigEndianReader::Status::badEncoding ? "bad encoding in string "
                                                                : "pool ends in string ") +
                std::to_string(i) + " of " + std::to_string(pool.m_count);
            break;
        }
        pool.m_strings.push_back(std::move(text));
    }
    return pool;
}
