// A started runtime with the render statics and a 480 x 800 screen image,
// for the benchmarks that draw.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/render/RenderLayer.h"
#include "game/scripts/KVXCode_Statics.h"
#include "game/shell/cGame.h"
#include "platform/host/PlatformLayer.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/Array.h"
#include "runtime/ObjectRuntime.h"

class RenderWorld {
public:
    RenderWorld() {
        registerPlatformLayer();
        registerRenderStatics();
        StaticClass::registerGroup(cGame::kStaticGroup);
        // A cGame made here hands itself to the script classes' statics.
        StaticClass::registerGroup(kKVXCodeStaticGroup);
        m_impl.startRuntime();
        screen = javax_microedition_lcdui_Image::createImage(480, 800);
        g = screen->getGraphics();
    }
    ~RenderWorld() { m_impl.shutdownRuntime(); }
    RenderWorld(const RenderWorld&) = delete;
    RenderWorld& operator=(const RenderWorld&) = delete;

    // The bytes in a new managed array.
    static ByteArray* byteArrayOf(const std::vector<uint8_t>& bytes) {
        ByteArray* data = ObjectRuntime::newByteArray(static_cast<int32_t>(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), reinterpret_cast<uint8_t*>(data->data()));
        return data;
    }

    javax_microedition_lcdui_Image* screen;
    javax_microedition_lcdui_Graphics* g;

private:
    ApplicationImpl m_impl;
};
