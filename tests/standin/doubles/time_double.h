// A fake clock for the time services: the performance counter reads it, and sleeps and timer
// waits move it on to when they would have woken. Tests move it to play the host's work.
#pragma once

#include <windows.h>

namespace doubles {

struct TimeScript {
    LONGLONG frequency = 10000000;  // counts a second, as Wine's counter
    LONGLONG readCost = 10;         // counts each counter read moves the clock on
    LONGLONG timerLateness = 0;     // counts a waitable timer wakes after its due time
    LONGLONG sleepLateness = 0;     // counts Sleep wakes after the time asked for
    // Whether CreateWaitableTimerExW takes CREATE_WAITABLE_TIMER_HIGH_RESOLUTION; Windows
    // before 10 version 1803 refuses the flag.
    bool highResolutionTimers = true;
};

TimeScript &timeScript();
LONGLONG clockNow();
void advanceClock(LONGLONG counts);
// Moves the clock to the first multiple of a period of `rate` after it, as a wait for the
// next vertical blank of a display at that rate does.
void advanceClockToNextBlank(DWORD rate);

int liveTimers();
// Periods timeBeginPeriod granted that timeEndPeriod has not ended.
int heldTimerPeriods();
// For CloseHandle: closes the handle when it is a timer's.
bool closeTimerHandle(HANDLE object);

} // namespace doubles
