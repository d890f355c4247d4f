#include "display_modes_double.h"

#include "platform_calls.h"

namespace doubles {
namespace {

DisplayModesScript script;
std::vector<std::string> asked;

void resetDisplayModes()
{
    script = DisplayModesScript();
    asked.clear();
}
ResetHook displayModesReset(resetDisplayModes);

} // namespace

DisplayModesScript &displayModesScript()
{
    return script;
}

const std::vector<std::string> &devicesAsked()
{
    return asked;
}

} // namespace doubles

using namespace doubles;

// Only the current mode is known; other devices and mode numbers are refused.
extern "C" BOOL WINAPI EnumDisplaySettingsA(LPCSTR deviceName, DWORD modeNumber, DEVMODEA *mode)
{
    recordCall("EnumDisplaySettingsA", {arg(deviceName), modeNumber, arg(mode)});
    asked.push_back(deviceName ? deviceName : "");
    if (lastCallFails() || modeNumber != ENUM_CURRENT_SETTINGS || mode->dmSize != sizeof(DEVMODEA))
        return FALSE;
    if (!deviceName)
        mode->dmDisplayFrequency = script.primaryRate;
    else if (deviceName == script.monitorDevice)
        mode->dmDisplayFrequency = script.monitorRate;
    else
        return FALSE;
    return TRUE;
}
