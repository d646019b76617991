// Sizes that follow from the machine word. The device was 32-bit; every
// layout that depended on its 4-byte word is derived from these constants.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ObjectRuntime {

// Bytes in a machine word (4 on the device, 8 on a 64-bit build).
inline constexpr size_t kWordSize = sizeof(void*);
// How many times larger than the device's word the word is.
inline constexpr size_t kWordScale = kWordSize / 4;

// Bytes of one reference field or reference-array element.
inline constexpr size_t kReferenceSize = sizeof(void*);

// The two heaps, sized for 4-byte words on the device and scaled with the word.
inline constexpr size_t kObjectHeapSize = 0x300000 * kWordScale;
inline constexpr size_t kMovableHeapSize = 0x500000 * kWordScale;

}  // namespace ObjectRuntime
