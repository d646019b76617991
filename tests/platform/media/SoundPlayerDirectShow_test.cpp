#include <gtest/gtest.h>

#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/media/MakePlayer.h"
#include "platform/media/SoundPlayerDirectShow.h"
#include "platform/media/TempSoundFile.h"
#include "runtime/String.h"
#include "tests/support/ManagedThreads.h"
#include "tests/support/MediaFixture.h"
#include "wince/DeviceFiles.h"
#include "wince/DirectShowDevice.h"

namespace {

using Player = javax_microedition_media_Player;
using Step = wince::DirectShowDevice::Step;

class DirectShowPlayer : public MediaFixture {
protected:
    // Builds the player and, unless told otherwise, opens its graph while the console is captured.
    // The result goes to m_opened and the printed text to m_output, which both describe the latest
    // call. With open set to false, m_opened keeps its earlier value.
    SoundPlayerDirectShow* make(const std::string& data, const char* type, bool open = true) {
        testing::internal::CaptureStdout();
        auto* player = media::makePlayer<SoundPlayerDirectShow>(
            reinterpret_cast<const int8_t*>(data.data()), static_cast<int32_t>(data.size()), type);
        if (open) m_opened = player->openGraph();
        m_output = testing::internal::GetCapturedStdout();
        return player;
    }
    int32_t m_opened = 0;
    std::string m_output;
};

TEST_F(DirectShowPlayer, TheCounterAndTheTypeNameTheTemporaryFile) {
    struct Case {
        const char* type;
        const char* extension;
    };
    // Other tests in the same process raise the counter too, so the expected numbers start from
    // its present value and not from 1.
    const int32_t first = SoundPlayerDirectShow::playerCount() + 1;
    int32_t n = first;
    for (const Case& c : {Case{"audio/midi", "mid"}, Case{"audio/AMR", "amr"}, Case{"audio/x-wav", "wav"},
                          Case{"audio/mpeg", "mp3"}, Case{"audio/aac", "aac"}, Case{"midi", "mid"},
                          Case{"audio/ogg", "NULL"}, Case{"", "NULL"}}) {
        SCOPED_TRACE(c.type);
        SoundPlayerDirectShow* player = make("data", c.type, false);
        const std::string name = "\\temp\\sound" + std::to_string(n++) + "." + c.extension;
        EXPECT_STREQ(player->path, name.c_str());
        EXPECT_EQ(std::u16string(player->widePath), std::u16string(name.begin(), name.end()));
        // The file is there although the graph was not opened: it is written when the player is
        // made.
        EXPECT_EQ(media_test::tempFiles().size(), 1u);
        String* type = player->getContentType();
        // The content type is returned just as it was given, so "audio/AMR" keeps its capitals
        // even though the extension is in small letters.
        EXPECT_TRUE(type->equalsCString(c.type) && type->length() == static_cast<int32_t>(strlen(c.type)));
        player->close();
        EXPECT_TRUE(media_test::tempFiles().empty());  // deleted at close
        // A second close must change nothing; the counter check after the loop would notice an
        // extra step.
        player->close();
    }
    EXPECT_EQ(SoundPlayerDirectShow::playerCount(), n - 1);  // never lowered
    // Any number fits the name.
    char* longest = media::tempSoundFileName(INT32_MIN, "NULL");
    // The smallest int32_t has the longest decimal form, 11 characters with its sign, so it tests
    // the space set aside for the number.
    EXPECT_STREQ(longest, "\\temp\\sound-2147483648.NULL");
    // The name is handed over to the caller, who releases it with free.
    free(longest);
}

TEST_F(DirectShowPlayer, EveryFailureOfOpeningTheGraphIsReported) {
    struct Case {
        Step step;
        const char* text;
    };
    const Case cases[] = {
        {Step::CoInitialize, "ERROR - Could not initialize COM library.\n"},
        {Step::CreateInstance, "ERROR - Could not create the Filter Graph Manager.\n"},
        {Step::QueryMediaControl,
         "ERROR - Could not retrieve pointer to IMediaControl interface.\n"},
        {Step::QueryMediaEvent, "ERROR - Could not retrieve pointer to IMediaEvent interface.\n"},
        {Step::QueryMediaSeeking,
         "ERROR - Could not retrieve pointer to IMediaSeeking interface.\n"},
        {Step::QueryBasicAudio, "ERROR - Could not retrieve pointer to IBasicAudio interface.\n"},
        {Step::RenderFile,
         "ERROR - Could not construct a filter graph that will play the specified file.\n"},
        {Step::RenderMemory,
         "ERROR - Could not construct a filter graph that will play the specified file.\n"},
    };
    // Each failed opening must bring COM back to this count, whether the failure came before or
    // after COM was initialized.
    const int com = wince::DirectShowDevice::comInitializations();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The failure has to be armed first, because make opens the graph itself.
        wince::DirectShowDevice::failNext(c.step);
        SoundPlayerDirectShow* player = make(media_test::fixture("speech.amr"), "audio/amr");
        EXPECT_EQ(m_opened, 0);
        EXPECT_NE(m_output.find(c.text), std::string::npos) << m_output;
        // Nothing is called through an interface the graph did not give.
        testing::internal::CaptureStdout();
        player->setLoopCount(3);
        player->start();
        player->setLevel(50);
        player->stop();
        player->close();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(player->getState(), 0);
        // A graph that was created before a later step failed must be released as well.
        EXPECT_EQ(wince::DirectShowDevice::liveGraphs(), 0);
        EXPECT_EQ(wince::DirectShowDevice::comInitializations(), com);
    }
    // Data no filter renders fails the last step on its own.
    make("MThd and nothing", "audio/midi")->close();
    EXPECT_EQ(m_opened, 0);
    EXPECT_NE(m_output.find("will play the specified file"), std::string::npos);

    // So does a file that could not be written.
    const std::string name = "\\temp\\sound" + std::to_string(SoundPlayerDirectShow::playerCount() + 1) + ".mid";
    // The player writes its file as soon as it is made, so the name is worked out beforehand from
    // the next counter value, and a folder is put in its place to make creating the file fail.
    const std::string host = wince::DeviceFiles::hostPath(name.c_str());
    ASSERT_EQ(mkdir(host.c_str(), 0700), 0);
    SoundPlayerDirectShow* unwritten = make(media_test::fixture("type0.mid"), "audio/midi");
    EXPECT_EQ(m_opened, 0);
    EXPECT_NE(m_output.find("cannot create"), std::string::npos) << m_output;
    // The path is set even when writing failed, and close must cope with a file that is not there.
    EXPECT_STREQ(unwritten->path, name.c_str());
    unwritten->close();
    rmdir(host.c_str());

    // A closed player calls nothing of its released graph.
    SoundPlayerDirectShow* closed = make(media_test::fixture("speech.amr"), "audio/amr");
    closed->close();
    testing::internal::CaptureStdout();
    closed->start();
    closed->setLoopCount(2);
    // With the graph released there is no position to set, so the answer is -1.
    EXPECT_EQ(closed->setMediaTime(0), -1);
    closed->setMute(true);
    testing::internal::GetCapturedStdout();
    closed->close();
    EXPECT_EQ(closed->getState(), 0);
}

TEST_F(DirectShowPlayer, DurationsComeFromTheRenderedFile) {
    for (const char* name : {"type0.mid", "type1.mid", "speech.amr"}) {
        SCOPED_TRACE(name);
        SoundPlayerDirectShow* player = make(media_test::fixture(name), strstr(name, "amr") ? "audio/amr" : "audio/midi");
        ASSERT_EQ(m_opened, 1) << m_output;
        EXPECT_EQ(player->getDuration(), 0);  // before realize
        player->realize();
        // The expected length is in microseconds, and times 10 it becomes units of 100
        // nanoseconds. The tolerance of 100000 units is 10 milliseconds.
        EXPECT_NEAR(player->getDuration(), media_test::expectedMicroseconds(name) * 10, 100000);
        player->close();
    }
}

TEST_F(DirectShowPlayer, AFinishedSoundReadsAsClosedAndRestartsFromTheBeginning) {
    SoundPlayerDirectShow* player = make(media_test::fixture("speech.amr"), "audio/amr");
    ASSERT_EQ(m_opened, 1);
    // Opening the graph does not realize the player, and getState reports anything below REALIZED
    // as 0.
    EXPECT_EQ(player->getState(), 0);  // below REALIZED
    player->start();
    EXPECT_EQ(player->getState(), Player::STARTED);
    advance(200);
    // 200 milliseconds are 2000000 units of 100 nanoseconds.
    EXPECT_EQ(player->getMediaTime(), 2000000);
    advance(300);
    // After 500 milliseconds in all the clip is over. The state reads 0 without any call to stop,
    // and the position stays at the end until the next start rewinds it.
    EXPECT_EQ(player->getState(), 0);
    EXPECT_EQ(player->getMediaTime(), player->getDuration());
    player->start();
    EXPECT_EQ(player->getMediaTime(), 0);
    EXPECT_EQ(player->getState(), Player::STARTED);
    player->stop();
    // The state field keeps STOPPED while getState shows 0, so the two must not be used for each
    // other. A stopped player can be started again without another realize.
    EXPECT_EQ(player->state.load(), SoundPlayerDirectShow::STOPPED);
    EXPECT_EQ(player->getState(), 0);
    player->start();
    EXPECT_EQ(player->getState(), Player::STARTED);
    player->close();
}

TEST_F(DirectShowPlayer, TheLoopThreadRewindsUntilTheCountIsPlayed) {
    SoundPlayerDirectShow* player = make(media_test::fixture("speech.amr"), "audio/amr");
    player->setLoopCount(1);
    // A single play needs no rewinding, so no thread is made for it.
    EXPECT_EQ(player->loop, nullptr);
    player->setLoopCount(3);
    ASSERT_NE(player->loop, nullptr);
    EXPECT_NE(player->loopThreadId, 0u);
    // Setting a loop count also realizes the player, although realize was not called here.
    EXPECT_EQ(player->state.load(), Player::REALIZED);
    player->start();
    for (int play = 1; play <= 3; ++play) {
        SCOPED_TRACE(play);
        // Each play takes 500 milliseconds of the manual clock. The thread notices the end in its
        // own time, so the test must see the rewind before it advances again, or a play could be
        // missed.
        advance(500);
        if (play < 3) {
            // The thread rewinds and runs the graph again.
            EXPECT_TRUE(waitUntil([&] { return player->getMediaTime() == 0; }));
            EXPECT_EQ(player->getState(), Player::STARTED);
        }
    }
    // After the third play the thread ends by itself, but the loop object stays until close, which
    // is why it can still be read here.
    EXPECT_TRUE(waitUntil([&] { return player->loop->running.load() == 0; }));
    EXPECT_EQ(player->getState(), 0);
    player->close();
}

TEST_F(DirectShowPlayer, StopEndsAnEndlessLoopThread) {
    SoundPlayerDirectShow* player = make(media_test::fixture("speech.amr"), "audio/amr");
    player->setLoopCount(-1);
    ASSERT_NE(player->loop, nullptr);
    // A count of -1 is stored as the constant for endless looping, so such a thread does not end
    // by running out of plays.
    EXPECT_EQ(player->loop->loops, SoundPlayerDirectShow::kEndlessLoops);
    player->start();
    advance(100);
    player->stop();
    // By the time stop returns, the thread has ended and its record and handle are cleared. The
    // loop count goes with them, so it is set again below before the next start.
    EXPECT_EQ(player->loop, nullptr);
    EXPECT_EQ(player->loopThreadHandle, nullptr);
    player->setLoopCount(-1);
    player->start();
    player->close();  // joins it as well
    EXPECT_EQ(player->loop, nullptr);
}

// A level becomes 2000 * log10(level / 100), in hundredths of a decibel: 50 gives -602 and 10
// gives -2000. Level 0 has no logarithm and is set to -10000, the bottom of the range. Levels are
// first limited to 0 through 100, so 150 acts as 100 and gives 0.
TEST_F(DirectShowPlayer, VolumeLevelsMapToHundredthsOfADecibel) {
    SoundPlayerDirectShow* player = make(media_test::fixture("speech.amr"), "audio/amr");
    EXPECT_EQ(player->setLevel(50), -1);  // below REALIZED
    player->realize();
    EXPECT_EQ(player->getLevel(), 100);
    struct Case {
        int32_t level;
        long volume;
        int32_t readBack;
    };
    int32_t previous = 100;
    for (const Case& c : {Case{50, -602, 50}, Case{10, -2000, 10}, Case{1, -4000, 1},
                          Case{0, -10000, 0}, Case{150, 0, 100}, Case{-3, -10000, 0}}) {
        SCOPED_TRACE(c.level);
        // setLevel returns the level it replaces: the first call gives 100, the next one 50. After
        // 150 the replaced level is the limited 100.
        EXPECT_EQ(player->setLevel(c.level), previous);
        // The starting value 1 is not a legal volume, so a call that stored nothing would be
        // noticed.
        long volume = 1;
        player->audio->get_Volume(&volume);
        EXPECT_EQ(volume, c.volume);
        EXPECT_EQ(player->getLevel(), c.readBack);
        previous = std::clamp(c.level, 0, 100);
    }
    player->setLevel(80);
    player->setMute(true);
    EXPECT_TRUE(player->isMuted());
    player->setMute(false);
    EXPECT_FALSE(player->isMuted());
    // Muting must not lose the level: 80 is back once the sound is on again.
    EXPECT_EQ(player->getLevel(), 80);
    player->close();
}

}  // namespace
