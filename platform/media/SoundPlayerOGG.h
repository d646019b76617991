// A WAVE player whose reading decodes Ogg Vorbis: the data goes to a
// temporary file that the integer Vorbis decoder reads whole at realize; the
// PCM then plays exactly as a WAVE file's would.
#pragma once

#include <tremor/ivorbisfile.h>

#include <cstdint>

#include "platform/media/SoundPlayerWAVE.h"

class SoundPlayerOGG : public SoundPlayerWAVE {
public:
    static constexpr int kReadSize = 4096;
    // The most PCM one stream may decode to (twelve minutes of 44.1 kHz
    // stereo); a longer or damaged stream fails realize.
    static constexpr int64_t kMaxDecodedBytes = int64_t{128} << 20;
    static_assert(kMaxDecodedBytes <= INT32_MAX, "the PCM length is 32-bit");

    SoundPlayerOGG(const int8_t* data, int32_t length);

    // Writes the temporary file and opens the decoder on it; the file is
    // deleted as soon as the decoder holds it open. out is not written.
    bool readSoundFileHeader(uint8_t* out) override;
    bool readSoundFileFormat() override;
    int32_t readSoundFilePcmData(char** out) override;

    void close() override;

    // The process-wide count of Ogg players: raised by each constructor,
    // lowered by each close; it numbers the temporary files.
    static int32_t playerCount();

    vorbis_info vorbisInfo;
    OggVorbis_File decoderState;
    char* tempFileName;
    uint8_t decoderOpen;
    // kMaxDecodedBytes; a test lowers it to reach it with a short stream.
    int64_t decodedLimit;

private:
    void closeDecoder();
};
