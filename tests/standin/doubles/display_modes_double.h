// Scripted display devices: the refresh rate each reports for its current mode, and the
// device name of the monitor the host's window is on.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace doubles {

struct DisplayModesScript {
    DWORD primaryRate = 60;  // reported for the primary display (no device name)
    std::string monitorDevice = "\\\\.\\DISPLAY2";
    DWORD monitorRate = 60;  // reported for monitorDevice
};

DisplayModesScript &displayModesScript();
// The device names EnumDisplaySettingsA was asked about, in order; "" for the primary display.
const std::vector<std::string> &devicesAsked();

} // namespace doubles
