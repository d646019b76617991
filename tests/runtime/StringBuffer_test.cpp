/*
 * Checks how a growable buffer of 16-bit characters grows, what appends, inserts and length
 * changes leave in it, and what it logs for a bad index. The characters are in a block of the
 * movable heap that the buffer reaches through m_chars, so a compaction can move them while the
 * buffer stays where it is. The tests therefore read through m_chars anew each time, and many end
 * with a check of the whole heap. Growth goes to twice the old capacity or to what is needed,
 * whichever is larger, and appending counts one extra character for the terminator.
 */
#include "runtime/StringBuffer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/MemoryManager.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/String.h"
#include "tests/support/CompactionTrap.h"
#include "tests/support/RuntimeChecks.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TestClassIds.h"

namespace {

using testing::HasSubstr;
using Units = std::vector<uint16_t>;

// Copies just the m_length characters in use, without the terminator. With no block and a length
// of 0 the result is empty.
Units contents(StringBuffer* buffer) {
    return Units(buffer->m_chars, buffer->m_chars + buffer->m_length);
}

// Each char is widened as it stands, so the text must be ASCII: where char is signed, a byte such
// as 0xE9 would become 0xFFE9. Tests that need such a character push it separately.
Units units(const std::string& text) {
    return Units(text.begin(), text.end());
}

// An object whose toString gives null.
class Silent : public Object {
    MANAGED_CLASS(Object, TestClassId::kSilentObject)
    String* toString() override { return nullptr; }
};

class StringBufferTest : public RuntimeFixture {
protected:
    MemoryManager* movableHeap() { return app()->m_movableHeap; }
    // The capacity is the one before the text is appended. A text needs its length plus one, so
    // "xyz" just fits in 4, while a longer text has already made the buffer grow when the test
    // gets it.
    StringBuffer* bufferOf(int32_t capacity, const std::string& text) {
        StringBuffer* buffer = ObjectRuntime::make<StringBuffer>(capacity);
        buffer->append(String::fromCString(text.c_str()));
        return buffer;
    }
};

TEST_F(StringBufferTest, Capacities) {
    StringBuffer* standard = ObjectRuntime::make<StringBuffer>();
    EXPECT_EQ(standard->m_capacity, 16);
    EXPECT_EQ(standard->m_length, 0);
    EXPECT_TRUE(movableHeap()->contains(standard->m_chars));

    // Capacity 0 takes no block at all, so the first append has to make one: max(2 x 0, 0 + 1 + 1)
    // gives 2.
    StringBuffer* none = ObjectRuntime::make<StringBuffer>(0);
    EXPECT_EQ(none->m_capacity, 0);
    EXPECT_EQ(none->m_chars, nullptr);
    none->append(static_cast<uint16_t>('x'));
    EXPECT_EQ(contents(none), units("x"));
    EXPECT_EQ(none->m_capacity, 2);

    // A negative capacity counts as 0 and is not reported as an error.
    EXPECT_EQ(ObjectRuntime::make<StringBuffer>(-5)->m_capacity, 0);
    expectHeapSound(movableHeap());  // every character block is owned by its m_chars
}

TEST_F(StringBufferTest, GrowsToTwiceTheCapacityOrWhatIsNeeded) {
    struct Case {
        int32_t capacity;
        std::string before;
        std::string added;
        // The capacity expected after the append: unchanged when length + added + 1 fits, else
        // max(2 x capacity, length + added + 1). For "abc" and 22 more characters in 4 that is
        // max(8, 26) = 26; for "ab" in 1 it is max(2, 3) = 3.
        int32_t grownCapacity;
    } cases[] = {
        {16, "fifteen chars..", "!", 32},
        {16, "fourteen chars", "!", 16},  // 14 + 1 + 1 fits
        {4, "abc", "twenty-two characters!", 26},
        {1, "", "ab", 3},
    };
    for (const Case& c : cases) {
        StringBuffer* buffer = bufferOf(c.capacity, c.before);
        buffer->append(String::fromCString(c.added.c_str()));
        EXPECT_EQ(buffer->m_capacity, c.grownCapacity) << c.before << " + " << c.added;
        EXPECT_EQ(contents(buffer), units(c.before + c.added));
    }
    StringBuffer* full = bufferOf(16, "fifteen chars..");
    // setLength may use the whole capacity and asks for no terminator, so 16 in 16 does not grow.
    // The append that follows needs 16 + 1 + 1 = 18 and doubles the buffer to 32.
    full->setLength(16);
    EXPECT_EQ(full->m_capacity, 16);
    full->append(static_cast<uint16_t>('!'));
    EXPECT_EQ(full->m_capacity, 32);
    EXPECT_EQ(full->m_length, 17);
    expectHeapSound(movableHeap());
}

TEST_F(StringBufferTest, SetLengthAtTheCapacityWritesNothingPastTheEnd) {
    // Four characters fill the smallest movable block exactly, so a write at
    // index 4 would land in the next block's header.
    StringBuffer* buffer = bufferOf(4, "ab");
    // A second buffer of the same size is there to show damage: its contents would reveal
    // overwritten characters, and the heap check at the end an overwritten header.
    StringBuffer* neighbour = bufferOf(4, "cd");
    buffer->setLength(4);
    EXPECT_EQ(buffer->m_capacity, 4);
    EXPECT_EQ(contents(buffer), (Units{'a', 'b', 0, 0}));
    EXPECT_EQ(contents(neighbour), units("cd"));
    expectHeapSound(movableHeap());
}

TEST_F(StringBufferTest, SetLengthClearsWhatItUncovers) {
    StringBuffer* buffer = bufferOf(16, "abcdef");
    buffer->setLength(2);
    EXPECT_EQ(contents(buffer), units("ab"));
    // The old "cde" must not come back.
    buffer->setLength(5);
    EXPECT_EQ(contents(buffer), (Units{'a', 'b', 0, 0, 0}));
    // Index 5 held 'f' and now lies just past the new length, so it has to be cleared as well, as
    // the terminator.
    EXPECT_EQ(buffer->m_chars[5], 0);

    // Beyond the capacity: max(2 x capacity, n), the new part zeroed.
    StringBuffer* small = bufferOf(4, "xyz");
    small->setLength(5);
    EXPECT_EQ(small->m_capacity, 8);
    EXPECT_EQ(contents(small), (Units{'x', 'y', 'z', 0, 0}));
    // From capacity 8 this is max(16, 30) = 30, exactly the length asked for, with no room added
    // for a terminator. Index 29 is thus the last character of the block.
    small->setLength(30);
    EXPECT_EQ(small->m_capacity, 30);
    EXPECT_EQ(small->m_length, 30);
    EXPECT_EQ(small->m_chars[29], 0);

    // A negative length is logged and changes nothing.
    EXPECT_THAT(logOf([&] { small->setLength(-1); }), HasSubstr("IndexOutOfBounds"));
    EXPECT_EQ(small->m_length, 30);
    expectHeapSound(movableHeap());
}

TEST_F(StringBufferTest, Appends) {
    StringBuffer* buffer = ObjectRuntime::make<StringBuffer>();
    Object* plain = ObjectRuntime::make<Silent>();
    StringBuffer* other = bufferOf(16, "[other]");
    EXPECT_EQ(buffer->append(static_cast<String*>(nullptr)), buffer);
    // A null string, a null object and an object whose toString gives null each append "null". The
    // casts pick the overload, since a bare nullptr would fit more than one, and the chain works
    // because append returns the buffer itself.
    buffer->append(static_cast<Object*>(nullptr))
        ->append(plain)
        ->append(static_cast<Object*>(String::fromCString("|s|")))
        ->append(other)
        ->append(true)
        ->append(false)
        ->append(static_cast<uint16_t>(0x20AC))
        ->append(INT32_MIN)
        ->append(0)
        ->append(INT32_MAX);
    Units expected = units("nullnullnull|s|[other]truefalse");
    expected.push_back(0x20AC);
    // The digits of the smallest int, of 0 and of the largest int, run together without
    // separators.
    const Units numbers = units("-214748364802147483647");
    expected.insert(expected.end(), numbers.begin(), numbers.end());
    EXPECT_EQ(contents(buffer), expected);

    StringBuffer* inserted = bufferOf(16, "ac");
    EXPECT_EQ(inserted->insert(1, String::fromCString("b")), inserted);
    // A null inserted at 0 puts "null" in front and makes the length 7. Offset 7 is then the end
    // of the text, which is still a legal place to insert; offset 9 in the length of 8 is refused
    // below.
    inserted->insert(0, nullptr)->insert(7, String::fromCString("!"));
    EXPECT_EQ(contents(inserted), units("nullabc!"));
    EXPECT_THAT(logOf([&] { inserted->insert(9, String::fromCString("?")); }),
                HasSubstr("IndexOutOfBounds offset=9 count=0 length=8"));
    EXPECT_THAT(logOf([&] { inserted->insert(-1, String::fromCString("?")); }),
                HasSubstr("IndexOutOfBounds"));
    EXPECT_EQ(contents(inserted), units("nullabc!"));
}

TEST_F(StringBufferTest, CharactersAppendAsCharactersAndNumbersAsNumbers) {
    StringBuffer* buffer = ObjectRuntime::make<StringBuffer>();
    // The argument's type decides: char, char16_t and uint16_t are characters, while int, int8_t
    // and int16_t are written as decimal digits. The char 0xE9 must come out as 0x00E9 even where
    // char is signed.
    buffer->append('A')
        ->append(u'B')
        ->append('\xE9')
        ->append(static_cast<uint16_t>('C'))
        ->append(65)
        ->append(static_cast<int8_t>(-3))
        ->append(static_cast<int16_t>(7));
    Units expected = units("AB");
    expected.push_back(0xE9);
    const Units rest = units("C65-37");
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(contents(buffer), expected);
}

TEST_F(StringBufferTest, CharAtOutOfRangeIsReported) {
    StringBuffer* buffer = bufferOf(16, "abc");
    EXPECT_EQ(buffer->charAt(2), 'c');
    buffer->setCharAt(0, 'A');
    // The limit is the length and not the capacity: 3 is where the terminator stands and is
    // refused although it lies inside the block, as are 16, the capacity, and a negative index.
    for (int32_t index : {-1, 3, 16, INT32_MAX}) {
        EXPECT_EQ(logOf([&] { EXPECT_EQ(buffer->charAt(index), 0); }),
                  "<1> charAt OOB\n<1> stacktrace:\n\n");
        EXPECT_EQ(logOf([&] { buffer->setCharAt(index, 'z'); }),
                  "<1> setCharAt OOB\n<1> stacktrace:\n\n");
    }
    EXPECT_EQ(contents(buffer), units("Abc"));
    EXPECT_EQ(buffer->m_chars[3], 0);
}

TEST_F(StringBufferTest, ToStringCopiesTheContents) {
    StringBuffer* buffer = bufferOf(4, "a longer text than fourteen");
    String* s = buffer->toString();
    // Changed after the string was made: had the string shared the buffer's characters, it would
    // now begin with 'A'.
    buffer->setCharAt(0, 'A');
    ASSERT_EQ(s->length(), 27);
    EXPECT_EQ(s->chars()[0], 'a');
    EXPECT_EQ(s->chars()[27], 0);
    EXPECT_EQ(ObjectRuntime::make<StringBuffer>()->toString()->length(), 0);
}

TEST_F(StringBufferTest, InsertReadsAMovableSourceAfterGrowing) {
    // 60 characters in 64, plus 100: the buffer grows to max(128, 161)
    // characters, 322 bytes, an allocation the trap makes move the source.
    StringBuffer* buffer = bufferOf(64, std::string(60, '-'));
    std::string text;
    for (int i = 0; i < 100; ++i) text += static_cast<char>('A' + i % 26);
    String* source = nullptr;
    {
        CompactionTrap trap(322);
        // The source is made while the trap is set, and the trap is told of its characters, so
        // that they are what moves when the 322 bytes are asked for.
        source = String::fromCString(text.c_str());
        trap.victimMade(source->m_chars);
        const uint16_t* before = source->m_chars;
        // insert has to take the address of the source's characters after it has grown the buffer.
        // An address taken earlier would point to where they were before the move.
        buffer->insert(30, source);
        EXPECT_NE(source->m_chars, before) << "growing did not move the source";
    }
    EXPECT_EQ(buffer->m_capacity, 161);
    EXPECT_EQ(contents(buffer), units(std::string(30, '-') + text + std::string(30, '-')));
    EXPECT_EQ(source->length(), 100);
    expectHeapSound(movableHeap());
}

TEST_F(StringBufferTest, FinalizeFreesTheCharacters) {
    const intptr_t used = movableHeap()->heapUsed();
    StringBuffer* buffer = ObjectRuntime::make<StringBuffer>(8);
    // Each number has 11 characters. The first needs 12 and takes the capacity from 8 to 16, the
    // second needs 23 and takes it to 32. That heapUsed returns to its old value thus shows that
    // the outgrown blocks were freed too, not just the last one.
    buffer->append(INT32_MIN)->append(INT32_MIN);
    EXPECT_EQ(buffer->m_capacity, 32);
    buffer->finalize();
    EXPECT_EQ(buffer->m_chars, nullptr);
    EXPECT_EQ(movableHeap()->heapUsed(), used);
}

TEST_F(StringBufferTest, SharedBufferIsMadeOnceWith256Characters) {
    // The application makes the shared buffer on the first request. Later requests give the same
    // object, so whoever uses it works on common contents.
    EXPECT_EQ(app()->m_sharedStringBuffer, nullptr);
    StringBuffer* shared = app()->sharedStringBuffer();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->m_capacity, 256);
    EXPECT_EQ(app()->m_sharedStringBuffer, shared);
    EXPECT_EQ(app()->sharedStringBuffer(), shared);
}

}  // namespace
