// The game's MIDlet as the host tests need it: its class id, no behaviour.
#pragma once

#include "platform/host/javax_microedition_midlet_MIDlet.h"
#include "tests/support/TestClassIds.h"

class TestMIDlet : public javax_microedition_midlet_MIDlet {
    MANAGED_CLASS(javax_microedition_midlet_MIDlet, TestClassId::kMIDlet)
    void startApp() override {}
    void pauseApp() override {}
    void destroyApp(bool) override {}
};
