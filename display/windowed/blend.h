// Two pixels mixed in the proportion a target pixel covers them: the one sum both the
// resampler's columns and rows use, so that a picture blends the same whichever way it is
// drawn. The top byte of a blended pixel is 0.
#pragma once

#include <windows.h>

const int kWeightOne = 256;

// weight is the second pixel's share, in 256ths. Red and blue move together in one multiply,
// green in another; no channel carries into the next.
inline DWORD blendPixels(DWORD first, DWORD second, int weight)
{
    const DWORD keep = (DWORD)(kWeightOne - weight), take = (DWORD)weight;
    const DWORD redBlue = (((first & 0xFF00FF) * keep + (second & 0xFF00FF) * take) >> 8) & 0xFF00FF;
    const DWORD green = (((first & 0x00FF00) * keep + (second & 0x00FF00) * take) >> 8) & 0x00FF00;
    return redBlue | green;
}

// Whether blendRows may use SSE2: always on x64, which has it; on x86 when the processor says so.
bool sse2Available();

// row[x] = blendPixels(first[x], second[x], weight) for width pixels, four at a time with SSE2.
void blendRows(const DWORD *first, const DWORD *second, int weight, DWORD *row, int width, bool sse2);
