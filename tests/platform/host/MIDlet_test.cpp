/*
 * Checks how a MIDlet reads its properties from app.jad in the program's archive. A test builds an
 * archive with or without that file, starts the storage fixture on it, and asks a TestMIDlet for
 * values by key.
 */
#include <gtest/gtest.h>

#include "platform/host/javax_microedition_midlet_MIDlet.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/StaticClass.h"
#include "tests/support/StorageFixture.h"
#include "tests/support/TestMIDlet.h"
#include "tools/builders/AppJadBuilder.h"

namespace {

class MIDlet : public StorageFixture {
protected:
    void startWithJad(const std::vector<uint8_t>& jad) {
        start(ArchiveBuilder().add(u"constants.bin", storePool().build()).add(u"app.jad", jad));
    }
    std::u16string property(TestMIDlet* midlet, const std::u16string& key) {
        String* value = midlet->getAppProperty(string(key));
        // A missing property becomes a marker text, so it cannot be confused with an empty value.
        return value ? text(value) : u"<null>";
    }
};

TEST_F(MIDlet, PropertiesComeFromAppJad) {
    // Spaces around key and value are cut off, and only the first colon separates them, so the one
    // before 8080 stays in the link. The later of two equal keys wins, and a line without a colon
    // yields no property.
    startWithJad(AppJadBuilder("\r\n", false)
                     .add("MIDlet-Name", "Ironfall")
                     .addLine("  Link :  http://example.com:8080/x  ")
                     .addLine("no colon here")
                     .addLine("")
                     .add("MIDlet-Name", "Again")
                     .build());
    auto* midlet = ObjectRuntime::make<TestMIDlet>();
    ASSERT_NE(midlet, nullptr);
    EXPECT_EQ(javax_microedition_midlet_MIDletStatics().instance, midlet);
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
    // A missing file gives a null text, and the lookup above has to cope with that.
    EXPECT_EQ(javax_microedition_midlet_MIDlet::readAppJad(), nullptr);
}

}  // namespace
