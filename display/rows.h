// Row moves for the block copies: forwards through memory, any alignment.
#pragma once

#include <windows.h>

#include <string.h>

#if defined(__i386__) || defined(__x86_64__) || defined(_M_IX86)
#define PIXWELL_HAVE_MMX 1
#include <mmintrin.h>
#if defined(__GNUC__)
// GCC and Clang would move an __m64 through two general registers; this pins it to an MMX one.
#define KEEP_IN_MMX_REGISTER(unit) __asm__("" : "+y"(unit))
#else
#define KEEP_IN_MMX_REGISTER(unit) ((void)0)
#endif
#endif

// Four-byte units, then the tail byte by byte.
inline void copyRowDwords(BYTE *destination, const BYTE *source, size_t bytes)
{
    for (; bytes >= 4; bytes -= 4, source += 4, destination += 4)
        memcpy(destination, source, 4);
    for (; bytes > 0; --bytes)
        *destination++ = *source++;
}

// Eight-byte units through the MMX registers, then the tail byte by byte.
inline void copyRowQwords(BYTE *destination, const BYTE *source, size_t bytes)
{
    for (; bytes >= 8; bytes -= 8, source += 8, destination += 8) {
#ifdef PIXWELL_HAVE_MMX
        __m64 unit;
        memcpy(&unit, source, 8);
        KEEP_IN_MMX_REGISTER(unit);
        memcpy(destination, &unit, 8);
#else
        memcpy(destination, source, 8);
#endif
    }
    for (; bytes > 0; --bytes)
        *destination++ = *source++;
}

// Leaves the floating-point unit usable by the host after MMX moves.
inline void endQwordCopies()
{
#ifdef PIXWELL_HAVE_MMX
    _mm_empty();
#endif
}
