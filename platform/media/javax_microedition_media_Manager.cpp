/*
 * Turns a stream into a player in three steps: copy out the available bytes, choose a kind, make
 * the matching player. A given type alone decides the kind; the data's first bytes are looked at
 * only when there is none. A raised exception or a missing buffer ends the work early with null,
 * while an unknown kind still yields a SoundPlayerNull.
 */
#include "platform/media/javax_microedition_media_Manager.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/media/MakePlayer.h"
#include "platform/media/SoundPlayerDirectShow.h"
#include "platform/media/SoundPlayerNull.h"
#include "platform/media/SoundPlayerOGG.h"
#include "platform/media/SoundPlayerWAVE.h"
#include "runtime/Array.h"
#include "runtime/PendingException.h"
#include "runtime/String.h"
#include "runtime/io/java_io_InputStream.h"

namespace {

enum class Kind { Wave, Ogg, DirectShow, None };

// The device's rule: a type matches a name it begins, case ignored, so a
// shortened type takes the first name it begins.
Kind kindOfType(String* type) {
    // The order matters for shortened types: "audio/" begins all four names and gives Wave,
    // "audio/m" gives DirectShow.
    if (type->equalsIgnoreCaseCString("audio/x-wav")) return Kind::Wave;
    if (type->equalsIgnoreCaseCString("audio/ogg")) return Kind::Ogg;
    if (type->equalsIgnoreCaseCString("audio/midi") || type->equalsIgnoreCaseCString("audio/amr")) {
        return Kind::DirectShow;
    }
    return Kind::None;
}

Kind kindOfMagic(const std::vector<int8_t>& data) {
    // memcmp below reads four bytes, so shorter data must leave here.
    if (data.size() < 4) return Kind::None;
    if (std::memcmp(data.data(), "RIFF", 4) == 0) return Kind::Wave;
    if (std::memcmp(data.data(), "OggS", 4) == 0) return Kind::Ogg;
    if (std::memcmp(data.data(), "MThd", 4) == 0) return Kind::DirectShow;
    return Kind::None;
}

Object* makeDirectShow(const std::vector<int8_t>& data, const char* type) {
    SoundPlayerDirectShow* player = media::makePlayer<SoundPlayerDirectShow>(
        data.data(), static_cast<int32_t>(data.size()), type);
    // The graph is opened on the finished player only; without room for the object there is
    // nothing to open.
    if (player != nullptr) player->openGraph();
    return player;
}

}  // namespace

Object* javax_microedition_media_Manager::createPlayer(java_io_InputStream* stream, String* type) {
    if (stream == nullptr) return nullptr;
    const int32_t available = stream->available();
    // Tested before the count is used, since the result of a call that raised means nothing.
    if (ObjectRuntime::pendingException() != nullptr) return nullptr;
    if (available <= 0) return media::makePlayer<SoundPlayerNull>();

    ByteArray* buffer = ObjectRuntime::newByteArray(available);
    if (buffer == nullptr || buffer->m_elements == nullptr) return nullptr;
    int32_t got = stream->read(buffer, 0, available);
    if (ObjectRuntime::pendingException() != nullptr) return nullptr;
    // A negative count would put the end of the range before its start. With 0 the data is empty:
    // a given type still picks its player, and without one kindOfMagic gives None.
    if (got < 0) got = 0;
    // The players are made after this, and making an object may move the
    // array's elements: the data is copied out first.
    const std::vector<int8_t> data(buffer->data(), buffer->data() + got);

    char* typeText = type != nullptr ? type->toCString() : nullptr;
    const Kind kind = type != nullptr ? kindOfType(type) : kindOfMagic(data);
    Object* player = nullptr;
    const int32_t length = static_cast<int32_t>(data.size());
    switch (kind) {
        case Kind::Wave:
            player = media::makePlayer<SoundPlayerWAVE>(data.data(), length);
            break;
        case Kind::Ogg:
            player = media::makePlayer<SoundPlayerOGG>(data.data(), length);
            break;
        case Kind::DirectShow:
            // Without a type only the "MThd" header leads here, hence the MIDI name as the
            // default.
            player = makeDirectShow(data, typeText != nullptr ? typeText : "audio/midi");
            break;
        case Kind::None:
            player = media::makePlayer<SoundPlayerNull>();
            break;
    }
    // Freed after the switch because makeDirectShow still reads the text; free accepts the null of
    // a missing type.
    std::free(typeText);
    return player;
}
