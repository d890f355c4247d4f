#include "display_modes_double.h"

#include "platform_calls.h"

namespace doubles {
namespace {

DisplayModesScript script;

void resetDisplayModes()
{
    script = DisplayModesScript();
}
ResetHook displayModesReset(resetDisplayModes);

} // namespace

DisplayModesScript &displayModesScript()
{
    return script;
}

} // namespace doubles

using namespace doubles;

// Only the current mode is known; other devices and mode numbers are refused.
extern "C" BOOL WINAPI EnumDisplaySettingsA(LPCSTR deviceName, DWORD modeNumber, DEVMODEA *mode)
{
    recordCall("EnumDisplaySettingsA", {arg(deviceName), modeNumber, arg(mode)});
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
