#include <gtest/gtest.h>

#include <barrier>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "runtime/Class.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/String.h"
#include "runtime/lang/java_lang_Runnable.h"
#include "tests/support/RuntimeChecks.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TestClassIds.h"

namespace {

// Stand-ins with the ids and superclasses of the displayable chain and the
// game class, so that type tests walk a real hierarchy.
class TestDisplayable : public Object {
    MANAGED_CLASS(Object, TestClassId::kDisplayable)
};
class TestCanvas : public TestDisplayable {
    MANAGED_CLASS(TestDisplayable, TestClassId::kCanvas)
};
class TestDefines {
public:
    virtual int32_t constant() = 0;
};
class TestGame : public TestCanvas, public java_lang_Runnable, public TestDefines {
    MANAGED_CLASS(TestCanvas, TestClassId::kGame)
    void run() override { ++m_runs; }
    int32_t constant() override { return 7; }
    // The casts matter because each interface base sits at its own address inside the object. The
    // void* loses the type, so a caller must cast back to exactly the interface it asked for.
    void* getInterface(int32_t id) override {
        if (id == ObjectRuntime::kRunnableId) return static_cast<java_lang_Runnable*>(this);
        if (id == ObjectRuntime::kIDefinesId) return static_cast<TestDefines*>(this);
        return nullptr;
    }
    // Has no initializer here; ConstructionStampsTheHeader expects make to deliver it as 0.
    int32_t m_runs;
};
// The chain IllegalStateException, RuntimeException, Exception, Throwable, Object.
class TestThrowable : public Object {
    MANAGED_CLASS(Object, TestClassId::kThrowable)
};
class TestException : public TestThrowable {
    MANAGED_CLASS(TestThrowable, TestClassId::kException)
};
class TestRuntimeException : public TestException {
    MANAGED_CLASS(TestException, TestClassId::kRuntimeException)
};
class TestIllegalState : public TestRuntimeException {
    MANAGED_CLASS(TestRuntimeException, TestClassId::kIllegalStateException)
};

// Narrows each character to one byte, so the result is right for ASCII text only. The string must
// not be null.
std::string toUtf8(String* s) {
    std::string out;
    for (int i = 0; i < s->length(); ++i) out += static_cast<char>(s->chars()[i]);
    return out;
}

class ObjectModel : public RuntimeFixture {};

TEST_F(ObjectModel, ClassTableMatchesTheGoldenList) {
    std::ifstream golden(std::string(IRONFALL_TEST_DATA) + "/class_table.txt");
    ASSERT_TRUE(golden) << "missing golden class table";
    int rows = 0;
    // Every line counts as a row, blank ones too. The ids start at -1 so that a field absent from
    // the line is not mistaken for class 0.
    for (std::string line; std::getline(golden, line); ++rows) {
        std::istringstream fields(line);
        int id = -1;
        std::string name;
        int superId = -1;
        fields >> id >> name >> superId;
        Class* record = ObjectRuntime::classById(id);
        ASSERT_NE(record, nullptr) << id;
        EXPECT_STREQ(record->m_name, name.c_str());
        EXPECT_EQ(record->m_classId, id);
        EXPECT_EQ(record->m_superClassId, superId) << name;
    }
    EXPECT_EQ(rows, ObjectRuntime::kClassCount);
    EXPECT_EQ(ObjectRuntime::classById(ObjectRuntime::kClassCount), nullptr);
}

TEST_F(ObjectModel, TypeTestsFollowInterfacesAndSuperclasses) {
    TestGame* game = ObjectRuntime::make<TestGame>();
    TestIllegalState* state = ObjectRuntime::make<TestIllegalState>();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(state, nullptr);
    // For state the chain is 38, 49, 35, 53, 0, while 37 is a sibling exception and 47 an
    // interface it lacks. For game, 47 and 135 are its interfaces, 85 and 89 the classes between
    // it and Object. A null object is an instance of nothing.
    struct Case {
        Object* object;
        int classId;
        bool expected;
    } cases[] = {
        {nullptr, 35, false}, {state, 38, true},  {state, 49, true},  {state, 35, true},
        {state, 53, true},    {state, 0, true},   {state, 37, false}, {state, 47, false},
        {game, 47, true},     {game, 135, true},  {game, 85, true},   {game, 89, true},
        {game, 0, true},      {game, 105, false}, {game, 59, false},
    };
    for (const Case& c : cases) {
        // The message prints -1 for the null row, which has no header to read an id from.
        EXPECT_EQ(ObjectRuntime::instanceOf(c.object, c.classId), c.expected)
            << (c.object ? c.object->m_classId : -1) << " instanceof " << c.classId;
    }
}

TEST_F(ObjectModel, InterfaceCallsReachTheObject) {
    TestGame* game = ObjectRuntime::make<TestGame>();
    // 47 is the Runnable id and 135, below, the IDefines id; an id the class does not implement,
    // such as 99, gives null.
    auto* runnable = static_cast<java_lang_Runnable*>(game->getInterface(47));
    runnable->run();
    runnable->run();
    EXPECT_EQ(game->m_runs, 2);
    EXPECT_EQ(static_cast<TestDefines*>(game->getInterface(135))->constant(), 7);
    EXPECT_EQ(game->getInterface(99), nullptr);
    // The interface-table field lies after the header, inside the object.
    EXPECT_GT(reinterpret_cast<char*>(runnable), reinterpret_cast<char*>(game));
    EXPECT_LT(reinterpret_cast<char*>(runnable), reinterpret_cast<char*>(game) + sizeof(TestGame));
}

TEST_F(ObjectModel, ConstructionStampsTheHeader) {
    TestGame* game = ObjectRuntime::make<TestGame>();
    EXPECT_EQ(game->m_classId, ClassId::cGame);
    EXPECT_EQ(game->m_collectable, 1);
    EXPECT_EQ(game->m_marked, 1);
    EXPECT_EQ(game->m_runs, 0);
    EXPECT_EQ(Object::getClass(game), ObjectRuntime::classById(ClassId::cGame));
    EXPECT_EQ(Object::getClass(nullptr), nullptr);
}

TEST_F(ObjectModel, CommonVirtuals) {
    TestGame* game = ObjectRuntime::make<TestGame>();
    Object* other = ObjectRuntime::make<Object>();
    EXPECT_TRUE(game->equals(game));
    EXPECT_FALSE(game->equals(other));
    EXPECT_FALSE(game->equals(nullptr));
    EXPECT_NE(game->hashCode(), other->hashCode());

    char expected[64];
    // toString prints the class id and the object's own address, so the expected text has to be
    // built at run time. It needs at most 17 characters, 16 hex digits and the terminator, well
    // within 64 bytes.
    snprintf(expected, sizeof expected, "Object_id=131 @0x%llx",
             static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(game)));
    EXPECT_EQ(toUtf8(game->toString()), expected);

    const std::string log = logOf([&] { EXPECT_EQ(game->clone(), nullptr); });
    EXPECT_NE(log.find("> clone\n"), std::string::npos) << log;
    EXPECT_NE(log.find("stacktrace:\n"), std::string::npos) << log;
}

TEST_F(ObjectModel, FirstReferenceFieldRegistrationWins) {
    // The record keeps the address of the array, not a copy, as the pointer comparison below
    // shows. Static storage keeps that address valid after the test returns.
    static constexpr uint32_t kFirst[] = {16, 24};
    static constexpr uint32_t kSecond[] = {32};
    ObjectRuntime::registerReferenceFields(120, {kFirst, 2});
    ObjectRuntime::registerReferenceFields(120, {kSecond, 1});
    Class* record = ObjectRuntime::classById(ClassId::cGame_AStarNode);
    EXPECT_EQ(record->m_referenceOffsets, kFirst);
    EXPECT_EQ(record->m_referenceCount, 2);
}

// Two threads making the first objects of a class at once: one table wins
// whole, its offsets with its own count.
TEST_F(ObjectModel, RacingFirstRegistrationsInstallOneWholeTable) {
    static constexpr uint32_t kFirst[] = {16, 24};
    static constexpr uint32_t kSecond[] = {32};
    constexpr int kRounds = 2000;
    Class* record = ObjectRuntime::classById(ClassId::cGame_AStarNode);
    ASSERT_NE(record, nullptr);
    // This thread clears the record between rounds, while the racers wait.
    std::barrier start(3);
    // Both barriers count three parties, the two racers and this thread. Once done opens, the
    // racers go back to wait at start, so the record is still while this thread checks and clears
    // it.
    std::barrier done(3);
    auto racer = [&](const ReferenceFieldTable& table) {
        // Must run as many rounds as the loop below, or one side would wait at a barrier forever.
        for (int i = 0; i < kRounds; ++i) {
            start.arrive_and_wait();
            ObjectRuntime::registerReferenceFields(120, table);
            done.arrive_and_wait();
        }
    };
    // std::thread copies the table into its own storage, so the racer's reference outlives this
    // temporary.
    std::thread first(racer, ReferenceFieldTable{kFirst, 2});
    std::thread second(racer, ReferenceFieldTable{kSecond, 1});
    // Failures are counted, not asserted in the loop, because leaving early would strand the
    // racers at a barrier. A mixed record would be, for example, kSecond with count 2, which sends
    // a reader past its single offset.
    int mixed = 0;
    for (int i = 0; i < kRounds; ++i) {
        record->m_referenceOffsets = nullptr;
        record->m_referenceCount = 0;
        start.arrive_and_wait();
        done.arrive_and_wait();
        const bool whole =
            (record->m_referenceOffsets == kFirst && record->m_referenceCount == 2) ||
            (record->m_referenceOffsets == kSecond && record->m_referenceCount == 1);
        if (!whole) ++mixed;
    }
    first.join();
    second.join();
    EXPECT_EQ(mixed, 0);
}

}  // namespace
