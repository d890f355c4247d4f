#include "retrace_clock.h"

// Known to Windows 10 from version 1803 on; the toolchain's headers do not name it yet.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {

const LONGLONG kMillisecondsPerSecond = 1000;
// Waitable timers count due times in these.
const LONGLONG kTimerUnitsPerSecond = 10000000;
const UINT kFinestTimerPeriodMs = 1;

// A relative due time: negative, in timer units.
bool sleepOnTimer(HANDLE timer, LONGLONG timerUnits)
{
    LARGE_INTEGER due;
    due.QuadPart = -timerUnits;
    return SetWaitableTimer(timer, &due, 0, NULL, NULL, FALSE) &&
           WaitForSingleObject(timer, INFINITE) == WAIT_OBJECT_0;
}

// A timer that cannot be set or waited on leaves the sleep to Sleep, as without one.
void sleepFor(const RetraceClock &clock, LONGLONG counts)
{
    if (clock.timer && sleepOnTimer(clock.timer, counts * kTimerUnitsPerSecond / clock.frequency))
        return;
    Sleep((DWORD)(counts * kMillisecondsPerSecond / clock.frequency));
}

} // namespace

bool readCounter(LONGLONG *now)
{
    LARGE_INTEGER counter;
    if (!QueryPerformanceCounter(&counter))
        return false;
    *now = counter.QuadPart;
    return true;
}

bool readFrequency(RetraceClock *clock)
{
    LARGE_INTEGER frequency;
    if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0)
        return false;
    clock->frequency = frequency.QuadPart;
    return true;
}

// Timers made without the flag, and Sleep, keep the system timer's period (15.6 ms unless a
// program asks for less), so without the flag the period is asked for while the display is open.
void prepareSleeping(RetraceClock *clock)
{
    clock->timer = CreateWaitableTimerExW(NULL, NULL, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                          SYNCHRONIZE | TIMER_MODIFY_STATE);
    if (!clock->timer)
        clock->periodTaken = timeBeginPeriod(kFinestTimerPeriodMs) == TIMERR_NOERROR;
}

void sleepUntil(const RetraceClock &clock, LONGLONG deadline, LONGLONG spin)
{
    LONGLONG now;
    while (readCounter(&now) && now < deadline) {
        if (deadline - now > spin)
            sleepFor(clock, deadline - now - spin);
    }
}

void releaseClock(RetraceClock *clock)
{
    if (clock->timer) {
        CloseHandle(clock->timer);
        clock->timer = NULL;
    }
    if (clock->periodTaken) {
        timeEndPeriod(kFinestTimerPeriodMs);
        clock->periodTaken = FALSE;
    }
}

DWORD reportedRefreshRate(HWND window)
{
    MONITORINFOEXA monitor = {};
    monitor.cbSize = sizeof monitor;
    const char *device = NULL;
    if (window && GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor))
        device = monitor.szDevice;
    DEVMODEA mode = {};
    mode.dmSize = sizeof mode;
    if (!EnumDisplaySettingsA(device, ENUM_CURRENT_SETTINGS, &mode))
        return 0;
    return mode.dmDisplayFrequency;
}
