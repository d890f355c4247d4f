// Scripted DirectInput: the object, the keyboard, mouse and joystick devices with
// reference counts, acquisition as the platform handles it, and the states they report.
#pragma once

#include <dinput.h>

#include <vector>

namespace doubles {

enum DeviceKind { Keyboard, Mouse, Joystick, kDeviceKinds };

struct DeviceScript {
    HRESULT create = DI_OK;   // non-zero: CreateDevice answers it and leaves the slot empty
    HRESULT acquire = DI_OK;  // non-zero: Acquire answers it and the device stays unacquired
    int lostReads = 0;        // reads that answer DIERR_INPUTLOST first, each one unacquiring
    // What setting DIPROP_BUFFERSIZE answers: a failure keeps no events, a success other than
    // DI_OK (DI_PROPNOEFFECT) still sets the buffer.
    HRESULT bufferSize = DI_OK;
    // Events waiting in the device's buffer (offset in the data format, data with bit 7 for a
    // press), handed out oldest first by GetDeviceData once the buffer size is set. Once the
    // buffer holds as many as its size, newer events are dropped and the next GetDeviceData
    // answers DI_BUFFEROVERFLOW, as the platform does.
    std::vector<DIDEVICEOBJECTDATA_DX3> events;
    bool overflowed = false;
    // What GetDeviceData answers: DI_BUFFEROVERFLOW hands out the events with it, a failure none.
    HRESULT dataRead = DI_OK;
};

struct DirectInputScript {
    HRESULT create = DI_OK;   // answer of DirectInputCreateA to a valid call
    DeviceScript devices[kDeviceKinds];
    // What the devices report. Mouse movement is handed over by a read and then starts
    // again from zero, as with the relative axes of the mouse format.
    BYTE keyboard[256] = {};
    DIMOUSESTATE mouse = {};
    DIJOYSTATE joystick = {};
};

DirectInputScript &directInputScript();

// A key or button pressed (data 0x80) or released (0) since the last read, in the device's buffer.
void queueEvent(DeviceKind kind, DWORD offset, bool down);
// The mouse moved by dx, dy since the last report: an event for each axis that moved, and the
// movement added to what the next state read hands over.
void queueMouseMove(LONG dx, LONG dy);
// The buffer size DIPROP_BUFFERSIZE gave the device, 0 while none was set.
DWORD bufferSizeOf(DeviceKind kind);

// The entry point that GetProcAddress hands out for DirectInputCreateA.
FARPROC directInputCreateEntry();

// Objects that still hold a reference, over every object the double created.
int liveDirectInputObjects();
int createdDirectInputObjects();

// The device of that kind created last, or null.
IDirectInputDeviceA *createdDevice(DeviceKind kind);

} // namespace doubles
