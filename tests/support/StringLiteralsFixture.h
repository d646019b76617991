// A stand-in string-literal pool for runtime tests, until tests load a real
// "/constants.bin".
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

#include "tests/support/RuntimeFixture.h"

class String;

struct StandInLiteral {
    int32_t number;
    const char* text;
};

// Pool size of the stand-in: every literal number the runtime uses fits.
inline constexpr int32_t kStandInPoolSize = 256;

// Texts for the literals the runtime itself reads: 9 the exceptions' default
// message, 198 the array index message, 199 to 201 Thread.toString.
inline constexpr StandInLiteral kRuntimeLiterals[] = {
    {9, "default message"},
    {198, "Array index out of range: "},
    {199, "Thread[id="},
    {200, ",priority="},
    {201, "]"},
};

// Installs a pool of size literals into the running application: each given
// number holds its text (pool strings, never collected), the rest are null.
void installStringLiterals(std::span<const StandInLiteral> literals,
                           int32_t size = kStandInPoolSize);
inline void installStringLiterals(std::initializer_list<StandInLiteral> literals,
                                  int32_t size = kStandInPoolSize) {
    installStringLiterals(std::span<const StandInLiteral>(literals.begin(), literals.size()), size);
}

// The characters of a String (each below 256) as a std::string; "<null>" for null.
std::string textOf(String* s);

// A running runtime with the runtime's own literals installed.
class StringLiteralsFixture : public RuntimeFixture {
protected:
    void SetUp() override;
};
