// Sizes and places for the host's window: its client area the scaled frame, centred in the
// work area of its monitor, and the monitor's whole rectangle for borderless.
#pragma once

#include <windows.h>

// The scale asked for, or with kFitScale the largest at which the whole window, in the given
// style, fits the work area (at least 1); 0 when the scaled frame would exceed kMaxSide. For
// an allowed frame only.
int chooseScale(HWND window, int width, int height, int requestedScale, LONG style, LONG exStyle);
// Gives the window, in its current style, a client area of clientWidth x clientHeight, centred
// or where the player left it last time.
void placeWindow(HWND window, int clientWidth, int clientHeight, UINT extraFlags);
// The same size, but with the window's centre where it was, as far as the work area allows.
void resizeAroundCentre(HWND window, int clientWidth, int clientHeight);
RECT monitorRectOf(HWND window);
RECT workAreaOf(HWND window);
