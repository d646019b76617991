// Makes a player for a block of sound data. The class has no objects.
#pragma once

#include "runtime/ClassTable.h"

class Object;
class String;
class java_io_InputStream;

class javax_microedition_media_Manager {
public:
    static constexpr uint16_t kClassId = ClassId::javax_microedition_media_Manager;

    // Reads what the stream has available and chooses the player by type
    // (ignoring case; "audio/x-wav", "audio/ogg", "audio/midi", "audio/amr")
    // or, without a type, by the first four bytes ("RIFF", "OggS", "MThd").
    // Anything else, and an empty stream, gives a null player; a null stream
    // (or no room for the player) gives null. The player is UNREALIZED.
    static Object* createPlayer(java_io_InputStream* stream, String* type);
};
