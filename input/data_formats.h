// The device identifiers and data formats the library hands to DirectInput. They are
// the library's own copies of the platform's predefined ones, so nothing of DirectInput
// is linked or needed before DI_Init loads it.
#pragma once

#include <windows.h>
#include <dinput.h>

extern const GUID sysKeyboardId;
extern const GUID sysMouseId;
extern const GUID joystickId;

// 256 key bytes.
extern const DIDATAFORMAT keyboardDataFormat;
// DIMOUSESTATE with relative axes: each read reports the movement since the last one.
extern const DIDATAFORMAT mouseDataFormat;
// DIJOYSTATE with absolute axes.
extern const DIDATAFORMAT joystickDataFormat;
