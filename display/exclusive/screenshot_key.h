// Full screen, the library lends the host's window a procedure of its own only to take the
// screenshot key; with the key switched off the window keeps its own. The window gets its
// procedure back when the surface goes.
#pragma once

#include <windows.h>

void takeScreenshotKeyFrom(HWND window);
void giveScreenshotKeyBack();
