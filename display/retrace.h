// DDWaitRetrace for both backends: the platform's wait for the vertical blank where it waits,
// and a cadence the library keeps itself for the rest of the display's life where it does not.
#pragma once

#include "retrace_cadence.h"
#include "retrace_clock.h"

enum RetraceKeeper {
    kRetraceUnjudged,
    kPlatformWaits,
    kLibraryKeepsTime,
};

// The retrace's module state: one record, all zero at load and again after each release.
struct RetraceState {
    RetraceKeeper keeper;
    RetraceClock clock;
    TickGrid grid;
    // The mode whose refresh rate the grid runs at: a new mode may bring another rate.
    DWORD gridWidth;
    DWORD gridHeight;
    DWORD gridDepth;
};

extern RetraceState retraceState;

// monitorWindow: the window whose monitor's refresh rate counts, or null for the primary
// display, where exclusive modes are set. With the DirectDraw object held.
void waitForRetrace(HWND monitorWindow);
// At DDClose and at a DDInit over an open display.
void releaseRetrace();
