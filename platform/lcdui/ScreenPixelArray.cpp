/*
 * Drops the borrowed pointer without freeing it, then releases the monitor.
 */
#include "platform/lcdui/ScreenPixelArray.h"

#include "runtime/Monitor.h"

void ScreenPixelArray::finalize() {
    m_elements = nullptr;
    ObjectRuntime::releaseMonitor(this);
}
