// The host's window while windowed: a window with a caption and sizing border where the host
// made it without one (unless the border setting is off), or borderless over its whole
// monitor; Alt+Enter switches between the two. DDClose gives the host its window back as it
// found it: style and place.
#pragma once

#include <windows.h>

// The styles the window has as a window, for sizing it before it is shaped.
LONG windowStyleFor(HWND window);
LONG windowExStyleFor(HWND window);

// Shapes the window for a new mode: as a window whose client area is the scaled frame, or
// borderless over the monitor; the place Alt+Enter goes back to is forgotten, being of the old
// size.
void shapeWindow(HWND window, int clientWidth, int clientHeight);
// Borderless to the window exactly as it was before, or to the window sized for the scaled
// frame when it started borderless; the window to borderless.
void toggleBorderless(HWND window, int clientWidth, int clientHeight);
void restoreHostWindow();
// The window is gone: nothing is given back to it.
void forgetHostWindow();
