// The last stop of a throwable on its thread: the top level of the host's
// calls into managed code, of a game frame, of the sound thread's loop.
#pragma once

#include <cstdint>

namespace ObjectRuntime {

// When a throwable is pending on the calling thread (no handler on the way up
// caught it), logs "where: uncaught <class>: <message>" and its trace, and
// clears it, so that the thread's next checked call is not cut short.
// Returns the throwable's class id, so that the caller can carry on as its
// handler would; -1 when nothing was pending.
int32_t clearAtTopLevel(const char* where);

}  // namespace ObjectRuntime
