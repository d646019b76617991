// The game classes' reference-field tables, checked by the stopped-world
// checker: with every listed field of a live object filled, the checker
// finds no unlisted reference, and each listed field cut from its table in
// turn is reported. Classes without reference fields must hold none.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "game/promo/IMarquee.h"
#include "game/render/ASprite.h"
#include "game/render/QXLibPlayer.h"
#include "game/scripts/KVXCode_02.h"
#include "game/scripts/KVXCode_03.h"
#include "game/scripts/KVXCode_04.h"
#include "game/shell/cGame.h"
#include "game/world/objects/cGame_AStarNode.h"
#include "game/world/objects/cGame_Doodad.h"
#include "game/world/objects/cGame_Event.h"
#include "game/world/objects/cGame_Feedback.h"
#include "game/world/objects/cGame_GameObject.h"
#include "game/world/objects/cGame_Item.h"
#include "game/world/objects/cGame_ObjectEvent.h"
#include "game/world/objects/cGame_Players.h"
#include "game/world/objects/cGame_Projectile.h"
#include "game/world/objects/cGame_Unit.h"
#include "game/world/objects/cGame_Zone.h"
#include "runtime/Application.h"
#include "runtime/Array.h"
#include "runtime/Class.h"
#include "runtime/ObjectRuntime.h"
#include "runtime/PendingException.h"
#include "runtime/StaticClass.h"
#include "tests/support/GameFixture.h"
#include "tests/support/WorldChecker.h"

namespace {

class GameReferenceFields : public GameFixture {
protected:
    void TearDown() override {
        // The fillers are not what the fields' types say: put the nulls back.
        for (auto [slot, before] : m_filled) std::memcpy(slot, &before, sizeof(before));
        GameFixture::TearDown();
    }

    // Every listed field of object that is null gets a fresh array, so that
    // each listed offset holds a registered object.
    void fillListedFields(Object* object) {
        ASSERT_NE(object, nullptr);
        const Class& record = app()->m_statics->m_classes[object->m_classId];
        for (int32_t i = 0; i < record.m_referenceCount; ++i) {
            auto* slot = reinterpret_cast<char*>(object) + record.m_referenceOffsets[i];
            Object* held = nullptr;
            std::memcpy(&held, slot, sizeof(held));
            if (held != nullptr) continue;
            Object* filler = ObjectRuntime::newByteArray(1);
            ASSERT_NE(filler, nullptr);
            std::memcpy(slot, &filler, sizeof(filler));
            m_filled.emplace_back(slot, nullptr);
        }
    }

    std::vector<std::pair<char*, Object*>> m_filled;
};

// A zone holding its entry list, so that the list is seen listed or not.
Object* zoneWithEntries(cGame* game) {
    auto* zone = ObjectRuntime::make<cGame_Zone>(game);
    if (zone != nullptr) zone->entries = ObjectRuntime::newObjectArray(nullptr, 0);
    return zone;
}

TEST_F(GameReferenceFields, EveryFieldIsListedAndEachCutIsReported) {
    cGame* game = makeDirectGame();
    ASSERT_NE(game, nullptr);
    std::vector<Object*> objects = {
        game,
        ObjectRuntime::make<cGame_AStarNode>(game),
        ObjectRuntime::make<cGame_Doodad>(game),
        ObjectRuntime::make<cGame_Event>(game),
        ObjectRuntime::make<cGame_Feedback>(game),
        ObjectRuntime::make<cGame_GameObject>(game),
        ObjectRuntime::make<cGame_Item>(game),
        ObjectRuntime::make<cGame_ObjectEvent>(game),
        ObjectRuntime::make<cGame_Players>(game),
        ObjectRuntime::make<cGame_Projectile>(game),
        ObjectRuntime::make<cGame_Unit>(game),
        zoneWithEntries(game),
        ObjectRuntime::make<QXLibPlayer>(),
        ObjectRuntime::make<ASprite>(),
        static_cast<Object*>(cGameStatics().script03),
    };
    for (Object* object : objects) fillListedFields(object);
    ASSERT_EQ(ObjectRuntime::pendingException(), nullptr);

    EXPECT_EQ(joinedProblems(checkStoppedWorld(app())), "");
    for (Object* object : objects) EXPECT_EQ(fieldsTheCheckerMisses(app(), object->m_classId), "");
}

TEST_F(GameReferenceFields, ClassesWithoutFieldsHoldNoReference) {
    cGame* game = makeDirectGame();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(ObjectRuntime::make<IMarquee>(), nullptr);
    EXPECT_EQ(joinedProblems(checkStoppedWorld(app())), "");
    for (uint16_t id : {IMarquee::kClassId, KVXCode_02::kClassId, KVXCode_04::kClassId}) {
        EXPECT_EQ(fieldsTheCheckerMisses(app(), id),
                  std::string(app()->m_statics->m_classes[id].m_name) + " lists no field\n");
    }
}

}  // namespace
