// The sound bank end to end: a sound package of 41 short WAVEs (one empty,
// one damaged) and its content-type table in the archive, loaded at the
// first load; requests then reach the virtual wave-out device through the
// sound thread.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "game/render/QXLibPlayer.h"
#include "game/shell/LiteralIds.h"
#include "game/shell/cGame.h"
#include "platform/media/SoundPlayerWAVE.h"
#include "runtime/Array.h"
#include "tests/support/MediaFixture.h"
#include "tests/support/PackageFixture.h"
#include "tests/support/RecordingPlayer.h"
#include "tests/support/RuntimeChecks.h"
#include "wince/WaveOutDevice.h"

namespace {

constexpr int kEmpty = 15;
constexpr int kDamaged = 16;

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Sound n: 8 kHz mono 16-bit, 40 + 4n frames, so that every one differs.
std::string sound(int n) { return media_test::wave(8000, 1, 16, 40 + 4 * n); }

// What the device hands on to be heard.
class RecordingSink : public wince::AudioSink {
public:
    struct Queued {
        int voice;
        std::string pcm;
        uint32_t loops;
    };
    int openVoice(const WAVEFORMATEX&) override {
        std::lock_guard lock(m_mutex);
        return m_voices++;
    }
    void closeVoice(int) override {}
    void queue(int voice, const void* data, uint32_t bytes, uint32_t loops) override {
        std::lock_guard lock(m_mutex);
        m_queued.push_back({voice, std::string(static_cast<const char*>(data), bytes), loops});
    }
    void flush(int) override {}
    void setPaused(int, bool) override {}
    void setVolume(int, uint32_t) override {}
    void setRate(int, uint32_t) override {}
    std::vector<Queued> queued() {
        std::lock_guard lock(m_mutex);
        return m_queued;
    }

private:
    std::mutex m_mutex;
    int m_voices = 0;
    std::vector<Queued> m_queued;
};

class SoundBank : public SoundFixture {
protected:
    void SetUp() override {
        wince::WaveOutDevice::instance().resetControls();
        wince::WaveOutDevice::instance().setSink(&m_sink);
        PackageBuilder package;
        for (int n = 0; n < cGame::kSoundBankSize; ++n) {
            if (n == kEmpty) {
                package.addEmpty();
            } else if (n == kDamaged) {
                package.add(1, bytesOf(sound(n).substr(0, 30)));  // cut inside its header
            } else {
                package.add(1, bytesOf(sound(n)));
            }
        }
        // Each entry's type picks its content type from the table: the
        // WAVEs are of type 1, after a type no entry has.
        ArchiveBuilder archive;
        Bytes types;
        types.push_back(2);
        for (const std::string type : {"audio/midi", "audio/x-wav"}) {
            types.push_back(static_cast<uint8_t>(type.size()));
            for (char c : type) types.push_back(static_cast<uint8_t>(c));
        }
        archive.add(PackageFixture::packageName(LiteralId::kSoundTypes), types);
        package.addTo(archive, PackageFixture::packageName(LiteralId::kSoundPackage), u"_");
        startSound(archive);
        testing::internal::CaptureStdout();
        game = makeDirectGame();
        testing::internal::GetCapturedStdout();
        ASSERT_NE(game, nullptr);
        cGameStatics().soundEnabled = 1;
        cGameStatics().currentState = cGame::STATE_MAIN_MENU;
    }
    void TearDown() override {
        SoundFixture::TearDown();
        wince::WaveOutDevice::instance().setSink(nullptr);
        wince::WaveOutDevice::instance().resetControls();
    }
    // One pass of the sound thread (the clock moves to its wake and the test
    // waits until it sleeps again); true when the device then holds n
    // buffers.
    bool soundThreadHands(size_t n) { return stepFrame() && m_sink.queued().size() >= n; }

    RecordingSink m_sink;
    cGame* game = nullptr;
};

TEST_F(SoundBank, LoadsOnceAndPlaysTheWavePcmOnTheDevice) {
    const std::string log = logOf([] { cGame::loadSoundBank(); });
    EXPECT_NE(log.find("sound 16 (type 1) could not be prepared"), std::string::npos) << log;
    ASSERT_TRUE(waitForGameThreadSleeping());
    QXLibPlayer_Statics& s = QXLibPlayerStatics();
    EXPECT_EQ(s.soundCount, 41);
    for (int n = 0; n < cGame::kSoundBankSize; ++n) {
        SCOPED_TRACE(n);
        const bool absent = n == kEmpty || n == kDamaged;
        EXPECT_EQ(QXLibPlayer::sndGetState(n), absent ? -1 : 300);
        EXPECT_EQ(Array::loadReference(s.soundData, n), nullptr);
    }
    // A second load changes nothing: one sound thread, the same bank.
    Object* bank = s.soundPlayer;
    Object* first = Array::loadReference(s.soundPlayer, 0);
    const int threads = threadCount();
    const std::string again = logOf([] { cGame::loadSoundBank(); });
    EXPECT_NE(again.find("already loaded; ignored"), std::string::npos) << again;
    EXPECT_EQ(threadCount(), threads);
    EXPECT_EQ(s.soundPlayer, bank);
    EXPECT_EQ(s.soundPlayer->m_length, 41);
    EXPECT_EQ(Array::loadReference(s.soundPlayer, 0), first);
    EXPECT_TRUE(m_sink.queued().empty());

    // The effect's PCM goes to the device once.
    game->playSoundEffect(cGame::SOUND_MENU_SELECT);
    ASSERT_TRUE(soundThreadHands(1));
    std::vector<RecordingSink::Queued> queued = m_sink.queued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].pcm, sound(cGame::SOUND_MENU_SELECT).substr(44));
    EXPECT_EQ(queued[0].loops, 1u);
    EXPECT_EQ(QXLibPlayer::sndGetChannel(1), 1);

    // Music is given the endless loop count, which a WAVE player takes at
    // its next realize.
    game->requestSound(cGame::MUSIC_MENU);
    ASSERT_TRUE(soundThreadHands(2));
    queued = m_sink.queued();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[1].pcm, sound(cGame::MUSIC_MENU).substr(44));
    auto* music = static_cast<SoundPlayerWAVE*>(Array::loadReference(s.soundPlayer, cGame::MUSIC_MENU));
    EXPECT_EQ(music->loopCount, 0x7FFFFFFF);
    EXPECT_EQ(cGameStatics().currentMusic, cGame::MUSIC_MENU);

    // The empty and the damaged sound play nothing.
    game->playSoundEffect(kEmpty);
    game->requestSound(kDamaged);
    ASSERT_TRUE(stepFrame());
    EXPECT_EQ(m_sink.queued().size(), 2u);
}

}  // namespace
