/*
 * Ogg data is decoded as a whole when the player is realized, by way of a temporary file, and from
 * then on plays as an ordinary wave buffer. The tests compare the decoded samples with a
 * reference, and make realize fail through a size bound, through broken data and through a file
 * that cannot be created. After a failure the player must be unrealized and hold no buffer or
 * file, so that realize can be tried again where the cause has gone. The player counter supplies
 * the number in the temporary file's name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/media/SoundPlayerOGG.h"
#include "runtime/String.h"
#include "tests/support/ManagedThreads.h"
#include "tests/support/MediaFixture.h"
#include "wince/DeviceFiles.h"
#include "wince/WaveOutDevice.h"

namespace {

using Player = javax_microedition_media_Player;

class OggPlayer : public MediaFixture {
protected:
    // The result is null if the factory chose another class. The Ogg data itself is not decoded
    // until realize.
    SoundPlayerOGG* make(const std::string& data) {
        testing::internal::CaptureStdout();
        auto* player = dynamic_cast<SoundPlayerOGG*>(create(data, "audio/ogg"));
        testing::internal::GetCapturedStdout();
        return player;
    }
};

// Signal-to-noise ratio of decoded against reference, in decibels.
double snr(const int16_t* decoded, const int16_t* reference, size_t n) {
    // Here n counts samples, not frames, so for stereo it is twice the number of frames. An error
    // of 1 on samples of 1000 gives a power ratio of 1000000, or 60 dB. An exact match would
    // divide by zero and is reported as 1000.
    double signal = 0;
    double noise = 0;
    for (size_t i = 0; i < n; ++i) {
        signal += static_cast<double>(reference[i]) * reference[i];
        const double d = static_cast<double>(decoded[i]) - reference[i];
        noise += d * d;
    }
    return noise == 0 ? 1000 : 10 * std::log10(signal / noise);
}

TEST_F(OggPlayer, DecodesLikeTheReferenceDecoderAndPlaysAsWave) {
    const std::string reference = media_test::fixture("tone.pcm");
    ASSERT_FALSE(reference.empty());
    SoundPlayerOGG* player = make(media_test::fixture("tone.ogg"));
    ASSERT_NE(player, nullptr);
    player->realize();
    ASSERT_EQ(player->getState(), Player::REALIZED);
    EXPECT_EQ(player->format.nChannels, 2);
    EXPECT_EQ(player->format.nSamplesPerSec, 44100u);
    EXPECT_EQ(player->format.nBlockAlign, 4);
    // Two channels of 2 bytes make a block of 4, so one second takes 44100 * 4 = 176400 bytes.
    EXPECT_EQ(player->format.nAvgBytesPerSec, 44100u * 4);
    EXPECT_EQ(player->getDuration(), media_test::expectedMicroseconds("tone.ogg"));
    // The lengths must agree before snr runs, since it reads as many samples from the decoded
    // buffer as the reference has.
    ASSERT_EQ(player->m_pcmDataLength, static_cast<int32_t>(reference.size()));
    EXPECT_GE(snr(reinterpret_cast<const int16_t*>(player->header.lpData),
                  reinterpret_cast<const int16_t*>(reference.data()), reference.size() / 2),
              60.0);
    String* type = player->getContentType();
    ASSERT_NE(type, nullptr);
    // The type describes the decoded data, so an Ogg player reports a wave type.
    EXPECT_TRUE(type->equalsCString("audio/x-wav"));
    // The temporary file went once the decoder had it.
    EXPECT_TRUE(media_test::tempFiles().empty());

    player->start();
    wince::ManualClock& clock = **m_clock;
    clock.advance(500);
    // The end of the sound is handled on another thread, so the state is waited for after the
    // clock has moved. A finished player falls back to PREFETCHED and not to REALIZED.
    EXPECT_TRUE(waitUntil([&] { return player->getState() == Player::PREFETCHED; }));
    player->close();
}

// A stream that decodes past the bound fails realize with a line; below it,
// the decoded block itself becomes the wave buffer.
TEST_F(OggPlayer, AStreamDecodingPastTheBoundFailsRealize) {
    const int64_t pcm = static_cast<int64_t>(media_test::fixture("tone.pcm").size());
    SoundPlayerOGG* player = make(media_test::fixture("tone.ogg"));
    // The limit is one byte below the decoded size here and exactly that size further down, which
    // shows that a stream may fill the bound but not pass it.
    player->decodedLimit = pcm - 1;
    testing::internal::CaptureStdout();
    player->realize();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("decodes to more than " + std::to_string(pcm - 1) + " bytes"),
              std::string::npos)
        << log;
    EXPECT_EQ(player->getState(), Player::UNREALIZED);
    // No partly decoded block may remain, since the same player is realized again below.
    EXPECT_EQ(player->header.lpData, nullptr);
    player->decodedLimit = pcm;
    player->realize();
    EXPECT_EQ(player->getState(), Player::REALIZED);
    EXPECT_EQ(player->m_pcmDataLength, pcm);
    player->close();
}

TEST_F(OggPlayer, TheCountNumbersTheFilesAndCloseLowersIt) {
    const int32_t before = SoundPlayerOGG::playerCount();
    SoundPlayerOGG* a = make(media_test::fixture("tone.ogg"));
    SoundPlayerOGG* b = make(media_test::fixture("tone.ogg"));
    EXPECT_EQ(SoundPlayerOGG::playerCount(), before + 2);
    a->close();
    // The second close must not lower the count again, or it would no longer account for player b,
    // which is still open.
    a->close();
    EXPECT_EQ(SoundPlayerOGG::playerCount(), before + 1);
    b->realize();
    EXPECT_EQ(b->getState(), Player::REALIZED);
    b->close();
    EXPECT_EQ(SoundPlayerOGG::playerCount(), before);
}

TEST_F(OggPlayer, DataThatIsNotVorbisStaysUnrealizedAndLeavesNoFile) {
    std::string broken = media_test::fixture("tone.ogg");
    // The first 200 bytes still begin like an Ogg file but break off early, so this fails deeper
    // in the decoder than the text that has nothing but the magic.
    broken.resize(200);
    for (const std::string& data : {std::string("OggS and nothing"), broken}) {
        SoundPlayerOGG* player = make(data);
        testing::internal::CaptureStdout();
        player->realize();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(player->getState(), Player::UNREALIZED);
        // The name is cleared along with the file, so close finds nothing left to delete.
        EXPECT_EQ(player->tempFileName, nullptr);
        EXPECT_TRUE(media_test::tempFiles().empty());
        player->close();
    }
}

TEST_F(OggPlayer, ATemporaryFileThatCannotBeWrittenFailsRealize) {
    SoundPlayerOGG* player = make(media_test::fixture("tone.ogg"));
    // A folder where the file should go: creating the file fails.
    const std::string name = "\\temp\\sound" + std::to_string(SoundPlayerOGG::playerCount()) + ".ogg";
    // The count is used without adding 1 because making the player has already raised it. The
    // folder can be created this late because the file is not written before realize.
    const std::string host = wince::DeviceFiles::hostPath(name.c_str());
    ASSERT_EQ(mkdir(host.c_str(), 0700), 0);
    testing::internal::CaptureStdout();
    player->realize();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("cannot create"), std::string::npos) << log;
    EXPECT_EQ(player->getState(), Player::UNREALIZED);
    // With the folder gone the same name can be used, so the retry succeeds on the same player and
    // data.
    rmdir(host.c_str());
    player->realize();  // it can be tried again
    EXPECT_EQ(player->getState(), Player::REALIZED);
    player->close();
}

}  // namespace
