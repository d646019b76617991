// What the three save-record sources share: the store names, the largest
// map a record may place a unit on, and the bounds of a record image.
#pragma once

#include <cstdint>
#include <string>

class ByteArray;
class ObjectArray;
class String;
class cGame;
class cGame_Unit;

// The store name as text for the log.
std::string g_SaveStoreName(String* name);

namespace SaveLayout {

inline constexpr int32_t kRecordSize = 2048;
// The collision grid's size: no level is larger.
inline constexpr int32_t kMaxMapColumns = 72;
inline constexpr int32_t kMaxMapRows = 50;
inline constexpr int32_t kLevelCount = 4;

// A record read from the store name into the whole buffer; false (after a
// line when it is too short) for a missing or short record.
bool copyRecord(String* name, ByteArray* data, ByteArray* buffer);

// The permanent (temporary = false) or temporary store name of level l;
// null after a report when the table or the entry is missing.
String* levelStoreName(bool temporary, int32_t level);

// The number of actions of a unit type's animation table; 0 when the type
// or the table is missing.
int32_t animationActionCount(int32_t type);

// A cursor over the save buffer that never passes its end: a write beyond
// it is dropped, a read gives 0. It keeps the array, not its
// elements, so it stays valid across calls that allocate (and may move the
// elements).
class BufferCursor {
public:
    BufferCursor(ByteArray* buffer, int32_t at) : m_buffer(buffer), m_at(at) {}
    void put(int32_t value) {
        if (int8_t* bytes = at(m_at)) *bytes = static_cast<int8_t>(value);
        ++m_at;
    }
    void putFlag(bool value) { put(value ? 1 : 0); }
    int32_t get() {  // sign-extended
        const int8_t* bytes = at(m_at++);
        return bytes != nullptr ? *bytes : 0;
    }
    int32_t at() const { return m_at; }
    void seek(int32_t at) { m_at = at; }

private:
    int8_t* at(int32_t i);

    ByteArray* m_buffer;
    int32_t m_at;
};

// A unit's seven stored bytes, as the level state and the progress record
// both keep them: type, cell x, cell y, direction, action, queued action, hp.
void putUnit(BufferCursor& out, cGame_Unit* u);

}  // namespace SaveLayout
