// The exclusive backend's module state: one record, all zero at load.
#pragma once

#include <windows.h>
#include <ddraw.h>

struct ExclusiveState {
    IDirectDrawSurface *primary;
    IDirectDrawPalette *palette;
    // Set while the palette is the one attached to the current primary surface.
    BOOL paletteAttached;
    // The window's own procedure while ours takes the screenshot key from it.
    HWND subclassedWindow;
    WNDPROC originalProcedure;
};

extern ExclusiveState exclusiveState;
