// The clock of the Wine benchmark's parts: QueryPerformanceCounter, the only one Wine keeps
// to the microsecond.
#pragma once

#include <windows.h>

namespace bench {

inline double secondsPerTick()
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1.0 / (double)frequency.QuadPart;
}

inline LONGLONG now()
{
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

} // namespace bench
