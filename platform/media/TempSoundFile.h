// The temporary sound files "\temp\sound%d.%s" of the Ogg and DirectShow
// players. "\temp" is the run's private folder.
#pragma once

#include <cstdint>
#include <cstdio>

namespace media {

// The device path for number and extension, in a new C-heap string (the
// buffer holds any number); null when there is no room.
char* tempSoundFileName(int32_t number, const char* extension);
// Writes length bytes of data to a new file of that name: the name (C heap),
// or null after a log line when the file cannot be written.
char* writeTempSoundFile(int32_t number, const char* extension, const uint8_t* data,
                         int32_t length);
// The file opened for reading; null after a log line.
FILE* openTempSoundFile(const char* name);
void deleteTempSoundFile(const char* name);

}  // namespace media
