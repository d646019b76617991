// A fresh device root folder for one test: the device's files live there
// until the object goes, then the folder is removed.
#pragma once

#include <string>

class TempDeviceRoot {
public:
    TempDeviceRoot();
    ~TempDeviceRoot();
    TempDeviceRoot(const TempDeviceRoot&) = delete;
    TempDeviceRoot& operator=(const TempDeviceRoot&) = delete;

    // The host folder standing for the device's "\".
    const std::string& path() const { return m_path; }
    // Makes a folder below the root (a host path relative to it).
    void makeFolder(const std::string& relative) const;

private:
    std::string m_path;
};
