// The time services the display keeps the retrace's cadence with: the performance counter,
// waitable timers, sleeping and the system timer's period. Values are the platform's.
#pragma once

typedef uint16_t WCHAR;
typedef const WCHAR *LPCWSTR;
typedef UINT MMRESULT;
typedef void(WINAPI *PTIMERAPCROUTINE)(LPVOID argument, DWORD lowTime, DWORD highTime);

#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_FAILED 0xFFFFFFFFu
#define SYNCHRONIZE 0x00100000u
#define TIMER_MODIFY_STATE 0x0002u
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002u
#define TIMERR_NOERROR 0u
#define TIMERR_NOCANDO 97u

#ifdef __cplusplus
extern "C" {
#endif

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER *count);
BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER *frequency);
HANDLE WINAPI CreateWaitableTimerExW(LPSECURITY_ATTRIBUTES security, LPCWSTR name, DWORD flags, DWORD access);
// A negative due time is relative, in 100-nanosecond units.
BOOL WINAPI SetWaitableTimer(HANDLE timer, const LARGE_INTEGER *due, LONG period, PTIMERAPCROUTINE completion,
                             LPVOID argument, BOOL resume);
DWORD WINAPI WaitForSingleObject(HANDLE object, DWORD milliseconds);
void WINAPI Sleep(DWORD milliseconds);
MMRESULT WINAPI timeBeginPeriod(UINT milliseconds);
MMRESULT WINAPI timeEndPeriod(UINT milliseconds);

#ifdef __cplusplus
}
#endif
