// A running runtime with the game layer and one game on an empty map built
// by the tests' unit world, for the world's benchmarks.
#pragma once

#include <cstdint>

#include "bench/GameFolder.h"
#include "game/render/IDefines.h"
#include "game/shell/GameLayer.h"
#include "game/shell/TivroKOVA.h"
#include "game/shell/cGame.h"
#include "platform/host/PlatformLayer.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/ObjectRuntime.h"
#include "tests/support/TempDeviceRoot.h"
#include "tests/support/UnitWorld.h"
#include "tools/builders/LiteralPoolBuilder.h"

class WorldDevice {
public:
    WorldDevice(int32_t width, int32_t height) {
        writeGameFolder(m_root, LiteralPoolBuilder());
        registerPlatformLayer();
        registerGameLayer();
        IDefines::registerStatics();  // the direction steps
        m_impl.startRuntime();
        m_game = ObjectRuntime::make<cGame>(nullptr, nullptr);
        TivroKOVAStatics().game = m_game;
        unit_world::build(m_game, width, height);
    }
    ~WorldDevice() {
        TivroKOVAStatics().game = nullptr;
        m_impl.shutdownRuntime();
    }
    WorldDevice(const WorldDevice&) = delete;
    WorldDevice& operator=(const WorldDevice&) = delete;
    cGame* game() { return m_game; }

private:
    TempDeviceRoot m_root;
    ApplicationImpl m_impl;
    cGame* m_game = nullptr;
};
