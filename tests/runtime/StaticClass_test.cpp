#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <vector>

#include "runtime/StaticClass.h"
#include "runtime/lang/java_lang_Boolean.h"
#include "runtime/lang/java_lang_Runtime.h"
#include "runtime/lang/java_lang_System.h"
#include "tests/support/RuntimeChecks.h"
#include "tests/support/RuntimeFixture.h"

namespace {

// Two groups of a higher layer, one before the runtime's groups and one
// between them, each with a reference and a value.
struct TestGameStatics {
    int32_t counter;
    Object* first;
    int64_t wide;
    Object* second;
};
struct TestSpriteStatics {
    Object* cache;
};
constexpr uint32_t kGameReferences[] = {offsetof(TestGameStatics, first),
                                        offsetof(TestGameStatics, second)};
constexpr uint32_t kSpriteReferences[] = {offsetof(TestSpriteStatics, cache)};

TestGameStatics& gameStatics() {
    return staticFields<TestGameStatics>(StaticGroup::cGame);
}

// What each step saw of the runtime's statics when it ran.
struct Seen {
    int step;
    bool systemOut;
    bool booleanTrue;
    bool runtime;
    bool pool;
};
std::vector<Seen> g_seen;

template <int Step>
void record(StaticClass* block) {
    g_seen.push_back({Step, java_lang_SystemStatics().out != nullptr,
                      java_lang_BooleanStatics().TRUE_ != nullptr,
                      java_lang_RuntimeStatics().instance != nullptr,
                      block->m_stringLiterals != nullptr});
    if (Step == 7) gameStatics().counter += 1;
}

int g_loads = 0;
int32_t g_rootsWhenLoaded = 0;
void loadPool(StaticClass* block) {
    ++g_loads;
    g_rootsWhenLoaded = block->m_staticRootCount;
}

class StaticClassTest : public RuntimeFixture {
protected:
    void SetUp() override {
        StaticClass::registerGroup(
            staticGroupInfo<TestGameStatics>(StaticGroup::cGame, kGameReferences));
        StaticClass::registerGroup(
            staticGroupInfo<TestSpriteStatics>(StaticGroup::ASprite, kSpriteReferences));
        StaticClass::registerInitializer(7, record<7>);
        StaticClass::registerInitializer(11, record<11>);
        StaticClass::registerStringLiteralLoader(loadPool);
        // Registering again is harmless.
        StaticClass::registerGroup(
            staticGroupInfo<TestGameStatics>(StaticGroup::cGame, kGameReferences));
        StaticClass::registerInitializer(7, record<7>);
        g_seen.clear();
        g_loads = 0;
        RuntimeFixture::SetUp();
    }
};

TEST_F(StaticClassTest, RootsAreTheReferenceStaticsInBlockOrder) {
    StaticClass* block = StaticClass::instance();
    ASSERT_NE(block, nullptr);
    // The runtime's 22 references (the reserved ones included) and the
    // test layer's 3.
    ASSERT_EQ(block->m_staticRootCount, 22 + 3);
    const auto* groups = reinterpret_cast<const char*>(block + 1);
    for (int i = 0; i < block->m_staticRootCount; ++i) {
        EXPECT_GE(reinterpret_cast<const char*>(block->m_staticRoots[i]), groups) << i;
        if (i > 0) {
            EXPECT_LT(block->m_staticRoots[i - 1], block->m_staticRoots[i]) << i;
        }
    }
    auto* sprite = static_cast<TestSpriteStatics*>(block->groupFields(StaticGroup::ASprite));
    EXPECT_EQ(block->m_staticRoots[0], &sprite->cache);
    // The reserved one after the MIDlet's group (not registered here) comes
    // before the game's statics, the thirteen reserved ones after them.
    EXPECT_EQ(block->m_staticRoots[2], &gameStatics().first);
    EXPECT_EQ(block->m_staticRoots[3], &gameStatics().second);
    auto* afterGame =
        static_cast<ReservedStatics<13>*>(block->groupFields(StaticGroup::ReservedAfterGame));
    EXPECT_EQ(block->m_staticRoots[4], &afterGame->references[0]);
    EXPECT_EQ(block->m_staticRoots[16], &afterGame->references[12]);
    EXPECT_EQ(block->m_staticRoots[17], &java_lang_SystemStatics().out);
    EXPECT_EQ(block->m_staticRoots[block->m_staticRootCount - 1],
              &java_lang_BooleanStatics().FALSE_);
    std::set<Object**> roots(block->m_staticRoots, block->m_staticRoots + block->m_staticRootCount);
    EXPECT_EQ(roots.count(&java_lang_RuntimeStatics().instance), 1u);
    // The reserved ones stay null.
    for (Object* reserved : afterGame->references) EXPECT_EQ(reserved, nullptr);
}

TEST_F(StaticClassTest, RegisteredStepsRunAtTheirPlaceInTheOrder) {
    // The loader ran once, after the roots were filled.
    EXPECT_EQ(g_loads, 1);
    EXPECT_EQ(g_rootsWhenLoaded, StaticClass::instance()->m_staticRootCount);
    ASSERT_EQ(g_seen.size(), 2u);
    // cGame (7): after System (5), before Boolean (9).
    EXPECT_EQ(g_seen[0].step, 7);
    EXPECT_TRUE(g_seen[0].systemOut);
    EXPECT_FALSE(g_seen[0].booleanTrue);
    // ASprite (11): Boolean's TRUE and FALSE exist, Runtime (16) not yet.
    EXPECT_EQ(g_seen[1].step, 11);
    EXPECT_TRUE(g_seen[1].booleanTrue);
    EXPECT_FALSE(g_seen[1].runtime);
    // The group was zeroed before its initialiser ran.
    EXPECT_EQ(gameStatics().counter, 1);
    EXPECT_EQ(gameStatics().wide, 0);
}

TEST_F(StaticClassTest, RegistrationIsRefusedWhereItWouldBreakTheBlock) {
    struct Other {
        Object* a;
    };
    const std::string log = logOf([] {
        // A runtime step, a step outside the list, another shape of a group,
        // and a new group while the block lives.
        StaticClass::registerInitializer(5, record<7>);
        StaticClass::registerInitializer(17, record<7>);
        StaticClass::registerGroup(staticGroupInfo<Other>(StaticGroup::cGame));
        StaticClass::registerGroup(staticGroupInfo<Other>(StaticGroup::IHelp));
    });
    EXPECT_EQ(log,
              "<1> static initialiser step 5 is not open to registration; ignored\n"
              "<1> static initialiser step 17 is not open to registration; ignored\n"
              "<1> static group 12 registered again with another shape; ignored\n"
              "<1> static group registered while the statics block lives; ignored\n");
    EXPECT_EQ(logOf([] { StaticClass::instance()->groupFields(StaticGroup::IHelp); }),
              "<1> static group 0 is not registered\n");
}

}  // namespace
