// The installed Keypoll.dll's keyboard and mouse reads under Wine, each a state read and a
// buffered read, beside DirectInput's state read alone and the two platform reads made by the
// host on devices of its own. Prints Markdown table rows; scripts/bench-input puts them in
// docs/performance.md. Nobody types while it runs: the buffers are empty, as in most frames.
#include "host_check.h"
#include "wine_clock.h"

// The version Keypoll asks for, whose header declares DirectInputCreateA.
#define DIRECTINPUT_VERSION 0x0300
#include <dinput.h>
#include <keypoll.h>

#include <algorithm>
#include <vector>

namespace {

const int kCalls = 2001;
const DWORD kBufferedEvents = 64;

using bench::now;

// Median of kCalls timed calls, in microseconds.
template <class Call>
double medianMicroseconds(Call call)
{
    std::vector<LONGLONG> ticks(kCalls);
    for (LONGLONG &taken : ticks) {
        const LONGLONG start = now();
        call();
        taken = now() - start;
    }
    std::nth_element(ticks.begin(), ticks.begin() + kCalls / 2, ticks.end());
    return (double)ticks[kCalls / 2] * bench::secondsPerTick() * 1e6;
}

struct OwnDevice {
    IDirectInputDeviceA *device;
    DWORD size;
    BYTE state[sizeof(DIMOUSESTATE) > 256 ? sizeof(DIMOUSESTATE) : 256];
};

IDirectInputDeviceA *openDevice(IDirectInputA *input, REFGUID id, LPCDIDATAFORMAT format, HWND window)
{
    IDirectInputDeviceA *device = NULL;
    if (input->CreateDevice(id, &device, NULL) != DI_OK || !device)
        return NULL;
    device->SetDataFormat(format);
    device->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
    DIPROPDWORD property = {};
    property.diph.dwSize = sizeof property;
    property.diph.dwHeaderSize = sizeof property.diph;
    property.diph.dwHow = DIPH_DEVICE;
    property.dwData = kBufferedEvents;
    device->SetProperty(DIPROP_BUFFERSIZE, &property.diph);
    device->Acquire();
    return device;
}

void stateAlone(OwnDevice &own)
{
    own.device->GetDeviceState(own.size, own.state);
}

void stateAndBuffer(OwnDevice &own)
{
    own.device->GetDeviceState(own.size, own.state);
    DIDEVICEOBJECTDATA_DX3 events[kBufferedEvents];
    DWORD count = kBufferedEvents;
    own.device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA_DX3), reinterpret_cast<LPDIDEVICEOBJECTDATA>(events),
                              &count, 0);
}

void row(const char *device, double alone, double both, double library)
{
    printf("| %s | %.2f | %.2f | %.2f |\n", device, alone, both, library);
}

} // namespace

int main()
{
    HWND window = host::createHostWindow("Keypoll bench");
    IDirectInputA *input = NULL;
    if (DI_Init(window) != 0 ||
        DirectInputCreateA(GetModuleHandleA(NULL), 0x0300, &input, NULL) != DI_OK || !input) {
        printf("no DirectInput\n");
        return 1;
    }
    OwnDevice keyboard = {openDevice(input, GUID_SysKeyboard, &c_dfDIKeyboard, window), 256, {}};
    OwnDevice mouse = {openDevice(input, GUID_SysMouse, &c_dfDIMouse, window), sizeof(DIMOUSESTATE), {}};
    if (!keyboard.device || !mouse.device) {
        printf("no devices\n");
        return 1;
    }
    host::pumpMessages();
    DI_Synchronize();

    printf("| Device | GetDeviceState alone (µs) | GetDeviceState + GetDeviceData (µs) | Keypoll's read (µs) |\n");
    printf("|---|---:|---:|---:|\n");
    row("keyboard", medianMicroseconds([&] { stateAlone(keyboard); }),
        medianMicroseconds([&] { stateAndBuffer(keyboard); }), medianMicroseconds([] { DI_GetKeyboard(); }));
    row("mouse", medianMicroseconds([&] { stateAlone(mouse); }), medianMicroseconds([&] { stateAndBuffer(mouse); }),
        medianMicroseconds([] { DI_GetMouse(); }));

    keyboard.device->Unacquire();
    keyboard.device->Release();
    mouse.device->Unacquire();
    mouse.device->Release();
    input->Release();
    DI_Release();
    DestroyWindow(window);
    return 0;
}
