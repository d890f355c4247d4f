#include "time_double.h"

#include "platform_calls.h"

#include <map>
#include <memory>

namespace doubles {
namespace {

const LONGLONG kTimerUnitsPerSecond = 10000000;
const LONGLONG kMillisecondsPerSecond = 1000;

struct Timer {
    bool set = false;
    LONGLONG due = 0;  // fakeClock value
};

TimeScript script;
LONGLONG fakeClock = 0;
std::map<HANDLE, std::unique_ptr<Timer>> timers;
int periods = 0;

void resetTime()
{
    script = TimeScript();
    fakeClock = 0;
    timers.clear();
    periods = 0;
}
ResetHook timeReset(resetTime);

Timer *timerOf(HANDLE handle)
{
    auto found = timers.find(handle);
    return found == timers.end() ? nullptr : found->second.get();
}

} // namespace

TimeScript &timeScript()
{
    return script;
}

LONGLONG clockNow()
{
    return fakeClock;
}

void advanceClock(LONGLONG counts)
{
    fakeClock += counts;
}

void advanceClockToNextBlank(DWORD rate)
{
    const LONGLONG period = script.frequency / rate;
    fakeClock = (fakeClock / period + 1) * period;
}

int liveTimers()
{
    return (int)timers.size();
}

int heldTimerPeriods()
{
    return periods;
}

bool closeTimerHandle(HANDLE object)
{
    return timers.erase(object) > 0;
}

} // namespace doubles

using namespace doubles;

extern "C" BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER *count)
{
    recordCall("QueryPerformanceCounter", {arg(count)});
    if (lastCallFails())
        return FALSE;
    fakeClock += script.readCost;
    count->QuadPart = fakeClock;
    return TRUE;
}

extern "C" BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER *frequency)
{
    recordCall("QueryPerformanceFrequency", {arg(frequency)});
    if (lastCallFails())
        return FALSE;
    frequency->QuadPart = script.frequency;
    return TRUE;
}

extern "C" HANDLE WINAPI CreateWaitableTimerExW(LPSECURITY_ATTRIBUTES security, LPCWSTR name, DWORD flags,
                                                DWORD access)
{
    recordCall("CreateWaitableTimerExW", {arg(security), arg(name), flags, access});
    if (lastCallFails() || ((flags & CREATE_WAITABLE_TIMER_HIGH_RESOLUTION) && !script.highResolutionTimers))
        return NULL;
    std::unique_ptr<Timer> timer(new Timer);
    HANDLE handle = timer.get();
    timers[handle] = std::move(timer);
    return handle;
}

extern "C" BOOL WINAPI SetWaitableTimer(HANDLE handle, const LARGE_INTEGER *due, LONG period,
                                        PTIMERAPCROUTINE completion, LPVOID argument, BOOL resume)
{
    recordCall("SetWaitableTimer",
               {arg(handle), (uint64_t)due->QuadPart, (uint64_t)(int64_t)period, (uint64_t)(uintptr_t)completion,
                arg(argument), (uint64_t)resume});
    Timer *timer = timerOf(handle);
    if (lastCallFails() || !timer)
        return FALSE;
    // Negative: relative, in timer units; the double knows no absolute times.
    const LONGLONG relative = due->QuadPart < 0 ? -due->QuadPart : 0;
    timer->set = true;
    timer->due = fakeClock + relative * script.frequency / kTimerUnitsPerSecond;
    return TRUE;
}

// Waits on a timer that was never set would last for ever; the double answers WAIT_FAILED.
extern "C" DWORD WINAPI WaitForSingleObject(HANDLE object, DWORD milliseconds)
{
    recordCall("WaitForSingleObject", {arg(object), milliseconds});
    Timer *timer = timerOf(object);
    if (lastCallFails() || !timer || !timer->set)
        return WAIT_FAILED;
    timer->set = false;
    const LONGLONG wakes = timer->due + script.timerLateness;
    if (wakes > fakeClock)
        fakeClock = wakes;
    return WAIT_OBJECT_0;
}

extern "C" void WINAPI Sleep(DWORD milliseconds)
{
    recordCall("Sleep", {milliseconds});
    fakeClock += (LONGLONG)milliseconds * script.frequency / kMillisecondsPerSecond + script.sleepLateness;
}

extern "C" MMRESULT WINAPI timeBeginPeriod(UINT milliseconds)
{
    recordCall("timeBeginPeriod", {milliseconds});
    if (lastCallFails())
        return TIMERR_NOCANDO;
    ++periods;
    return TIMERR_NOERROR;
}

extern "C" MMRESULT WINAPI timeEndPeriod(UINT milliseconds)
{
    recordCall("timeEndPeriod", {milliseconds});
    if (lastCallFails() || periods == 0)
        return TIMERR_NOCANDO;
    --periods;
    return TIMERR_NOERROR;
}
