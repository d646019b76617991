#include <gtest/gtest.h>

#include "platform/host/javax_microedition_midlet_MIDlet.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/StaticClass.h"
#include "tests/support/AppJadBuilder.h"
#include "tests/support/StorageFixture.h"
#include "wince/Process.h"
#include "wince/Shell.h"

namespace {

// Carries the id of the game's MIDlet, the one subclass the table has.
class TestMIDlet : public javax_microedition_midlet_MIDlet {
    MANAGED_CLASS(javax_microedition_midlet_MIDlet, 133)
    void startApp() override {}
    void pauseApp() override {}
    void destroyApp(bool) override {}
};

class MIDlet : public StorageFixture {
protected:
    void startWithJad(const std::vector<uint8_t>& jad) {
        start(ArchiveBuilder().add(u"constants.bin", storePool().build()).add(u"app.jad", jad));
    }
    std::u16string property(TestMIDlet* midlet, const std::u16string& key) {
        String* value = midlet->getAppProperty(string(key));
        return value ? text(value) : u"<null>";
    }
};

TEST_F(MIDlet, PropertiesComeFromAppJad) {
    startWithJad(AppJadBuilder("\r\n", false)
                     .add("MIDlet-Name", "Ironfall")
                     .addLine("  Link :  http://example.com:8080/x  ")
                     .addLine("no colon here")
                     .addLine("")
                     .add("MIDlet-Name", "Again")
                     .build());
    auto* midlet = ObjectRuntime::make<TestMIDlet>();
    ASSERT_NE(midlet, nullptr);
    EXPECT_EQ(StaticClass::instance()->javax_microedition_midlet_MIDlet_instance, midlet);
    EXPECT_EQ(property(midlet, u"MIDlet-Name"), u"Again");
    EXPECT_EQ(property(midlet, u"Link"), u"http://example.com:8080/x");
    EXPECT_EQ(property(midlet, u"no colon here"), u"<null>");
    EXPECT_EQ(property(midlet, u"Missing"), u"<null>");
    EXPECT_EQ(text(javax_microedition_midlet_MIDlet::readAppJad()).substr(0, 11), u"MIDlet-Name");
}

TEST_F(MIDlet, NoAppJadGivesNoProperties) {
    start();
    auto* midlet = ObjectRuntime::make<TestMIDlet>();
    EXPECT_EQ(property(midlet, u"MIDlet-Name"), u"<null>");
    EXPECT_EQ(javax_microedition_midlet_MIDlet::readAppJad(), nullptr);
}

TEST_F(MIDlet, PlatformRequestAsksFirstAndOpensOnlyPlainLinks) {
    start();
    auto* midlet = ObjectRuntime::make<TestMIDlet>();
    wince::ScopedRecordingLauncher launcher;
    wince::Shell::clearMessageBoxes();

    wince::Shell::setYesNoAnswer(IDNO);
    EXPECT_FALSE(midlet->platformRequest(string(u"http://example.com/")));
    EXPECT_EQ(wince::Shell::messageBoxCount(), 1);
    EXPECT_EQ(wince::Shell::lastMessageBox().caption, u"Dread Harbour(R) Ironfall");
    EXPECT_EQ(wince::Shell::lastMessageBox().type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_TRUE(launcher->launches().empty());

    wince::Shell::setYesNoAnswer(IDYES);
    EXPECT_FALSE(midlet->platformRequest(string(u"http://example.com/")));
    ASSERT_EQ(launcher->launches().size(), 1u);
    EXPECT_EQ(launcher->launches()[0].arguments, std::vector<std::string>{"http://example.com/"});

    // Refused without a question: too long for the request buffer, or not
    // a plain web link.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(midlet->platformRequest(string(u"http://e.com/" + std::u16string(243, u'a'))));
    EXPECT_FALSE(midlet->platformRequest(string(u"file:///etc/passwd")));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("refused"), std::string::npos);
    EXPECT_EQ(wince::Shell::messageBoxCount(), 2);
    EXPECT_EQ(launcher->launches().size(), 1u);
    wince::Shell::setYesNoAnswer(0);
}

TEST_F(MIDlet, AFailedBrowserStartIsLogged) {
    start();
    auto* midlet = ObjectRuntime::make<TestMIDlet>();
    wince::ScopedRecordingLauncher failing(false);
    wince::Shell::setYesNoAnswer(IDYES);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(midlet->platformRequest(string(u"https://example.com")));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("g_CallBrowser() Error: 2"),
              std::string::npos);
    wince::Shell::setYesNoAnswer(0);
}

}  // namespace
