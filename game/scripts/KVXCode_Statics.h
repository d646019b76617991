// The level-script classes' statics: each class reaches the game through its
// own static reference, in block order 04, 03, 02.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/Object.h"
#include "runtime/StaticClass.h"

struct KVXCode_Statics {
    Object* KVXCode_04_game;
    Object* KVXCode_03_game;
    Object* KVXCode_02_game;
};

inline constexpr uint32_t kKVXCodeStaticReferences[] = {
    offsetof(KVXCode_Statics, KVXCode_04_game),
    offsetof(KVXCode_Statics, KVXCode_03_game),
    offsetof(KVXCode_Statics, KVXCode_02_game),
};
inline constexpr StaticGroupInfo kKVXCodeStaticGroup =
    staticGroupInfo<KVXCode_Statics>(StaticGroup::KVXCode, kKVXCodeStaticReferences);

inline KVXCode_Statics& KVXCodeStatics() { return staticFields<KVXCode_Statics>(StaticGroup::KVXCode); }
