// DirectInput loaded at run time, the three devices, their reads and their release.
#include "data_formats.h"
#include "input_state.h"

#include "platform/settings.h"

// The linker places this at the first byte of our own image: its address is our module handle.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

typedef HRESULT(WINAPI *DirectInputCreateAEntry)(HINSTANCE, DWORD, LPDIRECTINPUTA *, IUnknown *);

// Loaded from the system directory only, so no copy next to the host or in the current
// directory can stand in for it.
const char kDirectInputFile[] = "\\dinput.dll";
const char kCreateEntryName[] = "DirectInputCreateA";
const DWORD kDirectInputVersion = 0x0300;

// An exclusive mouse hides and captures the cursor, which is wrong for a host shown in a
// window: Keypoll.ini's [mouse] exclusive=0 (or the variable) makes it non-exclusive.
const IntegerSetting kMouseExclusive = {"Keypoll.ini", "mouse", "exclusive", "KEYPOLL_MOUSE_EXCLUSIVE", 0, 1};

// A device keeps answering lost input while another program holds it; a read gives up
// after this many re-acquisitions instead of spinning until it comes back.
const int kMaxReacquires = 4;

HMODULE loadDirectInput()
{
    char path[MAX_PATH];
    UINT length = GetSystemDirectoryA(path, MAX_PATH);
    if (length == 0 || length + sizeof kDirectInputFile > sizeof path)
        return NULL;
    for (UINT i = 0; i < sizeof kDirectInputFile; ++i)
        path[length + i] = kDirectInputFile[i];
    return LoadLibraryA(path);
}

void createDevice(REFGUID id, const DIDATAFORMAT &format, DWORD level, HWND window, IDirectInputDeviceA **slot)
{
    inputState.directInput->CreateDevice(id, slot, NULL);
    IDirectInputDeviceA *device = *slot;
    if (!device)
        return;
    device->SetDataFormat(&format);
    device->SetCooperativeLevel(window, level);
    device->Acquire();
}

void releaseDevice(IDirectInputDeviceA **slot)
{
    IDirectInputDeviceA *device = *slot;
    if (!device)
        return;
    device->Unacquire();
    device->Release();
    *slot = NULL;
}

void acquire(IDirectInputDeviceA *device)
{
    if (device)
        device->Acquire();
}

void pollDevice(IDirectInputDeviceA *device, DWORD size, void *buffer)
{
    if (!device)
        return;
    HRESULT result = device->GetDeviceState(size, buffer);
    for (int reacquires = 0; result == DIERR_INPUTLOST && reacquires < kMaxReacquires; ++reacquires) {
        device->Acquire();
        result = device->GetDeviceState(size, buffer);
    }
}

} // namespace

extern "C" {

int WINAPI DI_Init(HWND window)
{
    if (inputState.directInput)
        return 0;
    HMODULE module = loadDirectInput();
    if (!module)
        return 1;
    // Through void (*)(void), the one function type any other converts from without complaint.
    DirectInputCreateAEntry create = reinterpret_cast<DirectInputCreateAEntry>(
        reinterpret_cast<void (*)(void)>(GetProcAddress(module, kCreateEntryName)));
    if (!create)
        return 1;
    // DirectInput refuses a null instance handle (DIERR_INVALIDPARAM), so it gets ours.
    HINSTANCE self = reinterpret_cast<HINSTANCE>(&__ImageBase);
    if (create(self, kDirectInputVersion, &inputState.directInput, NULL) != DI_OK) {
        inputState.directInput = NULL;
        return 1;
    }
    createDevice(sysKeyboardId, keyboardDataFormat, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND, window,
                 &inputState.keyboard);
    const DWORD mouseAccess = readIntegerSetting(kMouseExclusive, 1) ? DISCL_EXCLUSIVE : DISCL_NONEXCLUSIVE;
    createDevice(sysMouseId, mouseDataFormat, mouseAccess | DISCL_FOREGROUND, window, &inputState.mouse);
    createDevice(joystickId, joystickDataFormat, DISCL_EXCLUSIVE | DISCL_FOREGROUND, window, &inputState.joystick);
    return 0;
}

void WINAPI DI_Synchronize(void)
{
    acquire(inputState.mouse);
    acquire(inputState.keyboard);
    acquire(inputState.joystick);
}

// The devices hang off the DirectInput object, so they go before it.
void WINAPI DI_Release(void)
{
    if (!inputState.directInput)
        return;
    releaseDevice(&inputState.mouse);
    releaseDevice(&inputState.keyboard);
    releaseDevice(&inputState.joystick);
    inputState.directInput->Release();
    inputState.directInput = NULL;
}

void WINAPI DI_GetKeyboard(void)
{
    pollDevice(inputState.keyboard, sizeof inputState.keyboardState, inputState.keyboardState);
}

KeypollMouseState *WINAPI DI_GetMouse(void)
{
    pollDevice(inputState.mouse, sizeof inputState.mouseState, &inputState.mouseState);
    return &inputState.mouseState;
}

int WINAPI DI_GetMouseButtons(void)
{
    if (!inputState.mouse)
        return 0;
    pollDevice(inputState.mouse, sizeof inputState.mouseState, &inputState.mouseState);
    return buttonMask(inputState.mouseState);
}

KeypollJoystickState *WINAPI DI_GetJoystick(void)
{
    pollDevice(inputState.joystick, sizeof inputState.joystickState, &inputState.joystickState);
    return &inputState.joystickState;
}

} // extern "C"
