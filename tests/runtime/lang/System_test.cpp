/*
 * Checks array copying, the clock and the start-up state of the system classes. For arraycopy,
 * templates build patterned arrays of each element type, run the copy and print the destination in
 * the form of the recorded Java lines, so a single loop can compare them all. The remaining tests
 * look at the static slots that the initialisers fill. Some of them change state shared by the
 * whole runtime, such as the clock and the string literal pool, so the order of steps in them
 * matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <type_traits>
#include <vector>

#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "runtime/io/java_io_PrintStream.h"
#include "runtime/lang/java_lang_Boolean.h"
#include "runtime/lang/java_lang_Integer.h"
#include "runtime/lang/java_lang_Runtime.h"
#include "runtime/lang/java_lang_System.h"
#include "runtime/util/java_util_Hashtable.h"
#include "tests/runtime/util/ClassLibTestSupport.h"
#include "tests/support/RuntimeChecks.h"
#include "wince/VirtualDevice.h"

namespace {

using ObjectRuntime::make;

// Length of every test array; each vector line lists as many destination elements.
constexpr int32_t kLength = 16;

// The element patterns of the vector generator: source element i holds
// pattern(i), a separate destination pattern(i + 20).
template <class A>
typename A::ElementType pattern(int i) {
    using E = typename A::ElementType;
    // The index runs from 0 to 35, as a separate destination starts at 20 and has 16 elements.
    // Bytes and shorts may wrap on the way: byte 15 is 15 * 17 + 1 = 256, stored as 0. The largest
    // int is 0x24242424, so the int pattern does not overflow.
    if constexpr (std::is_same_v<A, BoolArray>) return i % 3 == 0;
    if constexpr (std::is_same_v<A, ByteArray>)
        return static_cast<E>(static_cast<uint8_t>(i * 17 + 1));
    if constexpr (std::is_same_v<A, CharArray>) return static_cast<E>(0x0101 * (i + 1));
    if constexpr (std::is_same_v<A, ShortArray>)
        return static_cast<E>(static_cast<uint16_t>(0x1111 * (i + 1)));
    if constexpr (std::is_same_v<A, IntArray>) return 0x01010101 * (i + 1);
    if constexpr (std::is_same_v<A, Long64Array>) return 0x0101010101010101LL * (i + 1);
    // Halves and quarters have exact binary forms, so the bits can be compared without rounding.
    if constexpr (std::is_floating_point_v<E>)
        return static_cast<E>(i) + (sizeof(E) == 4 ? 0.5 : 0.25);
    if constexpr (std::is_same_v<A, ObjectArray>) {
        // Every call makes a new object, so equal numbers still have different pointers. The null
        // at 4 falls in the source only, since a separate destination starts at 20.
        return i == 4 ? nullptr : ObjectRuntime::make<java_lang_Integer>(i + 1);
    }
}

template <class A>
A* newArray(int32_t n) {
    // The choice has to be made at compile time: each branch returns a different array type, and
    // the branches that do not apply would not convert to A*.
    if constexpr (std::is_same_v<A, BoolArray>) return ObjectRuntime::newBooleanArray(n);
    if constexpr (std::is_same_v<A, ByteArray>) return ObjectRuntime::newByteArray(n);
    if constexpr (std::is_same_v<A, CharArray>) return ObjectRuntime::newCharArray(n);
    if constexpr (std::is_same_v<A, ShortArray>) return ObjectRuntime::newShortArray(n);
    if constexpr (std::is_same_v<A, IntArray>) return ObjectRuntime::newIntArray(n);
    if constexpr (std::is_same_v<A, Long64Array>) return ObjectRuntime::newLongArray(n);
    if constexpr (std::is_same_v<A, FloatArray>) return ObjectRuntime::newFloatArray(n);
    if constexpr (std::is_same_v<A, DoubleArray>) return ObjectRuntime::newDoubleArray(n);
    if constexpr (std::is_same_v<A, ObjectArray>) return ObjectRuntime::newObjectArray(nullptr, n);
}

template <class A>
A* patterned(int offset) {
    A* a = newArray<A>(kLength);
    for (int i = 0; i < kLength; ++i) a->data()[i] = pattern<A>(i + offset);
    return a;
}

// An element as the generator prints it: floats and doubles by their bits; a
// reference only when it is one of the source's or destination's own
// elements, so that a torn pointer is never followed.
template <class E>
std::string show(E v, const std::vector<E>& known) {
    if constexpr (std::is_floating_point_v<E>) {
        std::conditional_t<sizeof(E) == 4, int32_t, int64_t> bits;
        // Copies the bits out, because reading a float through an integer pointer is undefined
        // behaviour.
        memcpy(&bits, &v, sizeof bits);
        return std::to_string(bits);
    } else if constexpr (std::is_pointer_v<E>) {
        // The search compares pointer values only. javaString, which looks into the object, is
        // reached just for null or a pointer found in the list.
        const bool whole = v == nullptr || std::find(known.begin(), known.end(), v) != known.end();
        return whole ? javaString(v) : "torn";
    } else {
        return std::to_string(v);
    }
}

// Runs one vector line's copy; returns the destination as text and the log.
template <class A>
std::pair<std::string, std::string> copyCase(bool same, int32_t srcPos, int32_t dstPos,
                                             int32_t length) {
    A* src = patterned<A>(0);
    // With one array for both sides the ranges can overlap, and the result must be as if the
    // source had been read in full first.
    A* dst = same ? src : patterned<A>(20);
    // Must be collected before the copy. Taken afterwards, the list would contain any damaged
    // pointer and miss the elements that were overwritten.
    std::vector<typename A::ElementType> known(src->data(), src->data() + kLength);
    known.insert(known.end(), dst->data(), dst->data() + kLength);
    const std::string log =
        logOf([&] { java_lang_System::arraycopy(src, srcPos, dst, dstPos, length); });
    std::string out;
    // Each element gets a leading space, as in the vector line after its colon.
    for (int i = 0; i < kLength; ++i) out += " " + show(dst->data()[i], known);
    return {out, log};
}

class System : public ClassLibFixture {};

TEST_F(System, ArraycopyMatchesOpenJdkForEveryArrayClass) {
    using Runner =
        std::function<std::pair<std::string, std::string>(bool, int32_t, int32_t, int32_t)>;
    // Every entry is copyCase built for one array class, so the type name in a vector line selects
    // the element type at run time.
    const std::map<std::string, Runner> runners = {
        {"boolean", copyCase<BoolArray>},  {"byte", copyCase<ByteArray>},
        {"char", copyCase<CharArray>},     {"short", copyCase<ShortArray>},
        {"int", copyCase<IntArray>},       {"long", copyCase<Long64Array>},
        {"float", copyCase<FloatArray>},   {"double", copyCase<DoubleArray>},
        {"Object", copyCase<ObjectArray>},
    };
    int cases = 0;
    for (const std::string& line : classLibVectors("arraycopy.txt")) {
        // arraycopy TYPE same|other SRCPOS DSTPOS LENGTH ok|throws : destination
        SCOPED_TRACE(line);
        const auto w = words(line);
        // Seven fields and the colon come before the 16 elements. The check stops the test before
        // a short line could be indexed past its end.
        ASSERT_EQ(w.size(), 8u + kLength);
        const int32_t length = std::stoi(w[5]);
        // at() throws for a type name that is not in the map, where [] would add an empty runner.
        const auto [result, log] =
            runners.at(w[1])(w[2] == "same", std::stoi(w[3]), std::stoi(w[4]), length);
        ASSERT_EQ(result, line.substr(line.find(':') + 1));
        // What Java rejects is reported here (a copy of nothing is not).
        EXPECT_EQ(log.find("arraycopy") != std::string::npos, w[6] == "throws" && length != 0);
        ++cases;
    }
    // Nine array classes, each with one shared or two separate arrays, times 23 combinations of
    // positions and length: 414 lines. A shortened file fails here.
    EXPECT_EQ(cases, 9 * 2 * 23);
}

TEST_F(System, ArraycopyReportsMismatchedAndNullArgumentsAndCopiesNothing) {
    IntArray* ints = patterned<IntArray>(0);
    FloatArray* floats = patterned<FloatArray>(0);
    ObjectArray* objects = patterned<ObjectArray>(0);
    // Passed as both source and destination, so the two classes agree and only the test for being
    // an array can reject it.
    java_lang_Integer* notAnArray = make<java_lang_Integer>(1);
    struct Case {
        const char* name;
        Object* src;
        Object* dst;
        const char* report;
    };
    // Ints and floats both take four bytes, so comparing element sizes would let them through; the
    // array classes themselves must differ.
    const Case cases[] = {
        {"int to float", ints, floats, "arraycopy"},
        {"float to int", floats, ints, "arraycopy"},
        {"object to int", objects, ints, "arraycopy"},
        {"not an array", notAnArray, notAnArray, "arraycopy"},
        {"null source", nullptr, ints, "NullPointer"},
        {"null destination", ints, nullptr, "NullPointer"},
    };
    for (const Case& c : cases) {
        // Positions 0 and 1 with length 2 fit every array here, so a report can only come from the
        // types or the null.
        const std::string log = logOf([&] { java_lang_System::arraycopy(c.src, 0, c.dst, 1, 2); });
        EXPECT_NE(log.find(c.report), std::string::npos) << c.name;
    }
    for (int i = 0; i < kLength; ++i) {
        // The primitive patterns depend on the index alone, so computing them again gives the
        // original contents.
        EXPECT_EQ(ints->data()[i], pattern<IntArray>(i));
        EXPECT_EQ(floats->data()[i], pattern<FloatArray>(i));
    }
    EXPECT_EQ(notAnArray->value, 1);
    // These errors are only logged; no Java exception may be left pending.
    EXPECT_EQ(takePending(), nullptr);
}

TEST_F(System, CurrentTimeMillisIsTheTickCountZeroExtended) {
    wince::ScopedManualClock clock(1000);
    const int64_t before = java_lang_System::currentTimeMillis();
    clock->advance(40);
    EXPECT_EQ(before, 1000);
    EXPECT_EQ(java_lang_System::currentTimeMillis() - before, 40);

    // The clock stands at 1040, so this moves it to exactly 0xFFFFFFF0. Read as a signed 32-bit
    // number that would be -16; the result must stay positive.
    clock->advance(0xFFFFFFF0u - 1040);
    EXPECT_EQ(java_lang_System::currentTimeMillis(), int64_t{0xFFFFFFF0});
    // 0xFFFFFFF0 + 0x20 passes the 32-bit range and leaves 0x10, so the returned time jumps back
    // when the tick count wraps.
    clock->advance(0x20);
    EXPECT_EQ(java_lang_System::currentTimeMillis(), 0x10);
}

TEST_F(System, StaticInitMakesThePropertiesAndStreams) {
    java_lang_System::staticInit();
    auto* properties = static_cast<java_util_Hashtable*>(java_lang_SystemStatics().properties);
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(properties->m_classId, ClassId::java_util_Hashtable);
    EXPECT_EQ(properties->table->m_length, 11);
    EXPECT_EQ(properties->size(), 1);
    // Literal 202 is the key of the only property and 203 its value, compared by pointer.
    EXPECT_EQ(properties->get(ObjectRuntime::stringLiteral(202)),
              ObjectRuntime::stringLiteral(203));

    auto* out = static_cast<java_io_PrintStream*>(java_lang_SystemStatics().out);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->m_classId, ClassId::java_io_PrintStream);
    // Both names share one print stream, so there is a single object to check.
    EXPECT_EQ(java_lang_SystemStatics().err, out);
    ASSERT_NE(out->m_out, nullptr);
    EXPECT_EQ(out->m_out->m_classId, ClassId::java_io_ConsoleOutputStream);
    // What the game prints on System.out goes nowhere.
    EXPECT_EQ(logOf([&] { out->println(String::fromCString("to the console")); }), "");
    EXPECT_EQ(takePending(), nullptr);
}

TEST_F(System, StaticInitWithoutThePoolReportsNothing) {
    // The missing pool is reported by its loader, once.
    StaticClass* block = StaticClass::instance();
    // Kept so that it can be put back; the block is shared by everything that looks up a literal.
    ObjectArray* pool = block->m_stringLiterals;
    block->m_stringLiterals = nullptr;
    // Without the pool there is no key or value to store. The initialiser must skip the property
    // silently and still make the table and the streams, as the checks below show.
    EXPECT_EQ(logOf([] { java_lang_System::staticInit(); }), "");
    // Restored before the results are checked, so that a failing ASSERT below cannot leave the
    // runtime without its literals.
    block->m_stringLiterals = pool;
    auto* properties = static_cast<java_util_Hashtable*>(java_lang_SystemStatics().properties);
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(properties->size(), 0);
    EXPECT_NE(java_lang_SystemStatics().out, nullptr);
}

TEST_F(System, StartUpRunsTheClassLibraryInitialisers) {
    // No initialiser is called in this test: the slots must already have been filled when the
    // fixture started the runtime.
    ASSERT_NE(java_lang_SystemStatics().out, nullptr);
    EXPECT_EQ(java_lang_SystemStatics().err, java_lang_SystemStatics().out);
    ASSERT_NE(java_lang_SystemStatics().properties, nullptr);
    ASSERT_NE(java_lang_BooleanStatics().TRUE_, nullptr);
    // The slot is known to be set here, as the ASSERT above ends the test on null before it could
    // be dereferenced.
    EXPECT_EQ(static_cast<java_lang_Boolean*>(java_lang_BooleanStatics().TRUE_)->value, 1);
    ASSERT_NE(java_lang_BooleanStatics().FALSE_, nullptr);
    EXPECT_EQ(static_cast<java_lang_Boolean*>(java_lang_BooleanStatics().FALSE_)->value, 0);
    ASSERT_NE(java_lang_RuntimeStatics().instance, nullptr);
    EXPECT_EQ(java_lang_RuntimeStatics().instance->m_classId, ClassId::java_lang_Runtime);
}

TEST_F(System, RuntimeSingleton) {
    java_lang_Runtime::staticInit();
    auto* runtime = static_cast<java_lang_Runtime*>(java_lang_RuntimeStatics().instance);
    ASSERT_NE(runtime, nullptr);
    // The slot was cast without a check, so the class id is what confirms the object's type.
    EXPECT_EQ(runtime->m_classId, ClassId::java_lang_Runtime);
    EXPECT_EQ(runtime->freeMemory(), runtime);
    EXPECT_EQ(runtime->totalMemory(), runtime);
}

}  // namespace
