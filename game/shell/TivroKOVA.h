// The game's MIDlet: the host starts, pauses and destroys it; its first start
// makes the one game object.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/host/javax_microedition_midlet_MIDlet.h"
#include "runtime/StaticClass.h"

struct TivroKOVA_Statics {
    Object* game;  // cGame
};

class TivroKOVA : public javax_microedition_midlet_MIDlet {
    MANAGED_CLASS(javax_microedition_midlet_MIDlet, ClassId::TivroKOVA)
    static constexpr uint32_t kStaticReferences[] = {offsetof(TivroKOVA_Statics, game)};
    static constexpr StaticGroupInfo kStaticGroup =
        staticGroupInfo<TivroKOVA_Statics>(StaticGroup::TivroKOVA, kStaticReferences);

    void startApp() override;
    void pauseApp() override;
    void destroyApp(bool unconditional) override;

    // The host's MIDlet factory.
    static javax_microedition_midlet_MIDlet* create();
};

inline TivroKOVA_Statics& TivroKOVAStatics() {
    return staticFields<TivroKOVA_Statics>(StaticGroup::TivroKOVA);
}
