/*
 * Checks the string class in two ways. Results recorded from Java come from a text file: vectors()
 * parses it once, runners() maps each operation name to a function, and one parameterised test
 * compares their outputs as escaped ASCII. The other tests look at what such a file cannot show:
 * whether characters are stored inline or in a movable block, what bad input logs, how the
 * decoders treat odd bytes and where results differ from Java on purpose. Some of them force a
 * compaction in the middle of an operation, to prove that characters and bytes are read through
 * current pointers.
 */
#include "runtime/String.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/Array.h"
#include "runtime/MemoryManager.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/StringBuffer.h"
#include "tests/support/CompactionTrap.h"
#include "tests/support/RuntimeChecks.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using testing::HasSubstr;
using Units = std::vector<uint16_t>;

// --- The vector file's string notation --------------------------------------

Units unescape(const std::string& text) {
    Units units;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            // The byte goes through uint8_t so that a value above 0x7F is not widened with its
            // sign.
            units.push_back(static_cast<uint8_t>(text[i]));
        } else if (text[i + 1] == '\\') {
            units.push_back('\\');
            ++i;
        } else {
            // Anything but a second backslash is taken for the letter u without a look, so the
            // text must be well formed. The four hex digits start two places on; moving by 5 here
            // and by 1 in the loop passes all six characters.
            units.push_back(static_cast<uint16_t>(std::stoul(text.substr(i + 2, 4), nullptr, 16)));
            i += 5;
        }
    }
    return units;
}

// The reverse of unescape. Characters from 0x20 to 0x7E stay as they are, except that a backslash
// is doubled; the others become four hex digits. Results are compared as text, so the file has to
// write its digits in lower case, as this does.
std::string escape(const uint16_t* units, int32_t n) {
    std::string text;
    for (int32_t i = 0; i < n; ++i) {
        const uint16_t c = units[i];
        if (c == '\\') {
            text += "\\\\";
        } else if (c >= 0x20 && c <= 0x7E) {
            text += static_cast<char>(c);
        } else {
            // Backslash, u, four digits and the terminating zero take 7 bytes; a 16-bit value
            // never needs more digits.
            char hex[8];
            snprintf(hex, sizeof hex, "\\u%04x", c);
            text += hex;
        }
    }
    return text;
}

std::string escape(String* s) {
    // A null result becomes a visible text, so the comparison fails with a message where reading
    // the characters would crash.
    if (s == nullptr) return "<null>";
    return escape(s->chars(), s->length());
}

// Takes a count and not a terminator, so a string made here can contain the character 0, which
// fromCString would take for the end.
String* newString(const Units& units) {
    String* s = ObjectRuntime::make<String>();
    s->initFromBuffer(units.data(), static_cast<int32_t>(units.size()));
    return s;
}

// For text in the file's notation; text that is meant literally goes through String::fromCString,
// where a backslash has no special meaning.
String* newString(const std::string& escaped) {
    return newString(unescape(escaped));
}

Units unitsOf(String* s) {
    return Units(s->chars(), s->chars() + s->length());
}

ByteArray* newBytes(const std::vector<uint8_t>& values) {
    ByteArray* bytes = ObjectRuntime::newByteArray(static_cast<int32_t>(values.size()));
    // An empty vector may give a null data pointer, which memcpy must not get even for zero bytes.
    if (!values.empty()) memcpy(bytes->data(), values.data(), values.size());
    return bytes;
}

// --- Vectors generated with OpenJDK 17 by tools/StringVectors.java ----------

struct Vector {
    // Counted from 1 over all lines of the file, comments and blank ones included, so a failure
    // message leads straight to the line.
    int line;
    std::vector<std::string> fields;  // operation, arguments, result
};

const std::vector<Vector>& vectors() {
    // The lambda runs once, on first use, and the result is shared by all tests. A file that
    // cannot be opened gives an empty list and no error here; the tests notice it because they
    // demand at least one case.
    static const std::vector<Vector> all = [] {
        std::vector<Vector> lines;
        std::ifstream file(std::string(IRONFALL_TEST_DATA) + "/strings/vectors.txt");
        std::string text;
        for (int n = 1; std::getline(file, text); ++n) {
            if (text.empty() || text[0] == '#') continue;
            Vector v{n, {}};
            // Splits at each tab and keeps empty fields, since an empty string is a proper
            // argument or result. The text after the last tab is added behind the loop, even when
            // it is empty.
            size_t start = 0;
            for (size_t tab; (tab = text.find('\t', start)) != std::string::npos; start = tab + 1)
                v.fields.push_back(text.substr(start, tab - start));
            v.fields.push_back(text.substr(start));
            lines.push_back(std::move(v));
        }
        return lines;
    }();
    return all;
}

int32_t number(const std::string& field) {
    return static_cast<int32_t>(std::stol(field));
}

std::string flag(bool value) {
    return value ? "1" : "0";
}

// Applies the buffer operations of a vector (see the generator) and gives
// the buffer's contents.
std::string runBuffer(const std::vector<std::string>& args) {
    // The first argument is the starting capacity. Each further one is an operation: a letter,
    // with its operand right behind it.
    StringBuffer* buffer = ObjectRuntime::make<StringBuffer>(number(args[0]));
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& op = args[i];
        const std::string rest = op.substr(1);
        switch (op[0]) {
            case 'S':
                // Strings are made from the escaped notation, so a tab or another control
                // character in the text can be written in the file without breaking the fields.
                buffer->append(newString(rest));
                break;
            case 'N':
                buffer->append(static_cast<String*>(nullptr));
                break;
            case 'I':
                buffer->append(number(rest));
                break;
            case 'C':
                buffer->append(static_cast<uint16_t>(std::stoul(rest, nullptr, 16)));
                break;
            case 'Z':
                buffer->append(rest == "1");
                break;
            case 'L':
                buffer->setLength(number(rest));
                break;
            case 'X': {
                // Only the first comma separates, so the inserted text may have commas of its own.
                // "X3,ab" inserts "ab" at 3, "X3," inserts an empty string and "X3", without a
                // comma, inserts null.
                const size_t comma = rest.find(',');
                String* s =
                    comma == std::string::npos ? nullptr : newString(rest.substr(comma + 1));
                buffer->insert(number(rest.substr(0, comma)), s);
                break;
            }
            default:
                // Marks the test as failed but goes on with the remaining operations, so the
                // result is compared as well.
                ADD_FAILURE() << "unknown buffer operation " << op;
        }
    }
    // Holds after any sequence of operations: the characters in use never exceed the block.
    EXPECT_LE(buffer->length(), buffer->m_capacity);
    return escape(buffer->toString());
}

using Runner = std::function<std::string(const std::vector<std::string>&)>;

const std::map<std::string, Runner>& runners() {
    using A = const std::vector<std::string>&;
    // The key is the first field of a vector line, and the function gets the fields between it and
    // the result. Names ending in 1 stand for the overload with fewer arguments. Results are given
    // as text: numbers in decimal, booleans as 1 or 0, strings escaped.
    static const std::map<std::string, Runner> all = {
        {"hashCode", [](A a) { return std::to_string(newString(a[0])->hashCode()); }},
        {"compareTo",
         [](A a) { return std::to_string(newString(a[0])->compareTo(newString(a[1]))); }},
        {"equals", [](A a) { return flag(newString(a[0])->equals(newString(a[1]))); }},
        {"indexOfChar",
         [](A a) { return std::to_string(newString(a[0])->indexOf(number(a[1]), number(a[2]))); }},
        {"indexOf",
         [](A a) {
             return std::to_string(newString(a[0])->indexOf(newString(a[1]), number(a[2])));
         }},
        {"indexOf1", [](A a) { return std::to_string(newString(a[0])->indexOf(newString(a[1]))); }},
        {"startsWith",
         [](A a) { return flag(newString(a[0])->startsWith(newString(a[1]), number(a[2]))); }},
        {"startsWith1", [](A a) { return flag(newString(a[0])->startsWith(newString(a[1]))); }},
        {"endsWith", [](A a) { return flag(newString(a[0])->endsWith(newString(a[1]))); }},
        {"regionMatches",
         [](A a) {
             // The first argument says whether case is ignored, and the receiver is the second.
             // Then come the offset in the receiver, the other string, the offset in that one and
             // the length.
             return flag(newString(a[1])->regionMatches(a[0] == "1", number(a[2]), newString(a[3]),
                                                        number(a[4]), number(a[5])));
         }},
        {"substring",
         [](A a) { return escape(newString(a[0])->substring(number(a[1]), number(a[2]))); }},
        {"substring1", [](A a) { return escape(newString(a[0])->substring(number(a[1]))); }},
        {"replace",
         [](A a) {
             return escape(newString(a[0])->replace(static_cast<uint16_t>(number(a[1])),
                                                    static_cast<uint16_t>(number(a[2]))));
         }},
        {"trim", [](A a) { return escape(newString(a[0])->trim()); }},
        {"toLowerCase", [](A a) { return escape(newString(a[0])->toLowerCase()); }},
        {"toUpperCase", [](A a) { return escape(newString(a[0])->toUpperCase()); }},
        {"valueOf", [](A a) { return escape(String::valueOf(number(a[0]))); }},
        {"decode",
         [](A a) {
             std::vector<uint8_t> values;
             // The bytes are written as pairs of hex digits, so "e282ac" gives three of them. An
             // empty field gives an empty array.
             for (size_t i = 0; i + 1 < a[1].size(); i += 2)
                 values.push_back(static_cast<uint8_t>(std::stoul(a[1].substr(i, 2), nullptr, 16)));
             String* s =
                 ObjectRuntime::make<String>(newBytes(values), String::fromCString(a[0].c_str()));
             return escape(s);
         }},
        {"buffer", runBuffer},
    };
    return all;
}

// Each operation is a test of its own with a fresh runtime, so a failure in one leaves the others
// unaffected.
class StringVectorTest : public RuntimeFixture, public testing::WithParamInterface<std::string> {};

TEST_P(StringVectorTest, MatchesJava) {
    const Runner& run = runners().at(GetParam());
    int cases = 0;
    for (const Vector& v : vectors()) {
        if (v.fields[0] != GetParam()) continue;
        ++cases;
        // Leaves out the operation name in front and the expected result at the end. A line
        // therefore needs at least these two fields.
        const std::vector<std::string> args(v.fields.begin() + 1, v.fields.end() - 1);
        EXPECT_EQ(run(args), v.fields.back()) << "vectors.txt line " << v.line;
    }
    // Without this a misspelt name or an unreadable file would pass, as no comparison would ever
    // be made.
    EXPECT_GT(cases, 0) << "no vectors for " << GetParam();
}

// A new operation needs its name here as well as a runner. The test of the file below looks for
// runners alone and does not notice a name that is absent from this list.
INSTANTIATE_TEST_SUITE_P(Vectors, StringVectorTest,
                         testing::Values("hashCode", "compareTo", "equals", "indexOfChar",
                                         "indexOf", "indexOf1", "startsWith", "startsWith1",
                                         "endsWith", "regionMatches", "substring", "substring1",
                                         "replace", "trim", "toLowerCase", "toUpperCase", "valueOf",
                                         "decode", "buffer"),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // The name becomes part of the test's name, where letters, digits and
                             // underscores are allowed but no spaces or dashes.
                             return info.param;
                         });

TEST(StringVectorFile, EveryOperationHasARunner) {
    for (const Vector& v : vectors())
        EXPECT_TRUE(runners().count(v.fields[0])) << "line " << v.line << ": " << v.fields[0];
    EXPECT_FALSE(vectors().empty());
}

// --- Storage -----------------------------------------------------------------

class StringTest : public RuntimeFixture {
protected:
    MemoryManager* movableHeap() { return app()->m_movableHeap; }
    // Bytes of data in the movable block holding s's characters.
    intptr_t blockData(String* s) {
        intptr_t size;
        // The first word of the header in front of the data holds the whole block's size as a
        // negative number. Negating it and taking off the header leaves the data: for 16
        // characters 32 bytes. This holds just for characters in a movable block, not for inline
        // ones. memcpy reads the word without assuming an intptr_t object at that address.
        memcpy(&size, reinterpret_cast<unsigned char*>(s->m_chars) - movableHeap()->headerSize(),
               sizeof size);
        return -size - movableHeap()->headerSize();
    }
};

TEST_F(StringTest, FourteenCharactersStayInlineFifteenTakeAMovableBlock) {
    // m_count includes the terminator: 14 characters make 15 and still fit into m_inline. One more
    // makes 16, which take a block of 32 bytes.
    String* fourteen = String::fromCString("abcdefghijklmn");
    EXPECT_EQ(fourteen->m_chars, fourteen->m_inline);
    EXPECT_EQ(fourteen->m_count, 15);
    EXPECT_EQ(fourteen->m_chars[14], 0);

    String* fifteen = String::fromCString("abcdefghijklmno");
    ASSERT_TRUE(movableHeap()->contains(fifteen->m_chars));
    EXPECT_EQ(blockData(fifteen), 32);
    EXPECT_EQ(fifteen->m_count, 16);
    EXPECT_EQ(fifteen->m_chars[15], 0);
    expectHeapSound(movableHeap());  // also proves m_chars is the block's recorded owner

    String* empty = String::fromCString("");
    EXPECT_EQ(empty->length(), 0);
    EXPECT_EQ(empty->hashCode(), 0);
    EXPECT_EQ(String::fromCString("A")->hashCode(), 'A');
}

TEST_F(StringTest, FifteenCharactersMovedByCompactionReadTheSame) {
    String* s = nullptr;
    {
        CompactionTrap trap(1024);
        // Fifteen characters are the fewest that leave the object and can be moved by themselves.
        // The string is made while the trap is set, so that the trap can be told which block has
        // to move.
        s = String::fromCString("moved by gc: 15");
        trap.victimMade(s->m_chars);
        const uint16_t* before = s->m_chars;
        // This request for 1024 bytes is the one the trap waits for. The string is not used in it,
        // yet its characters move and m_chars has to follow.
        void* block = ObjectRuntime::allocateRaw(1024);
        EXPECT_TRUE(movableHeap()->contains(block));
        EXPECT_NE(s->m_chars, before) << "compaction did not move the characters";
        ObjectRuntime::freeRaw(block);
    }
    // Everything after the move goes through the updated m_chars: the characters, the terminator
    // and a comparison with a new string.
    EXPECT_EQ(escape(s), "moved by gc: 15");
    EXPECT_EQ(s->m_chars[15], 0);
    EXPECT_TRUE(s->equals(String::fromCString("moved by gc: 15")));
    expectHeapSound(movableHeap());
}

TEST_F(StringTest, CopyConstructorTakesAMovableBlockEvenWhenShort) {
    String* original = String::fromCString("short");
    String* copy = ObjectRuntime::make<String>(original);
    // Five characters would fit inline, but this constructor takes a block all the same. The copy
    // shares nothing with the original, as the two different addresses show.
    EXPECT_TRUE(movableHeap()->contains(copy->m_chars));
    EXPECT_NE(copy->m_chars, original->m_chars);
    EXPECT_TRUE(copy->equals(original));
    EXPECT_EQ(copy->m_chars[5], 0);
}

TEST_F(StringTest, FinalizeFreesOnlyAMovableBlock) {
    // Measured before the strings exist, so the same value afterwards means that the block of the
    // longer one, with its 20 characters, was given back. The shorter one's characters lie inside
    // the object and must not be handed to the heap; its pointer is just cleared.
    const intptr_t used = movableHeap()->heapUsed();
    String* longer = String::fromCString("longer than fourteen");
    String* shorter = String::fromCString("short");
    longer->finalize();
    shorter->finalize();
    EXPECT_EQ(movableHeap()->heapUsed(), used);
    EXPECT_EQ(longer->m_chars, nullptr);
    EXPECT_EQ(shorter->m_chars, nullptr);
}

// --- Making strings ----------------------------------------------------------

TEST_F(StringTest, ConstructorsFromArrays) {
    CharArray* chars = ObjectRuntime::newCharArray(4);
    Array::fillShortLiteral(chars, 4, 'w', 0x20AC, 'x', 'y');
    // Offset first, then count: two characters from index 1.
    EXPECT_EQ(unitsOf(ObjectRuntime::make<String>(chars, 1, 2)), (Units{0x20AC, 'x'}));

    ByteArray* bytes = newBytes({'a', 0xE9, 0xFF, 'z'});
    // Without an encoding each byte becomes the character of the same value. 0xE9 and 0xFF test
    // that bytes are not widened with their sign; a null encoding name gives the same result.
    EXPECT_EQ(unitsOf(ObjectRuntime::make<String>(bytes)), (Units{'a', 0xE9, 0xFF, 'z'}));
    EXPECT_EQ(unitsOf(ObjectRuntime::make<String>(bytes, 1, 2)), (Units{0xE9, 0xFF}));
    EXPECT_EQ(unitsOf(ObjectRuntime::make<String>(bytes, static_cast<String*>(nullptr))),
              (Units{'a', 0xE9, 0xFF, 'z'}));

    const char16_t wide[] = u"\\Temp\\\u00e9";
    EXPECT_EQ(unitsOf(String::fromWideCString(wide)),
              (Units{'\\', 'T', 'e', 'm', 'p', '\\', 0xE9}));
    // fromCString treats the bytes as Latin-1 too, so 0xE9 is one character and not the start of a
    // UTF-8 sequence.
    EXPECT_EQ(escape(String::fromCString("\xe9t\xe9")), "\\u00e9t\\u00e9");
}

TEST_F(StringTest, BadSourcesAreReportedAndGiveAnEmptyString) {
    // Each entry passes null in place of a source. The casts choose the constructor. The third
    // entry also has a range that no source could satisfy, and still has to be reported as null,
    // so that test comes first.
    std::vector<std::function<String*()>> nulls = {
        [] { return ObjectRuntime::make<String>(static_cast<CharArray*>(nullptr), 0, 0); },
        [] { return ObjectRuntime::make<String>(static_cast<ByteArray*>(nullptr)); },
        [] { return ObjectRuntime::make<String>(static_cast<ByteArray*>(nullptr), 0, 1); },
        [] {
            return ObjectRuntime::make<String>(static_cast<ByteArray*>(nullptr),
                                               String::fromCString("UTF-8"));
        },
        [] { return ObjectRuntime::make<String>(static_cast<String*>(nullptr)); },
        [] { return String::fromCString(nullptr); },
    };
    for (size_t i = 0; i < nulls.size(); ++i) {
        String* s = nullptr;
        EXPECT_EQ(logOf([&] { s = nulls[i](); }), kNullReport) << i;
        // A bad source gives a usable empty string and not null: m_chars points to a terminator,
        // so callers can read it without a special case.
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->length(), 0) << i;
        EXPECT_EQ(s->m_chars[0], 0);
    }

    ByteArray* bytes = newBytes({1, 2, 3});
    CharArray* chars = ObjectRuntime::newCharArray(3);
    // Offset and count must be non-negative and stay within the array: 2 + 2 passes the length 3.
    // The last pair adds up to -2 in 32 bits, so a check that simply compared the sum with the
    // length could let it through.
    const std::vector<std::function<String*()>> ranges = {
        [&] { return ObjectRuntime::make<String>(bytes, 2, 2); },
        [&] { return ObjectRuntime::make<String>(bytes, -1, 1); },
        [&] { return ObjectRuntime::make<String>(bytes, 1, -1); },
        [&] { return ObjectRuntime::make<String>(bytes, 1, 3, String::fromCString("UTF-8")); },
        [&] { return ObjectRuntime::make<String>(chars, 0, 4); },
        [&] { return ObjectRuntime::make<String>(chars, INT32_MAX, INT32_MAX); },
    };
    for (size_t i = 0; i < ranges.size(); ++i) {
        String* s = nullptr;
        EXPECT_THAT(logOf([&] { s = ranges[i](); }), HasSubstr("IndexOutOfBounds")) << i;
        EXPECT_EQ(s->length(), 0) << i;
    }
}

TEST_F(StringTest, Utf8Decoding) {
    struct Case {
        std::vector<uint8_t> bytes;
        int32_t offset;
        int32_t n;
        // A two-byte sequence gives (first & 0x1F) << 6 | (second & 0x3F), whatever the second
        // byte is: 0xC3 0x41 becomes 0xC0 | 0x01 = 0xC1. With 0xE2 0x82 0xAC it is 0x2000 | 0x80 |
        // 0x2C = 0x20AC.
        Units expected;
    } cases[] = {
        {{0xE2, 0x82, 0xAC}, 0, 3, {0x20AC}},
        {{0xC3, 0xA9}, 0, 2, {0xE9}},
        {{'a', 0x80, 'b'}, 0, 3, {'a', 'b'}},          // a stray continuation byte is skipped
        {{0xF0, 0x9F, 0x98, 0x80, 'x'}, 0, 5, {'x'}},  // four-byte sequences give nothing
        {{0xC0, 0x80}, 0, 2, {0}},                     // following bytes are not validated
        {{0xC3, 0x41}, 0, 2, {0xC1}},
        {{'a', 0xE2, 0x82}, 0, 3, {'a'}},     // cut off by the end of the array
        {{0xE2, 0x82, 0xAC, 'z'}, 0, 2, {}},  // cut off by the end of the range
        {{'q', 0xE2, 0x82, 0xAC, 'z'}, 1, 4, {0x20AC, 'z'}},
    };
    for (const Case& c : cases) {
        String* s = ObjectRuntime::make<String>();
        // The decoder is called directly on an empty string, so the cases do not depend on
        // encoding names. Offset and count are in bytes, and a sequence must lie wholly within
        // them to give a character.
        s->initFromUtf8(newBytes(c.bytes), c.offset, c.n);
        EXPECT_EQ(unitsOf(s), c.expected) << escape(c.expected.data(), c.expected.size());
    }
}

TEST_F(StringTest, SjisKeepsRawTwoByteCodes) {
    struct Case {
        std::vector<uint8_t> bytes;
        // Codes are not translated to Unicode. A lead byte and the next one are joined as they
        // are, 0x82 and 0xA0 to 0x82A0, while 0xA0, 0xB1 and 0xDF stand alone. 0x80 and 0xE0 count
        // as lead bytes.
        Units expected;
    } cases[] = {
        {{0x82, 0xA0}, {0x82A0}},
        {{0xB1}, {0xB1}},
        {{'A', 0xDF, 0xE0, 0x40}, {'A', 0xDF, 0xE040}},
        {{0x80, 0x80, 0xA0}, {0x8080, 0xA0}},
        {{'x', 0x82}, {'x'}},  // a lead byte without its second byte gives nothing
    };
    for (const Case& c : cases) {
        String* s = ObjectRuntime::make<String>();
        s->initFromSjis(newBytes(c.bytes), 0, static_cast<int32_t>(c.bytes.size()));
        EXPECT_EQ(unitsOf(s), c.expected) << escape(c.expected.data(), c.expected.size());
    }
}

TEST_F(StringTest, EncodingNamesPickTheDecoder) {
    // Two stray bytes in UTF-8, two characters in ISO-8859-1, one SJIS code.
    ByteArray* bytes = newBytes({0x82, 0xA0});
    // Three different results from the same two bytes, so each case shows which decoder has run.
    const Units utf8{}, latin1{0x82, 0xA0}, sjis{0x82A0};
    struct Case {
        const char* name;
        Units expected;
    } cases[] = {
        {"UTF-8", utf8},
        {"utf-8", utf8},
        {"Utf8", utf8},
        {"UTF", utf8},
        {"", utf8},  // every name is a prefix of "UTF-8" or not: "" is
        {"ISO-8859-1", latin1},
        {"ISO", latin1},
        {"SJIS", sjis},
        {"S", sjis},
    };
    // A name counts when it is the beginning of a known one, which is why "ISO" and "S" are
    // enough. Case is ignored for the UTF-8 names tried here.
    for (const Case& c : cases) {
        String* s = ObjectRuntime::make<String>(bytes, 0, 2, String::fromCString(c.name));
        EXPECT_EQ(unitsOf(s), c.expected) << '"' << c.name << '"';
    }
    // Without a name the bytes are taken as ISO-8859-1, not as UTF-8.
    EXPECT_EQ(unitsOf(ObjectRuntime::make<String>(bytes, static_cast<String*>(nullptr))), latin1);
    EXPECT_EQ(
        unitsOf(ObjectRuntime::make<String>(newBytes({0xC3, 0xA9}), String::fromCString("UTF-8"))),
        (Units{0xE9}));

    // An unknown name is logged and decodes nothing, but still gives a string object, an empty
    // one.
    String* unknown = nullptr;
    EXPECT_EQ(
        logOf([&] { unknown = ObjectRuntime::make<String>(bytes, String::fromCString("KOI8-R")); }),
        "<1> unsupported encoding KOI8-R\n");
    EXPECT_EQ(unknown->length(), 0);
}

// The shared buffer of 256 characters grows to 512 (1024 bytes) on the 256th
// character; the trap makes that allocation move the source bytes.
class DecoderMoveTest : public StringTest {
protected:
    // Decodes bytes with the given method while their array is moved, and returns the string. It
    // appends to m_values, so a test may call it once; a second call would decode the doubled
    // bytes.
    String* decodeWhileTheBytesMove(void (String::*init)(ByteArray*, int32_t, int32_t)) {
        // Called for its effect: the shared buffer must already exist with 256 characters, so that
        // its growth to 1024 bytes happens while the trap is set.
        app()->sharedStringBuffer();
        // The 300 plain characters carry the buffer past its first capacity. What follows them is
        // therefore read from the array's new place, including the sequences of several bytes.
        for (int i = 0; i < 300; ++i) m_values.push_back(static_cast<uint8_t>('a' + i % 26));
        for (int i = 0; i < 40; ++i) m_values.insert(m_values.end(), {0xE2, 0x82, 0xAC});
        String* s = ObjectRuntime::make<String>();
        CompactionTrap trap(1024);
        ByteArray* bytes = newBytes(m_values);
        // The elements are in a block of their own, apart from the array object, and that block is
        // the one to be moved.
        trap.victimMade(bytes->m_elements);
        const void* before = bytes->m_elements;
        (s->*init)(bytes, 0, bytes->m_length);
        EXPECT_NE(bytes->m_elements, before) << "the growth did not move the bytes";
        return s;
    }
    std::vector<uint8_t> m_values;
};

TEST_F(DecoderMoveTest, Utf8) {
    String* s = decodeWhileTheBytesMove(&String::initFromUtf8);
    ASSERT_EQ(s->length(), 340);
    // The earlier characters were read before the array moved and the later ones after it. A
    // decoder that kept the old address would go wrong somewhere past index 254.
    for (int i = 0; i < 300; ++i) ASSERT_EQ(s->m_chars[i], 'a' + i % 26) << i;
    for (int i = 300; i < 340; ++i) ASSERT_EQ(s->m_chars[i], 0x20AC) << i;
    expectHeapSound(movableHeap());
}

TEST_F(DecoderMoveTest, Sjis) {
    String* s = decodeWhileTheBytesMove(&String::initFromSjis);
    // 0xE2 0x82 is one code, 0xAC a character of its own.
    ASSERT_EQ(s->length(), 380);
    for (int i = 0; i < 300; ++i) ASSERT_EQ(s->m_chars[i], 'a' + i % 26) << i;
    for (int i = 300; i < 380; i += 2) {
        ASSERT_EQ(s->m_chars[i], 0xE282) << i;
        ASSERT_EQ(s->m_chars[i + 1], 0xAC) << i;
    }
    expectHeapSound(movableHeap());
}

// --- Comparing and searching -------------------------------------------------

TEST_F(StringTest, EqualsOnlyForStringsWithTheSameCharacters) {
    String* s = String::fromCString("text");
    StringBuffer* buffer = ObjectRuntime::make<StringBuffer>();
    buffer->append(s);
    EXPECT_TRUE(s->equals(s));
    EXPECT_TRUE(s->equals(String::fromCString("text")));
    // The buffer holds the same characters but is not a string, so equals says no.
    EXPECT_FALSE(s->equals(buffer));
    EXPECT_FALSE(s->equals(nullptr));
    EXPECT_FALSE(s->equals(String::fromCString("texts")));
    // When one string is the beginning of the other, the difference of the lengths decides: 2 - 5
    // = -3.
    EXPECT_EQ(String::fromCString("ab")->compareTo(String::fromCString("abcde")), -3);
    // Comparing with null is logged and gives 0, so a result of 0 alone does not prove that the
    // strings are equal.
    EXPECT_EQ(logOf([&] { EXPECT_EQ(s->compareTo(nullptr), 0); }), kNullReport);
}

TEST_F(StringTest, CStringComparisonsMatchAPrefixOfTheCString) {
    struct Case {
        const char* s;
        const char* cstr;
        bool exact;
        // The comparison ends with the string's own characters, so the C string may go on: "UTF"
        // matches "UTF-8", but not the other way round. '[' and '{' differ by 0x20 just like a
        // capital and its small letter, which shows that folding is limited to letters.
        bool ignoringCase;
    } cases[] = {
        {"UTF", "UTF-8", true, true}, {"UTF-8", "UTF", false, false},
        {"", "anything", true, true}, {"abc", "abc", true, true},
        {"aBc", "ABC", false, true},  {"audio/X-WAV", "audio/x-wav", false, true},
        {"[", "{", false, false},     {"abc", "", false, false},
    };
    for (const Case& c : cases) {
        String* s = String::fromCString(c.s);
        EXPECT_EQ(s->equalsCString(c.cstr), c.exact) << c.s << " / " << c.cstr;
        EXPECT_EQ(s->equalsIgnoreCaseCString(c.cstr), c.ignoringCase) << c.s << " / " << c.cstr;
        EXPECT_FALSE(s->equalsCString(nullptr));
    }
    // The whole character is compared, not its low byte.
    const Units wide{0x141};
    EXPECT_FALSE(newString(wide)->equalsCString("A"));
    EXPECT_FALSE(newString(wide)->equalsIgnoreCaseCString("a"));
}

TEST_F(StringTest, SearchesWhereTheSystemDiffersFromJava) {
    String* s = String::fromCString("abc");
    String* empty = String::fromCString("");
    // Java finds an empty string at the length for any later start.
    EXPECT_EQ(s->indexOf(empty, 3), 3);
    EXPECT_EQ(s->indexOf(empty, 4), -1);
    // A negative start counts as 0.
    EXPECT_EQ(s->indexOf(empty, -7), 0);
    // Cut to 16 bits the value would be 0x61, the 'a' at index 0. It must be compared whole and so
    // is not found.
    EXPECT_EQ(s->indexOf(0x10061, 0), -1);
    EXPECT_EQ(logOf([&] { EXPECT_EQ(s->indexOf(static_cast<String*>(nullptr), 0), -1); }),
              kNullReport);
    EXPECT_FALSE(s->startsWith(nullptr, 0));
    EXPECT_FALSE(s->endsWith(nullptr));
    EXPECT_EQ(logOf([&] { EXPECT_FALSE(s->regionMatches(false, 0, nullptr, 0, 1)); }), kNullReport);
    // Case folding is ASCII only.
    const Units upper{0xC9}, lower{0xE9};
    EXPECT_FALSE(newString(upper)->regionMatches(true, 0, newString(lower), 0, 1));
    EXPECT_TRUE(
        String::fromCString("xAbC")->regionMatches(true, 1, String::fromCString("aBc"), 0, 3));
}

// --- Conversions and new strings ---------------------------------------------

TEST_F(StringTest, ConversionsToArraysAndCStrings) {
    // Two of the characters do not fit in a byte, so the conversions below show what is lost.
    const Units units{'h', 0x20AC, 'i', 0x1FF};
    String* s = newString(units);

    CharArray* chars = s->toCharArray();
    ASSERT_EQ(chars->m_length, 4);
    EXPECT_EQ(Units(chars->data(), chars->data() + 4), units);

    // Just the low byte of each character is kept: 0x20AC gives 0xAC, and 0x1FF gives 0xFF, which
    // reads as -1 in the signed array. toCString cuts them in the same way.
    ByteArray* bytes = s->getBytes();
    ASSERT_EQ(bytes->m_length, 4);
    EXPECT_THAT(std::vector<int8_t>(bytes->data(), bytes->data() + 4),
                testing::ElementsAre('h', static_cast<int8_t>(0xAC), 'i', -1));

    char* text = s->toCString();
    ASSERT_NE(text, nullptr);
    // The text is in neither managed heap, so no collection moves or frees it. It has to be
    // released with free.
    EXPECT_FALSE(movableHeap()->contains(text));
    EXPECT_FALSE(app()->m_objectHeap->contains(text));
    EXPECT_EQ(std::string(text), "h\xACi\xFF");
    free(text);  // the caller owns the copy

    CharArray* dst = ObjectRuntime::newCharArray(6);
    // The end index is exclusive: characters 1 and 2 go to places 2 and 3 of the target.
    s->getChars(1, 3, dst, 2);
    EXPECT_EQ(Units(dst->data(), dst->data() + 6), (Units{0, 0, 0x20AC, 'i', 0, 0}));
    EXPECT_EQ(logOf([&] { s->getChars(0, 1, nullptr, 0); }), kNullReport);
    // Three ways to miss: an end past the 4 characters, a target with too little room (3 + 4
    // exceeds 6) and an end before the start. All are found before anything is copied, as the
    // unchanged target shows.
    EXPECT_THAT(logOf([&] { s->getChars(2, 5, dst, 0); }), HasSubstr("IndexOutOfBounds"));
    EXPECT_THAT(logOf([&] { s->getChars(0, 4, dst, 3); }), HasSubstr("IndexOutOfBounds"));
    EXPECT_THAT(logOf([&] { s->getChars(3, 1, dst, 0); }), HasSubstr("IndexOutOfBounds"));
    EXPECT_EQ(Units(dst->data(), dst->data() + 6), (Units{0, 0, 0x20AC, 'i', 0, 0}));
}

TEST_F(StringTest, NewStringsFromAString) {
    String* s = String::fromCString("Hello \xe9 World");
    // With nothing to replace, or a character replaced by itself, the string itself is returned.
    // That saves a copy, so callers must not count on getting a new object.
    EXPECT_EQ(s->replace('z', 'y'), s);
    EXPECT_EQ(s->replace('o', 'o'), s);
    EXPECT_NE(s->replace('o', '0'), s);
    // Letters outside ASCII keep their case here, unlike in Java, where the accented e would
    // become a capital.
    EXPECT_EQ(escape(s->toUpperCase()), "HELLO \\u00e9 WORLD");
    EXPECT_EQ(escape(s->toLowerCase()), "hello \\u00e9 world");
    EXPECT_EQ(String::fromCString("   ")->trim()->length(), 0);

    String* piece = nullptr;
    // The log gives the start and end - start, 2 - 4 = -2, beside the length of 13. The result is
    // an empty string, not null.
    EXPECT_EQ(logOf([&] { piece = s->substring(4, 2); }),
              "<1> IndexOutOfBounds offset=4 count=-2 length=13\n<1> stacktrace:\n\n");
    EXPECT_EQ(piece->length(), 0);
    EXPECT_THAT(logOf([&] { piece = s->substring(14); }), HasSubstr("IndexOutOfBounds"));
    EXPECT_EQ(piece->length(), 0);
    EXPECT_THAT(logOf([&] { piece = s->substring(-1, 3); }), HasSubstr("IndexOutOfBounds"));
    EXPECT_EQ(escape(s->substring(6, 13)), "\\u00e9 World");
    // The smallest int has no positive counterpart in 32 bits, so a conversion that simply negated
    // it first would go wrong.
    EXPECT_EQ(escape(String::valueOf(INT32_MIN)), "-2147483648");
}

}  // namespace
