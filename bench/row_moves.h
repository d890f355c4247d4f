// The row moves the two copies were chosen from, kept so that the choice can be measured
// again on another machine. The ones in use live in display/rows.h; these are the rest.
#pragma once

#include "display/rows.h"

#include <stdint.h>

namespace candidates {

// The first plain copy: a 4-byte unit per step through a general register. The empty asm
// keeps the compiler from widening it into vector moves, as a plain i686 target cannot.
inline void dwordLoop(BYTE *destination, const BYTE *source, size_t bytes)
{
    for (; bytes >= 4; bytes -= 4, source += 4, destination += 4) {
        uint32_t unit;
        memcpy(&unit, source, 4);
        __asm__("" : "+r"(unit));
        memcpy(destination, &unit, 4);
    }
    for (; bytes > 0; --bytes)
        *destination++ = *source++;
}

// The same loop left to the optimiser, which vectorises it where the target has SSE.
inline void dwordLoopAsCompiled(BYTE *destination, const BYTE *source, size_t bytes)
{
    for (; bytes >= 4; bytes -= 4, source += 4, destination += 4)
        memcpy(destination, source, 4);
    for (; bytes > 0; --bytes)
        *destination++ = *source++;
}

// Processors with fast string moves (ERMS, FSRM) run a whole row as one; older ones start
// each string move slowly.
inline void stringBytes(BYTE *destination, const BYTE *source, size_t bytes)
{
    __asm__ volatile("rep movsb" : "+D"(destination), "+S"(source), "+c"(bytes) : : "memory");
}

// The plain copy's own units and tail, with the processor choosing how wide to move them.
inline void stringDwordsAlways(BYTE *destination, const BYTE *source, size_t bytes)
{
    size_t units = bytes / 4;
    __asm__ volatile("rep movsl" : "+D"(destination), "+S"(source), "+c"(units) : : "memory");
    for (bytes %= 4; bytes > 0; --bytes)
        *destination++ = *source++;
}

// Spares short rows the start-up cost of a string move.
template <size_t shortest>
inline void stringDwordsFrom(BYTE *destination, const BYTE *source, size_t bytes)
{
    if (bytes < shortest) {
        dwordLoop(destination, source, bytes);
        return;
    }
    stringDwordsAlways(destination, source, bytes);
}

// The first MMX copy: one register per step.
inline void qwordLoop(BYTE *destination, const BYTE *source, size_t bytes)
{
    for (; bytes >= 8; bytes -= 8, source += 8, destination += 8) {
        __m64 unit;
        memcpy(&unit, source, 8);
        KEEP_IN_MMX_REGISTER(unit);
        memcpy(destination, &unit, 8);
    }
    for (; bytes > 0; --bytes)
        *destination++ = *source++;
}

// Four registers per step through the intrinsics.
inline void qwordLoopBy4(BYTE *destination, const BYTE *source, size_t bytes)
{
    for (; bytes >= 32; bytes -= 32, source += 32, destination += 32) {
        __m64 a, b, c, d;
        memcpy(&a, source, 8);
        memcpy(&b, source + 8, 8);
        memcpy(&c, source + 16, 8);
        memcpy(&d, source + 24, 8);
        __asm__("" : "+y"(a), "+y"(b), "+y"(c), "+y"(d));
        memcpy(destination, &a, 8);
        memcpy(destination + 8, &b, 8);
        memcpy(destination + 16, &c, 8);
        memcpy(destination + 24, &d, 8);
    }
    qwordLoop(destination, source, bytes);
}

// Eight registers per step: every load of a step issues before its stores.
inline void qwordLoopBy8(BYTE *destination, const BYTE *source, size_t bytes)
{
    for (; bytes >= 64; bytes -= 64, source += 64, destination += 64)
        __asm__ volatile("movq (%1), %%mm0\n\tmovq 8(%1), %%mm1\n\t"
                         "movq 16(%1), %%mm2\n\tmovq 24(%1), %%mm3\n\t"
                         "movq 32(%1), %%mm4\n\tmovq 40(%1), %%mm5\n\t"
                         "movq 48(%1), %%mm6\n\tmovq 56(%1), %%mm7\n\t"
                         "movq %%mm0, (%0)\n\tmovq %%mm1, 8(%0)\n\t"
                         "movq %%mm2, 16(%0)\n\tmovq %%mm3, 24(%0)\n\t"
                         "movq %%mm4, 32(%0)\n\tmovq %%mm5, 40(%0)\n\t"
                         "movq %%mm6, 48(%0)\n\tmovq %%mm7, 56(%0)"
                         :
                         : "r"(destination), "r"(source)
                         : "memory", "mm0", "mm1", "mm2", "mm3", "mm4", "mm5", "mm6", "mm7");
    qwordLoop(destination, source, bytes);
}

// Not a candidate for either copy: 8-byte moves through general registers, to show how
// much of the MMX copy's speed is the MMX registers' own limit rather than the unit size.
inline void generalQwordsBy8(BYTE *destination, const BYTE *source, size_t bytes)
{
    for (; bytes >= 32; bytes -= 32, source += 32, destination += 32) {
        uint64_t a, b, c, d;
        memcpy(&a, source, 8);
        memcpy(&b, source + 8, 8);
        memcpy(&c, source + 16, 8);
        memcpy(&d, source + 24, 8);
        __asm__("" : "+r"(a), "+r"(b), "+r"(c), "+r"(d));
        memcpy(destination, &a, 8);
        memcpy(destination + 8, &b, 8);
        memcpy(destination + 16, &c, 8);
        memcpy(destination + 24, &d, 8);
    }
    dwordLoop(destination, source, bytes);
}

} // namespace candidates
