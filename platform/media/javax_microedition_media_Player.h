// The Player interface. Its first two operations are Controllable's, so the
// Player view serves as the Controllable view too. Times are microseconds.
#pragma once

#include <cstdint>

#include "platform/media/javax_microedition_media_Controllable.h"

class javax_microedition_media_Player : public javax_microedition_media_Controllable {
public:
    static constexpr uint16_t kClassId = ClassId::javax_microedition_media_Player;
    static constexpr int32_t CLOSED = 0;
    static constexpr int32_t UNREALIZED = 100;
    static constexpr int32_t REALIZED = 200;
    static constexpr int32_t PREFETCHED = 300;
    static constexpr int32_t STARTED = 400;

    virtual void realize() = 0;
    virtual void prefetch() = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual void deallocate() = 0;
    virtual void close() = 0;
    virtual int64_t setMediaTime(int64_t time) = 0;
    virtual int64_t getMediaTime() = 0;
    virtual int32_t getState() = 0;
    virtual int64_t getDuration() = 0;
    virtual String* getContentType() = 0;
    virtual void setLoopCount(int32_t count) = 0;
};
