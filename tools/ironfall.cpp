// The program: the host's entry on the device's main thread.
#include "platform/host/Host.h"
#include "platform/host/HostLayer.h"

int main() {
    registerHostLayer();
    return WinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
}
