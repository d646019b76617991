// The platform classes' reference-field tables, checked by the stopped-world
// checker: live objects of each class fill every listed field, every field
// that holds a managed object is listed, and a collection keeps them.
#include <gtest/gtest.h>

#include <string>

#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "platform/storage/javax_microedition_io_File.h"
#include "platform/storage/javax_microedition_io_ResourceInputStream.h"
#include "platform/storage/javax_microedition_rms_RecordStore.h"
#include "runtime/Array.h"
#include "runtime/ObjectManager.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "tests/support/StorageFixture.h"
#include "tests/support/TestMIDlet.h"
#include "tests/support/WorldChecker.h"

namespace {

using Image = javax_microedition_lcdui_Image;
using Graphics = javax_microedition_lcdui_Graphics;
using File = javax_microedition_io_File;
using Resource = javax_microedition_io_ResourceInputStream;
using Store = javax_microedition_rms_RecordStore;

// Runs the application on a small archive. The test borrows the application's m_midlet field as
// the root that keeps its objects alive.
class PlatformReferenceFields : public StorageFixture {
protected:
    void SetUp() override {
        start(ArchiveBuilder()
                  .add(u"constants.bin", storePool().build())
                  .add(u"data", std::string("0123456789")));
    }
    void TearDown() override {
        // The field holds a plain object array after the test, not a midlet, so it is cleared
        // before the base teardown runs.
        app()->m_midlet = nullptr;
        StorageFixture::TearDown();
    }
};

TEST_F(PlatformReferenceFields, EveryFieldIsListedAndFollowed) {
    ObjectArray* roots = ObjectRuntime::newObjectArray(nullptr, 5);
    // Rooted before the other objects are made, so whatever is stored in the array stays reachable
    // during a collection.
    app()->m_midlet = roots;
    // The image gets no root entry of its own; the Graphics made from it has to keep it alive.
    Image* image = Image::createImage(4, 4);
    ASSERT_NE(image, nullptr);
    roots->data()[0] = ObjectRuntime::make<Graphics>(image);
    roots->data()[1] = ObjectRuntime::make<File>(string(u"\\temp\\a.bin"));
    roots->data()[2] = Resource::open(string(u"/data"));
    Store* store = Store::openRecordStore(string(u"Save"), true);
    ASSERT_NE(store, nullptr);
    ByteArray* record = ObjectRuntime::newByteArray(3);
    // One record gives the store contents that can be counted again after the collection.
    store->addRecord(record, 0, 3);
    roots->data()[3] = store;
    roots->data()[4] = ObjectRuntime::make<TestMIDlet>();
    // Failures in the calls above are kept as a pending exception, so they have to be asked for
    // here.
    ASSERT_EQ(ObjectRuntime::pendingException(), nullptr);

    // An empty string means that no problem was found.
    EXPECT_EQ(joinedProblems(checkStoppedWorld(app())), "");
    for (uint16_t id : {Image::kClassId, Graphics::kClassId, File::kClassId, Resource::kClassId,
                        Store::kClassId, TestMIDlet::kClassId})
        EXPECT_EQ(fieldsTheCheckerMisses(app(), id), "");

    // The same world is checked again after collecting. The objects are then used, since a lost
    // reference might not show in the tables alone.
    app()->m_objectManager->gc(ObjectManager::kCollectNow);
    EXPECT_EQ(joinedProblems(checkStoppedWorld(app())), "");
    auto* resource = static_cast<Resource*>(roots->data()[2]);
    // Nothing has been read before, so the first byte must be the first digit of the archive
    // entry.
    EXPECT_EQ(resource->read(), '0');
    EXPECT_EQ(static_cast<Store*>(roots->data()[3])->getNumRecords(), 1);
    // The local pointer still matches, so the image survived through the Graphics and was not
    // moved.
    EXPECT_EQ(static_cast<Graphics*>(roots->data()[0])->image, image);
}

}  // namespace
