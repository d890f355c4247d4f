// DirectInput loaded at run time, the three devices, their reads and their release.
#include "cursor_motion.h"
#include "data_formats.h"
#include "input_state.h"
#include "pressed_between_reads.h"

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

// Room for the presses and releases of several frames of fast typing; a read that finds the
// buffer overflowed falls back to the state alone.
const DWORD kBufferedEvents = 64;
// A mouse reporting 1000 times a second puts up to two movement events per report in the
// buffer, so 64 fill in a few milliseconds and an overflow drops the newest events, where a
// click after the movement lies. This holds two seconds of such a mouse between two reads.
const DWORD kBufferedMouseEvents = 4096;
// Events a read takes from the device per call; a full batch means more may be waiting.
const DWORD kEventsPerRead = 64;

const ButtonBytes kKeyboardKeys = {0, kKeyCount};
const ButtonBytes kMouseButtons = {offsetof(DIMOUSESTATE, rgbButtons), sizeof(DIMOUSESTATE::rgbButtons)};
const ButtonBytes kJoystickButtons = {offsetof(DIJOYSTATE, rgbButtons), sizeof(DIJOYSTATE::rgbButtons)};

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

// Before the first Acquire: the buffer's size is fixed while the device is acquired.
// A device may keep fewer events than asked, or answer another success than DI_OK
// (DI_PROPNOEFFECT); the reads drain whatever buffer it set, so that serves as well.
BOOL askForEventBuffer(IDirectInputDeviceA *device, DWORD events)
{
    DIPROPDWORD property = {};
    property.diph.dwSize = sizeof property;
    property.diph.dwHeaderSize = sizeof property.diph;
    property.diph.dwHow = DIPH_DEVICE;
    property.dwData = events;
    return SUCCEEDED(device->SetProperty(DIPROP_BUFFERSIZE, &property.diph));
}

void createDevice(REFGUID id, const DIDATAFORMAT &format, DWORD level, HWND window, IDirectInputDeviceA **slot,
                  BOOL *buffered, DWORD bufferedEvents)
{
    inputState.directInput->CreateDevice(id, slot, NULL);
    IDirectInputDeviceA *device = *slot;
    if (!device)
        return;
    device->SetDataFormat(&format);
    device->SetCooperativeLevel(window, level);
    *buffered = askForEventBuffer(device, bufferedEvents);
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

HRESULT readState(IDirectInputDeviceA *device, DWORD size, void *buffer)
{
    HRESULT result = device->GetDeviceState(size, buffer);
    for (int reacquires = 0; result == DIERR_INPUTLOST && reacquires < kMaxReacquires; ++reacquires) {
        device->Acquire();
        result = device->GetDeviceState(size, buffer);
    }
    return result;
}

// The state, then the presses the buffer holds since the previous read, taken in batches
// until the buffer is empty. An overflow lost events of either kind and a failed read tells
// nothing, so either leaves the state alone; after an overflow the buffer is still emptied,
// so the next read starts from a whole record. Answers whether the state was read.
bool pollDevice(IDirectInputDeviceA *device, BOOL buffered, DWORD bufferedEvents, DWORD size, void *buffer,
                ButtonBytes buttons)
{
    if (!device || FAILED(readState(device, size, buffer)))
        return false;
    if (!buffered)
        return true;
    DIDEVICEOBJECTDATA_DX3 events[kEventsPerRead];
    bool whole = true;
    // Events keep arriving while the buffer drains; one buffer's worth and a batch more is
    // everything that was there when the read began.
    for (DWORD batches = bufferedEvents / kEventsPerRead + 1; batches > 0; --batches) {
        DWORD count = kEventsPerRead;
        // The record of DirectInput 3, which every version takes.
        const HRESULT result = device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA_DX3),
                                                     reinterpret_cast<LPDIDEVICEOBJECTDATA>(events), &count, 0);
        if (FAILED(result))
            break;
        if (result == DI_BUFFEROVERFLOW)
            whole = false;
        if (count > kEventsPerRead)
            count = kEventsPerRead;
        if (whole)
            markPresses(events, count, buttons, (BYTE *)buffer);
        if (count < kEventsPerRead)
            break;
    }
    return true;
}

void pollMouse()
{
    const bool read = pollDevice(inputState.mouse, inputState.mouseBuffered, kBufferedMouseEvents,
                                 sizeof inputState.mouseState, &inputState.mouseState, kMouseButtons);
    if (!inputState.mouseFree)
        return;
    if (read)
        followCursor(inputState.window, &inputState.cursor, &inputState.mouseState);
    else
        inputState.cursor.tracking = FALSE;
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
    inputState.window = window;
    createDevice(sysKeyboardId, keyboardDataFormat, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND, window,
                 &inputState.keyboard, &inputState.keyboardBuffered, kBufferedEvents);
    inputState.mouseFree = !readIntegerSetting(kMouseExclusive, 1);
    inputState.cursor.tracking = FALSE;
    const DWORD mouseAccess = inputState.mouseFree ? DISCL_NONEXCLUSIVE : DISCL_EXCLUSIVE;
    createDevice(sysMouseId, mouseDataFormat, mouseAccess | DISCL_FOREGROUND, window, &inputState.mouse,
                 &inputState.mouseBuffered, kBufferedMouseEvents);
    createDevice(joystickId, joystickDataFormat, DISCL_EXCLUSIVE | DISCL_FOREGROUND, window, &inputState.joystick,
                 &inputState.joystickBuffered, kBufferedEvents);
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
    pollDevice(inputState.keyboard, inputState.keyboardBuffered, kBufferedEvents, sizeof inputState.keyboardState,
               inputState.keyboardState, kKeyboardKeys);
}

KeypollMouseState *WINAPI DI_GetMouse(void)
{
    pollMouse();
    return &inputState.mouseState;
}

int WINAPI DI_GetMouseButtons(void)
{
    if (!inputState.mouse)
        return 0;
    pollMouse();
    return buttonMask(inputState.mouseState);
}

KeypollJoystickState *WINAPI DI_GetJoystick(void)
{
    pollDevice(inputState.joystick, inputState.joystickBuffered, kBufferedEvents, sizeof inputState.joystickState,
               &inputState.joystickState, kJoystickButtons);
    return &inputState.joystickState;
}

} // extern "C"
