// Keypoll.dll, the input library: keyboard, mouse and joystick state through DirectInput,
// which DI_Init loads at run time. keys.cpp answers from the buffers the last reads left
// (DI_KeyDown, DI_GetKey, the button mask); devices.cpp owns DirectInput, the devices and
// their reads; data_formats.cpp holds our copies of the platform's data formats.
//
// The module state: one record, all zero at load except lastKey.
#pragma once

#include <windows.h>
#include <dinput.h>
#include <keypoll.h>

#include "cursor_motion.h"

#include <stddef.h>

const int kKeyCount = 256;
const BYTE kDownBit = 0x80;
// Outside the key codes, so the first press of any key is new.
const LONG kNoKey = 500;

// Every member has its initializer so the record is constant-initialized: the DLL has
// no runtime start-up code that could run a constructor.
struct InputState {
    LONG lastKey = kNoKey;
    IDirectInputA *directInput = NULL;
    BYTE keyboardState[kKeyCount] = {};
    IDirectInputDeviceA *keyboard = NULL;
    IDirectInputDeviceA *mouse = NULL;
    IDirectInputDeviceA *joystick = NULL;
    KeypollMouseState mouseState = {};
    KeypollJoystickState joystickState = {};
    // Devices that took a buffer for their events, so a press between two reads is seen.
    BOOL keyboardBuffered = FALSE;
    BOOL mouseBuffered = FALSE;
    BOOL joystickBuffered = FALSE;
    // The window DI_Init bound the devices to, and whether the mouse is the free one.
    HWND window = NULL;
    BOOL mouseFree = FALSE;
    CursorMotion cursor = {};
};

extern InputState inputState;

// The state as the library has it when loaded.
void resetInputState();

// Bit 0 and bit 1 for buttons 0 and 1 of the state.
int buttonMask(const KeypollMouseState &state);

// The host sees the platform's records through keypoll.h, which cannot include dinput.h.
static_assert(sizeof(KeypollMouseState) == sizeof(DIMOUSESTATE), "mouse record differs from DIMOUSESTATE");
static_assert(offsetof(KeypollMouseState, lZ) == offsetof(DIMOUSESTATE, lZ), "mouse wheel moved");
static_assert(offsetof(KeypollMouseState, rgbButtons) == offsetof(DIMOUSESTATE, rgbButtons), "mouse buttons moved");
static_assert(sizeof(KeypollJoystickState) == sizeof(DIJOYSTATE), "joystick record differs from DIJOYSTATE");
static_assert(offsetof(KeypollJoystickState, lRz) == offsetof(DIJOYSTATE, lRz), "joystick axes moved");
static_assert(offsetof(KeypollJoystickState, rglSlider) == offsetof(DIJOYSTATE, rglSlider), "sliders moved");
static_assert(offsetof(KeypollJoystickState, rgdwPOV) == offsetof(DIJOYSTATE, rgdwPOV), "hats moved");
static_assert(offsetof(KeypollJoystickState, rgbButtons) == offsetof(DIJOYSTATE, rgbButtons),
              "joystick buttons moved");
