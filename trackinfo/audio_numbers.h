// The properties' arithmetic: lengths and bitrates rounded to the nearest whole millisecond
// or kbit/s, and anything a DWORD cannot hold given as its largest value.
#pragma once

#include <windows.h>

const DWORD kLargestDword = 0xFFFFFFFFu;

// Zero for no value or one that is not a number; kLargestDword for one beyond a DWORD.
inline DWORD roundedDword(double value)
{
    if (!(value > 0))
        return 0;
    if (value >= 4294967295.5)
        return kLargestDword;
    return (DWORD)(value + 0.5);
}

inline DWORD millisecondsOf(double seconds)
{
    return roundedDword(seconds * 1000);
}

inline DWORD kilobitsOf(double bitsPerSecond)
{
    return roundedDword(bitsPerSecond / 1000);
}

// The bitrate of bytes that play for seconds; 0 when the length is unknown.
inline DWORD averageKilobits(ULONGLONG bytes, double seconds)
{
    return seconds > 0 ? kilobitsOf((double)bytes * 8 / seconds) : 0;
}
