// The whole boot on the sample data: WinMain in this process on the headless
// device and the manual clock, from the boot splash through the first load
// and the 10-second splash to the main menu; the splashes as the committed
// golden frames.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game/shell/cGame.h"
#include "tests/support/GameSessionFixture.h"
#include "tests/support/GoldenFrame.h"
#include "tools/make_sample_data.h"

namespace {

class Boot : public GameSessionFixture {
protected:
    bool boot() {
        SampleDataOptions options;
        options.toneMilliseconds = 0;
        return startGame(buildSampleArchive(options));
    }
};

TEST_F(Boot, BootSplashThenSplashThenMainMenuWithOneSoundThread) {
    ASSERT_TRUE(boot());
    // The first frame draws the boot splash and goes on to the first load,
    // which requests the splash.
    // The state changes inside that frame, before it is presented: wait for
    // the present too, which a slow frame (a loaded machine, sanitizers) can
    // leave for a later step.
    ASSERT_TRUE(session().runUntil(
        [this] {
            return cGameStatics().currentState != cGame::STATE_BOOT_SPLASH && session().frame().serial >= 1;
        },
        1000));
    expectGolden(session().frame(), "boot_splash.png");
    ASSERT_TRUE(session().runUntil([] { return cGameStatics().currentState == cGame::STATE_SPLASH; }, 1000));
    // Main thread, game thread and one sound thread.
    EXPECT_EQ(threadCount(), 3);
    session().run(1000);
    expectGolden(session().frame(), "splash.png");
    const uint32_t splashStart = session().now();
    session().runUntil([] { return cGameStatics().currentState != cGame::STATE_SPLASH; }, 12000);
    EXPECT_EQ(cGameStatics().currentState, cGame::STATE_MAIN_MENU);
    EXPECT_GE(session().now() - splashStart, 8900u);
    EXPECT_LE(session().now(), 12000u);
    EXPECT_EQ(threadCount(), 3);
    EXPECT_EQ(cGameStatics().runState, 0);
}

TEST_F(Boot, TheSampleFolderIsNeverWrittenOverAnArchive) {
    const std::string path = sampleArchivePath(m_device.path());
    SampleDataOptions options;
    options.toneMilliseconds = 0;
    ASSERT_TRUE(writeSampleDeviceFolder(m_device.path(), options));
    ASSERT_TRUE(writeHostFile(path, std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(writeSampleDeviceFolder(m_device.path(), options));
    EXPECT_EQ(std::filesystem::file_size(path), 3u);
}

}  // namespace
