/*
 * An Ogg player is started with SDL's disk driver as the output device, so what would be heard is
 * written to a raw file instead. The test polls that file until it holds the whole sound, lines it
 * up with a reference decode at the first frame that is not silent, and compares the two by
 * signal-to-noise ratio. The driver variables must be set before SDL audio starts, because SDL
 * reads them when it opens the device.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/media/SoundPlayerOGG.h"
#include "tests/support/MediaFixture.h"
#include "wince/sdl/SdlAudio.h"

namespace {

// Steps over whole frames of 4 bytes, two channels of 16 bits, so the offset stays aligned to a
// frame. Data that is all silence gives an offset at its end.
size_t firstSoundingFrame(const std::string& pcm) {
    size_t at = 0;
    while (at + 4 <= pcm.size() && std::memcmp(pcm.data() + at, "\0\0\0\0", 4) == 0) at += 4;
    return at;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class SdlAudioOutput : public MediaFixture {};

TEST_F(SdlAudioOutput, AnOggPlayerSoundsAsTheReferenceDecode) {
    char pattern[] = "/tmp/ironfall-sdl-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string file = std::string(pattern) + "/out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    ASSERT_TRUE(wince::g_SdlAudioStart());

    const std::string reference = media_test::fixture("tone.pcm");
    testing::internal::CaptureStdout();
    auto* player = dynamic_cast<SoundPlayerOGG*>(create(media_test::fixture("tone.ogg"), nullptr));
    testing::internal::GetCapturedStdout();
    ASSERT_NE(player, nullptr);
    player->start();
    ASSERT_EQ(player->getState(), javax_microedition_media_Player::STARTED);
    // SDL plays the buffer in real time; the device clock may stand still.
    const size_t lead = firstSoundingFrame(reference);
    std::string out;
    const auto begin = std::chrono::steady_clock::now();
    // The wait ends when the file holds the sound from its first audible frame to the end of the
    // reference, or after ten seconds. With 400 bytes of silence in the output, a lead of 40 and a
    // reference of 1000, it needs 400 + 1000 - 40 = 1360 bytes.
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        out = readFile(file);
    } while (firstSoundingFrame(out) + reference.size() - lead > out.size() &&
             std::chrono::steady_clock::now() - begin < std::chrono::seconds(10));
    player->close();
    wince::g_SdlAudioStop();
    unlink(file.c_str());
    rmdir(pattern);

    // Taking off the reference's own leading silence makes both sequences begin at the same frame.
    const size_t start = firstSoundingFrame(out) - lead;
    ASSERT_GE(out.size(), start + reference.size());
    const auto* played = reinterpret_cast<const int16_t*>(out.data() + start);
    const auto* expected = reinterpret_cast<const int16_t*>(reference.data());
    double signal = 0;
    double noise = 0;
    for (size_t i = 0; i < reference.size() / 2; ++i) {
        signal += static_cast<double>(expected[i]) * expected[i];
        noise += (static_cast<double>(played[i]) - expected[i]) * (static_cast<double>(played[i]) - expected[i]);
    }
    // At 60 dB the error has a millionth of the signal's power. The value 1000 stands for an exact
    // match and avoids dividing by zero.
    EXPECT_GE(noise == 0 ? 1000 : 10 * std::log10(signal / noise), 60.0);
}

}  // namespace
