// The host's window sized for the scaled frame and centred in the work area of its monitor;
// its style stays as the host made it.
#pragma once

#include <windows.h>

// The scale asked for, or with kFitScale the largest at which the whole window fits the work
// area (at least 1); 0 when the scaled frame would exceed kMaxSide. For an allowed frame only.
int chooseScale(HWND window, int width, int height, int requestedScale);
// Gives the window a client area of clientWidth x clientHeight; the first time, notes where
// it was so that restoreWindowPlacement can put it back.
void placeWindow(HWND window, int clientWidth, int clientHeight);
void restoreWindowPlacement();
