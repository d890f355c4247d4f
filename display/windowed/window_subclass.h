// While windowed, the library lends the host's window a procedure of its own: it paints the
// last frame when the window is uncovered, lays the picture out again when the window changes
// size, takes Alt+Enter, the scale keys and the screenshot key for itself, and lets the window go when it is destroyed. DDClose hands
// the window its own procedure back.
#pragma once

#include <windows.h>

void subclassWindow(HWND window);
void restoreWindowProcedure();
