/*
 * Keeps the sizes shared by the back ends and ends a device in one of two ways: destroy(1) deletes
 * it, destroy(0) only runs the virtual destructor and leaves the memory allocated.
 */
#include "platform/display/DisplayDevice.h"

#include <new>

DisplayDevice::DisplayDevice(int32_t screenWidth, int32_t screenHeight, int32_t bufferWidth,
                             int32_t bufferHeight)
    : m_screenWidth(screenWidth),
      m_screenHeight(screenHeight),
      m_bufferWidth(bufferWidth),
      m_bufferHeight(bufferHeight) {}

DisplayDevice::~DisplayDevice() = default;

void DisplayDevice::destroy(int flags) {
    if (flags & 1) {
        delete this;
    } else {
        this->~DisplayDevice();
    }
}
