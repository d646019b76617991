// The constant tables of the 143 managed classes.
#pragma once

#include <cstdint>

namespace ObjectRuntime {

inline constexpr int kClassCount = 143;
inline constexpr uint32_t kNoSuperClass = 0xFEEE;

// Superclass id of each class, indexed by class id; Object has none.
inline constexpr uint32_t kSuperClassIds[kClassCount] = {
    0xFEEE, 0,   0,  0,  0,  0,  0,  0,   0,  0,   0,   0,   0,  0,  0,  21, 23, 23, 21, 23, 22,
    0,      35,  0,  23, 22, 49, 39, 49,  0,  0,   0,   35,  0,  53, 53, 0,  49, 49, 49, 0,  35,
    0,      0,   49, 37, 54, 0,  0,  35,  0,  0,   0,   0,   34, 0,  55, 0,  49, 0,  0,  0,  0,
    0,      49,  0,  73, 0,  0,  0,  52,  0,  71,  0,   0,   22, 0,  0,  0,  0,  0,  0,  21, 0,
    0,      89,  0,  0,  0,  0,  0,  0,   0,  85,  0,   0,   0,  0,  35, 0,  0,  0,  0,  0,  0,
    0,      113, 0,  0,  0,  0,  0,  0,   35, 113, 113, 113, 0,  0,  0,  0,  0,  0,  0,  0,  0,
    0,      0,   0,  0,  0,  85, 0,  105, 0,  0,   0,   0,   0,  0,  0,  0,  0,
};

// The class names, each NUL-terminated, in class-id order.
extern const char kPackedClassNames[];

// Interface ids are class ids too.
inline constexpr int kRunnableId = 47;
inline constexpr int kEnumerationId = 59;
inline constexpr int kCommandListenerId = 87;
inline constexpr int kControllableId = 96;
inline constexpr int kPlayerId = 99;
inline constexpr int kRateControlId = 102;
inline constexpr int kTempoControlId = 103;
inline constexpr int kVolumeControlId = 104;
inline constexpr int kIDefinesId = 135;

}  // namespace ObjectRuntime
