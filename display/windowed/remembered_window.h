// The window the player left (savewindow=1): at DDClose its place, client size, maximised state
// and mode (window or borderless) go to the [window] section of Pixwell.ini beside the DLL, and
// come back at the next DDInit, in this process or the next one. The user's later choice wins
// over the [display] settings in the file, and the PIXWELL_ variables over both; a place no
// monitor shows any more gives way to the centre.
#pragma once

#include <windows.h>

// At DDInit: what the file remembers, each part not overridden by a variable. The remembered
// mode replaces the one asked for in *startBorderless.
void readRememberedWindow(bool modeFromEnvironment, bool scaleFromEnvironment, BOOL *startBorderless);
// The first mode set of a DDInit: the remembered client area, where it holds the frame, with the
// whole scale that fits in it. False, leaving the arguments alone, where there is none.
bool takeRememberedSize(int frameWidth, int frameHeight, int *clientWidth, int *clientHeight, int *scale);
// The first time the window is placed as a window: the remembered top-left corner, where a
// monitor shows the window there.
bool takeRememberedPlace(LONG outerWidth, LONG outerHeight, POINT *place);
// Right after that: maximised again, where it was and the host shows its window.
void takeRememberedMaximized(HWND window);
// DDClose, before the host gets its window back: the window as it stands, each value written
// only where the file holds another. A file that cannot be written is no error.
void rememberWindow(HWND window);
