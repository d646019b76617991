/*
 * Presents a caller's RGB565 buffer as an ordinary image by wrapping it in a pixel array object.
 */
#include "platform/lcdui/ScreenImage.h"

#include "platform/lcdui/PixelFormat.h"
#include "platform/lcdui/ScreenPixelArray.h"
#include "runtime/ObjectRuntime.h"

void ScreenImage::initOverBuffer(int32_t w, int32_t h, uint16_t* buffer) {
    clearFields();
    // Rounds up to a multiple of 4: width 3 needs 6 bytes and gets 8.
    stride = (2 * w + 3) & ~3;
    ScreenPixelArray* array = ObjectRuntime::make<ScreenPixelArray>();
    if (array != nullptr) {
        array->m_length = stride / 2 * h;
        array->m_elements = buffer;
    }
    pixels = array;
    width = w;
    height = h;
    isMutable = 1;
    m_pixelType = PixelFormat::kRgb565;
}
