// Presses that came and went between two reads: a state read sees only what is down at that
// moment, so a key tapped between two reads would be lost. The device's buffered events still
// hold the press; it is marked down in the state for the read that found it.
#pragma once

#include <windows.h>
#include <dinput.h>

// The bytes of a device's state that are keys or buttons, as offsets of its data format.
struct ButtonBytes {
    DWORD first;
    DWORD count;
};

// Sets bit 7 of the state's byte for every press among the events (bit 7 of the event's
// data) whose offset lies within the buttons; releases and every other object are left alone.
void markPresses(const DIDEVICEOBJECTDATA_DX3 *events, DWORD eventCount, ButtonBytes buttons, BYTE *state);
