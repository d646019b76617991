// A running managed world with the platform's statics, initialisers and
// string-literal loader registered.
#pragma once

#include "tests/support/RuntimeFixture.h"

class PlatformFixture : public RuntimeFixture {
protected:
    void SetUp() override;
};
