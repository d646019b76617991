/*
 * Registers the platform layer before the runtime starts.
 */
#include "tests/support/PlatformFixture.h"

#include "platform/host/PlatformLayer.h"

void PlatformFixture::SetUp() {
    registerPlatformLayer();
    RuntimeFixture::SetUp();
}
