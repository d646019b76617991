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

private:
    void closeDecoder();
};
