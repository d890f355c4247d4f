// The platform's side of keeping time: the performance counter, sleeping until a counter value
// with the finest timer there is, and the refresh rate a display reports.
#pragma once

#include <windows.h>

struct RetraceClock {
    LONGLONG frequency;  // counts a second; 0 until read
    HANDLE timer;        // a high-resolution waitable timer, once sleeping is prepared
    BOOL periodTaken;    // the system timer at 1 ms instead, where there is no such timer
};

bool readCounter(LONGLONG *now);
// False where the platform has no counter to keep time with.
bool readFrequency(RetraceClock *clock);

void prepareSleeping(RetraceClock *clock);
// Sleeps until `spin` counts before the deadline and reads the counter for the rest. Returns
// at the deadline or just after it; before it only when the counter cannot be read.
void sleepUntil(const RetraceClock &clock, LONGLONG deadline, LONGLONG spin);
// Gives back the timer and the timer period.
void releaseClock(RetraceClock *clock);

// The current refresh rate of the monitor the window is on, or of the primary display for a
// null window; 0 when the display does not tell.
DWORD reportedRefreshRate(HWND window);
