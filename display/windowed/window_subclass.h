// While windowed, the library answers the host window's paint message itself, so that the
// last frame comes back when the window is uncovered or moved; DDClose hands it back.
#pragma once

#include <windows.h>

void subclassWindow(HWND window);
void restoreWindowProcedure();
