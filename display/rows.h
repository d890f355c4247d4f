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

// Whole rows through the C runtime's memcpy (msvcrt's in the DLL). It picks the widest
// moves the processor has when it runs, which an i686 build of our own cannot: measured
// against 4-byte loops and string moves, it was as fast or faster at every size (bench/,
// docs/performance.md). The bytes written are those of 4-byte units and a byte tail.
inline void copyRowPlain(BYTE *destination, const BYTE *source, size_t bytes)
{
    memcpy(destination, source, bytes);
}

#ifdef PIXWELL_HAVE_MMX
typedef __m64 QwordUnit;
#else
typedef unsigned long long QwordUnit;
#define KEEP_IN_MMX_REGISTER(unit) ((void)0)
#endif

// Eight-byte units through the MMX registers, then the tail byte by byte. A step loads
// eight registers before it stores any, so the loads overlap instead of each store waiting
// for its own load; one register per step was clearly slower on long rows.
inline void copyRowQwords(BYTE *destination, const BYTE *source, size_t bytes)
{
    for (; bytes >= 64; bytes -= 64, source += 64, destination += 64) {
        QwordUnit a, b, c, d, e, f, g, h;
        memcpy(&a, source, 8);
        memcpy(&b, source + 8, 8);
        memcpy(&c, source + 16, 8);
        memcpy(&d, source + 24, 8);
        memcpy(&e, source + 32, 8);
        memcpy(&f, source + 40, 8);
        memcpy(&g, source + 48, 8);
        memcpy(&h, source + 56, 8);
        KEEP_IN_MMX_REGISTER(a);
        KEEP_IN_MMX_REGISTER(b);
        KEEP_IN_MMX_REGISTER(c);
        KEEP_IN_MMX_REGISTER(d);
        KEEP_IN_MMX_REGISTER(e);
        KEEP_IN_MMX_REGISTER(f);
        KEEP_IN_MMX_REGISTER(g);
        KEEP_IN_MMX_REGISTER(h);
        memcpy(destination, &a, 8);
        memcpy(destination + 8, &b, 8);
        memcpy(destination + 16, &c, 8);
        memcpy(destination + 24, &d, 8);
        memcpy(destination + 32, &e, 8);
        memcpy(destination + 40, &f, 8);
        memcpy(destination + 48, &g, 8);
        memcpy(destination + 56, &h, 8);
    }
    for (; bytes >= 8; bytes -= 8, source += 8, destination += 8) {
        QwordUnit unit;
        memcpy(&unit, source, 8);
        KEEP_IN_MMX_REGISTER(unit);
        memcpy(destination, &unit, 8);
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
