// The cadence the library keeps where the platform's wait for the vertical blank returns at
// once: ticks of a steady counter at the display's refresh rate, on a grid fixed at its origin,
// so that a host's work between waits moves no tick. Arithmetic over counter values only.
#pragma once

#include <windows.h>

// Displays that report 0 or 1 ("the hardware's default") are taken to run at this rate.
const DWORD kDefaultRefreshRate = 60;

struct TickGrid {
    LONGLONG origin;     // counter value the ticks count from; the first tick is one period later
    LONGLONG frequency;  // counts a second
    DWORD rate;          // ticks a second; 0 while there is no grid
};

DWORD refreshRateOrDefault(DWORD reported);

// The first tick strictly after now, so a call that comes late skips to the next tick.
LONGLONG nextTick(const TickGrid &grid, LONGLONG now);

// Whether a wait that took this many counts returned at once rather than for a blank.
bool returnedAtOnce(LONGLONG took, LONGLONG frequency);

// How long before a tick the sleep ends, the rest spent reading the counter.
LONGLONG spinBeforeTick(const TickGrid &grid);
