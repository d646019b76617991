// Calls between the parts of the stand-in; not for the platform code.
#pragma once

#include <cstdint>

namespace wince {

void resetWindowClasses();
void resetMessageQueue();
void resetPowerQueues();
void broadcastPowerTransition(uint32_t flags);

}  // namespace wince
