#include "runtime/Monitor.h"

#include "runtime/ApplicationImpl.h"

namespace ObjectRuntime {

void releaseMonitor(Object* object) {
    ApplicationImpl* impl = ApplicationImpl::instance();
    if (impl == nullptr) return;
    (void)object;
}

}  // namespace ObjectRuntime
