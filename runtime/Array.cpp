#include "runtime/Array.h"

#include "runtime/Monitor.h"
#include "runtime/ObjectRuntime.h"

void Array::finalize() {
    ObjectRuntime::freeRaw(m_elements);
    m_elements = nullptr;
    ObjectRuntime::releaseMonitor(this);
}
