/*
 * Tests how named resources are read from the archive data.bar, and how plain files are read and
 * written below the device root. Each test builds an archive, or takes the default one, and hands
 * it to start before anything is opened. Archive streams are bounded by their index entry and by
 * the real end of the file, whichever comes first. The two kinds of stream differ at the end: a
 * block read returns 0 with an EOFException pending from the archive, but -1 from a plain file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/storage/FileInputStream.h"
#include "platform/storage/FileOutputStream.h"
#include "platform/storage/javax_microedition_io_File.h"
#include "platform/storage/javax_microedition_io_ResourceInputStream.h"
#include "runtime/Array.h"
#include "runtime/Class.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "runtime/io/java_io_EOFException.h"
#include "tests/support/RuntimeChecks.h"
#include "tests/support/StorageFixture.h"

namespace {

using Resource = javax_microedition_io_ResourceInputStream;
using File = javax_microedition_io_File;

// Each digit equals its own offset, so a byte read also tells the stream's position.
std::string ten() {
    return std::string("0123456789");
}

class ResourceStream : public StorageFixture {
protected:
    Resource* open(const std::u16string& name) { return Resource::open(string(name)); }
    // Reports whether the pending exception is an EOFException and clears whatever was pending, so
    // one call checks one read.
    bool eofPending() {
        const bool eof =
            ObjectRuntime::instanceOf(reinterpret_cast<Object*>(ObjectRuntime::pendingException()),
                                      java_io_EOFException::kClassId);
        ObjectRuntime::clearPendingException();
        return eof;
    }
};

TEST_F(ResourceStream, NamesMatchWithoutCaseAndOneLeadingSlash) {
    start(ArchiveBuilder()
              .add(u"constants.bin", storePool().build())
              .add(u"Menu.png", std::string("png")));
    struct Case {
        std::u16string name;
        bool found;
    };
    // One leading slash is dropped and case is ignored, but the rest must match in full:
    // //constants.bin still has a slash left, and /menu.pn is only a prefix of an entry.
    for (const Case& c : {Case{u"/constants.bin", true}, Case{u"constants.bin", true},
                          Case{u"/CONSTANTS.BIN", true}, Case{u"//constants.bin", false},
                          Case{u"/menu.png", true}, Case{u"/menu.pn", false}}) {
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
        EXPECT_EQ(open(c.name) != nullptr, c.found);
    }
    // The index is kept in the statics block after the first lookup.
    EXPECT_NE(javax_microedition_io_ResourceInputStreamStatics().archiveFile, nullptr);
}

TEST_F(ResourceStream, ReadsStayInsideTheEntry) {
    // The entry "after" follows the digits, so a read that ran over the end of "ten" would return
    // X instead of stopping.
    start(ArchiveBuilder()
              .add(u"constants.bin", storePool().build())
              .add(u"ten", ten())
              .add(u"after", std::string("XYZ")));
    Resource* byBytes = open(u"/ten");
    ASSERT_NE(byBytes, nullptr);
    for (char expected : ten()) EXPECT_EQ(byBytes->read(), expected);
    // A single-byte read signals the end with -1 and needs no exception.
    EXPECT_EQ(byBytes->read(), -1);

    ByteArray* buffer = ObjectRuntime::newByteArray(100);
    Resource* whole = open(u"/ten");
    // Asking for 100 bytes gives the 10 that exist. Only the next read, which finds nothing at
    // all, raises the exception.
    EXPECT_EQ(whole->read(buffer, 0, 100), 10);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer->data()), 10), ten());
    EXPECT_EQ(whole->read(buffer, 0, 100), 0);
    EXPECT_TRUE(eofPending());

    Resource* skipping = open(u"/ten");
    for (int i = 0; i < 4; ++i) skipping->read();
    // Negative and zero skips leave the position alone, so the next byte is still the one at
    // offset 4.
    EXPECT_EQ(skipping->skip(-5), 0);
    EXPECT_EQ(skipping->skip(0), 0);
    EXPECT_EQ(skipping->read(), '4');
    // Five bytes were read, so 5 of the 10 remain, and a skip of 100 returns that number instead
    // of the one asked for.
    EXPECT_EQ(skipping->skip(100), 5);
    EXPECT_EQ(skipping->available(), 0);
    EXPECT_EQ(skipping->read(), -1);

    // A range outside the buffer is reported and skipped, not written.
    Resource* ranged = open(u"/ten");
    // Offset 95 plus 10 bytes would end at 105 in a buffer of 100. The refused read must not
    // consume anything, so all 10 bytes stay available.
    EXPECT_FALSE(logOf([&] { EXPECT_EQ(ranged->read(buffer, 95, 10), 0); }).empty());
    EXPECT_EQ(ranged->available(), 10);
}

// An entry that runs past the end of the file ends with it and is still
// found; one that starts past the end, or at a negative offset, never is.
TEST_F(ResourceStream, EntriesPastTheEndAreCutOrNeverMatch) {
    ArchiveBuilder archive;
    // The raw entries take an offset and a length that need not match any stored data; the first
    // covers the file from offset 0 for far more bytes than it has.
    archive.add(u"constants.bin", storePool().build())
        .addRaw(u"runs.past", 0, 1 << 20)
        .addRaw(u"starts.past", 0x7FFFFFF0, 4)
        .addRaw(u"negative", -4, 4);
    start(archive);
    // Building again gives the bytes that start put on the device, the reference for the contents
    // and the size.
    const std::vector<uint8_t> file = archive.build();
    Resource* cut = open(u"runs.past");
    ASSERT_NE(cut, nullptr);
    // The entry starts at offset 0, so after the cut it is the whole archive, header included.
    EXPECT_EQ(cut->available(), static_cast<int32_t>(file.size()));
    ByteArray* all = File::readAll(cut);
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(all->m_length, static_cast<int32_t>(file.size()));
    EXPECT_TRUE(std::equal(file.begin(), file.end(), reinterpret_cast<uint8_t*>(all->data())));
    EXPECT_EQ(cut->read(), -1);
    EXPECT_EQ(open(u"starts.past"), nullptr);
    EXPECT_EQ(open(u"negative"), nullptr);
    // The unusable entries do not stop the lookup of a good one in the same index.
    EXPECT_NE(open(u"constants.bin"), nullptr);
}

TEST_F(ResourceStream, AnArchiveCutShortEndsTheEntryThere) {
    ArchiveBuilder archive;
    archive.add(u"constants.bin", storePool().build()).add(u"cut", std::string(100, 'c'));
    start(archive);
    // The index is already read; the file then loses the last 60 bytes.
    std::vector<uint8_t> cut = archive.build();
    // The entry "cut" was added last, so the 60 bytes lost from the end are its own and 40 of its
    // 100 remain.
    cut.resize(cut.size() - 60);
    std::ofstream(storageFolder() + "/data.bar", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(cut.data()), static_cast<std::streamsize>(cut.size()));
    Resource* in = open(u"cut");
    // The name is still found, because the index read earlier promises 100 bytes.
    ASSERT_NE(in, nullptr);
    ByteArray* buffer = ObjectRuntime::newByteArray(100);
    EXPECT_EQ(in->read(buffer, 0, 100), 40);
    EXPECT_EQ(in->read(buffer, 0, 100), 0);
    EXPECT_TRUE(eofPending());
    ByteArray* all = File::readAll(open(u"cut"));
    ASSERT_NE(all, nullptr);
    // The array has the length that was really read, not the 100 the index gives, so no zero bytes
    // are padded on.
    EXPECT_EQ(all->m_length, 40);
}

TEST_F(ResourceStream, ReadAllTakesEveryRemainingByte) {
    std::string data(1300, '\0');
    // Byte i is i * 7 modulo 256, for example 259 - 256 = 3 at offset 37. The pattern repeats
    // every 256 bytes, so the length is checked as well as the content.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
    start(ArchiveBuilder().add(u"constants.bin", storePool().build()).add(u"big", data));
    ByteArray* all = File::readAll(open(u"big"));
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(all->m_length, 1300);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(all->data()), 1300), data);
    // Null in gives null out, so the result of a failed open can be passed straight on.
    EXPECT_EQ(File::readAll(nullptr), nullptr);
}

TEST_F(ResourceStream, BarNamesAreReadAsFilesWhenTheyExist) {
    start(ArchiveBuilder()
              .add(u"constants.bin", storePool().build())
              .add(u"x.bar", std::string("in archive")));
    auto firstByte = [&](const std::u16string& name) {
        java_io_InputStream* in = Class::getResourceAsStream(string(name));
        // A missing resource gives -2, which cannot be confused with -1 for the end of a stream.
        return in ? in->read() : -2;
    };
    EXPECT_EQ(firstByte(u"x.bar"), 'i');
    std::ofstream(m_device.path() + "/x.bar") << "on disk";
    // Once the file exists on the device it wins over the archive entry of the same name.
    EXPECT_EQ(firstByte(u"x.bar"), 'o');
    // The upper-case name still gets the archive entry, whose lookup ignores case, although x.bar
    // is on disk.
    EXPECT_EQ(firstByte(u"X.BAR"), 'i');
    EXPECT_EQ(firstByte(u"missing.png"), -2);
}

TEST_F(ResourceStream, FilesKeepLoweredPathsAndEndWithMinusOne) {
    start();
    m_device.makeFolder("My Documents");
    std::ofstream(m_device.path() + "/My Documents/a.txt") << "ab";
    File* file = ObjectRuntime::make<File>(string(u"\\My Documents\\A.TXT"));
    // The path is lowered when the object is made, yet the folder "My Documents" is still found,
    // so the lookup on the device must ignore the case of folders.
    EXPECT_EQ(text(file->path), u"\\my documents\\a.txt");
    EXPECT_TRUE(file->exists());
    EXPECT_EQ(file->fileSize(), 2);
    FileInputStream* in = file->openInputStream();
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->available(), 2);
    ByteArray* buffer = ObjectRuntime::newByteArray(8);
    EXPECT_EQ(in->read(buffer, 0, 8), 2);
    // The end of the file is -1, so read loops end there.
    EXPECT_EQ(in->read(buffer, 0, 8), -1);
    // Asking for no bytes gives 0 even at the end, so -1 is kept for a read that wanted data.
    EXPECT_EQ(in->read(buffer, 0, 0), 0);
    in->close();
    // A second close has no effect, and reading a closed stream looks like its end.
    in->close();
    EXPECT_EQ(in->read(), -1);
    EXPECT_FALSE(File::exists(string(u"\\my documents\\b.txt")));
    EXPECT_EQ(File::open(string(u"\\my documents\\b.txt")), nullptr);
}

TEST_F(ResourceStream, OutputStreamsCreateOrTruncate) {
    start();
    File* file = ObjectRuntime::make<File>(string(u"\\Out.BIN"));
    // The old text has 12 bytes and the new one 7, so without truncation the file would end in
    // "tents".
    std::ofstream(m_device.path() + "/out.bin") << "old contents";
    FileOutputStream* out = file->openOutputStream();
    ASSERT_NE(out, nullptr);
    out->write(0x141);  // the low 8 bits
    ByteArray* bytes = ObjectRuntime::newByteArray(4);
    for (int i = 0; i < 4; ++i) bytes->data()[i] = static_cast<int8_t>('a' + i);
    out->write(bytes, 1, 2);
    out->write(bytes);
    // Offset 3 plus 2 bytes passes the array's length of 4. The write is logged and dropped whole,
    // without a pending exception and without writing the one byte that fits.
    EXPECT_FALSE(logOf([&] { out->write(bytes, 3, 2); }).empty());
    out->close();
    EXPECT_EQ(ObjectRuntime::pendingException(), nullptr);
    // The pieces are A from 0x41, bc from offset 1, then abcd.
    EXPECT_EQ(text(ObjectRuntime::make<String>(File::readAll(file->openInputStream()))),
              u"Abcabcd");
    // A closed stream takes nothing more.
    out->write(1);
    EXPECT_NE(ObjectRuntime::pendingException(), nullptr);
    ObjectRuntime::clearPendingException();
    // Missing folders are not created, so opening fails with null.
    EXPECT_EQ(ObjectRuntime::make<File>(string(u"\\no folder\\x"))->openOutputStream(), nullptr);
}

TEST_F(ResourceStream, AnUnreadableIndexIsEmpty) {
    // A count of -1 makes the archive's index unusable. Starting still works, but nothing is
    // found, by either way of asking.
    start(ArchiveBuilder().add(u"constants.bin", storePool().build()).setCount(-1));
    EXPECT_EQ(open(u"constants.bin"), nullptr);
    EXPECT_EQ(Class::getResourceAsStream(string(u"/constants.bin")), nullptr);
}

}  // namespace
