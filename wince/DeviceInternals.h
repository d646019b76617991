// Calls between the parts of the stand-in; not for the platform code.
#pragma once

#include <cstdint>

namespace wince {

void resetWindowClasses();
void resetMessageQueue();
void resetPowerQueues();
void broadcastPowerTransition(uint32_t flags);
// Serial the next CreateThread gets, and the threads created from a serial on
// that are running (started, not suspended, not finished).
uint64_t nextThreadSerial();
int runningThreadsSince(uint64_t serial);
// Called (with context) on each thread of CreateThread's once it has
// finished; null stops the calls, and once it returns no call is under way.
void setThreadEndObserver(void (*observer)(void*), void* context);

}  // namespace wince
