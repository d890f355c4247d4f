// The windowed backend's module state: one record, all zero at load.
#pragma once

#include "convert.h"
#include "frame.h"
#include "presentation.h"

// Scale 0 asks for the largest whole scale at which the window fits its work area.
const int kFitScale = 0;
const int kMaxScale = 16;

struct WindowedState {
    int requestedScale;  // from the settings, at DDInit
    int scale;
    Frame frame;
    Presentation presentation;
    ColourTables colours;
    PALETTEENTRY palette[256];
    BOOL havePalette;
    // Set by DDSetColor until the next presentation shows the change.
    BOOL paletteChanged;
    // The window's own procedure while ours paints it, and where the window was before.
    HWND subclassedWindow;
    WNDPROC originalProcedure;
    HWND movedWindow;
    RECT originalRect;
};

extern WindowedState windowedState;
