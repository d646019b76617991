/*
 * Ties a uniquely named host folder to the device root for the object's lifetime. The root is one
 * global setting, so two of these objects alive at once would replace each other's.
 */
#include "tests/support/TempDeviceRoot.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "wince/DeviceFiles.h"

TempDeviceRoot::TempDeviceRoot() {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/ironfall-device-XXXXXX";
    // mkdtemp overwrites the six X's in place, so pattern then holds the real path.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary device root");
    m_path = pattern;
    wince::DeviceFiles::setDeviceRoot(m_path);
}

TempDeviceRoot::~TempDeviceRoot() {
    wince::DeviceFiles::setDeviceRoot("");
    // With the error code, a failed removal doesn't throw a filesystem_error out of the
    // destructor.
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
}

void TempDeviceRoot::makeFolder(const std::string& relative) const {
    std::filesystem::create_directories(m_path + "/" + relative);
}
