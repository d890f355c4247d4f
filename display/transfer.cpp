// Block copies into the locked primary surface, and 8-bit plots into host buffers.
#include "display_state.h"
#include "rows.h"

#include <pixwell.h>

#include <stdint.h>

namespace {

// The part of a host block that lands inside the mode rectangle.
struct VisibleBlock {
    const BYTE *source;
    BYTE *destination;
    size_t rowBytes;
    ptrdiff_t sourceStride;
    ptrdiff_t pitch;
    int64_t rows;
};

int64_t maxOf(int64_t a, int64_t b) { return a > b ? a : b; }
int64_t minOf(int64_t a, int64_t b) { return a < b ? a : b; }

// Clips in 64 bits so that no position or size the host passes can overflow.
bool clipToMode(int x, int y, const void *source, int width, int height, VisibleBlock *block)
{
    const int64_t bytesPerPixel = displayState.bytesPerPixel;
    if (!displayState.surfaceLocked || height < 1 || width < 0 || bytesPerPixel < 1)
        return false;

    const int64_t left = maxOf(x, 0);
    const int64_t top = maxOf(y, 0);
    const int64_t right = minOf((int64_t)x + width, displayState.modeWidth);
    const int64_t bottom = minOf((int64_t)y + height, displayState.modeHeight);
    if (left >= right || top >= bottom)
        return false;

    // No object is larger than PTRDIFF_MAX, so a block said to be is refused; below
    // that, the offset into the source cannot overflow.
    const int64_t sourceStride = (int64_t)width * bytesPerPixel;
    if (sourceStride > PTRDIFF_MAX / height)
        return false;
    const int64_t pitch = displayState.surfaceDesc.lPitch;
    block->source = (const BYTE *)source + (top - y) * sourceStride + (left - x) * bytesPerPixel;
    block->destination = (BYTE *)displayState.surfaceDesc.lpSurface + top * pitch + left * bytesPerPixel;
    block->rowBytes = (size_t)((right - left) * bytesPerPixel);
    block->sourceStride = (ptrdiff_t)sourceStride;
    block->pitch = (ptrdiff_t)pitch;
    block->rows = bottom - top;
    return true;
}

template <void (*copyRow)(BYTE *, const BYTE *, size_t)>
void copyBlock(const VisibleBlock &block)
{
    // Rows back to back on both sides (a full-width block on a surface whose pitch is the
    // row) are one run of bytes: one move spares the per-row start-up cost.
    if ((ptrdiff_t)block.rowBytes == block.sourceStride && block.sourceStride == block.pitch) {
        copyRow(block.destination, block.source, block.rowBytes * (size_t)block.rows);
        return;
    }
    const BYTE *source = block.source;
    BYTE *destination = block.destination;
    for (int64_t row = 0; row < block.rows; ++row) {
        copyRow(destination, source, block.rowBytes);
        source += block.sourceStride;
        destination += block.pitch;
    }
}

// Wraps like the 32-bit address arithmetic it stands for, without signed overflow.
BYTE *plotAddress(unsigned char *buffer, int width, int x, int y)
{
    const uintptr_t offset = (uintptr_t)(intptr_t)y * (uintptr_t)(intptr_t)width + (uintptr_t)(intptr_t)x;
    return (BYTE *)((uintptr_t)buffer + offset);
}

} // namespace

extern "C" {

void WINAPI DDCopyToSurface(int x, int y, const void *source, int width, int height)
{
    VisibleBlock block;
    if (clipToMode(x, y, source, width, height, &block))
        copyBlock<copyRowPlain>(block);
}

void WINAPI DDCopyToSurfaceMMX(int x, int y, const void *source, int width, int height)
{
    VisibleBlock block;
    if (!clipToMode(x, y, source, width, height, &block))
        return;
    copyBlock<copyRowQwords>(block);
    endQwordCopies();
}

void WINAPI PutPixel8(unsigned char *buffer, int width, int height, int x, int y, int colour)
{
    (void)height;
    *plotAddress(buffer, width, x, y) = (BYTE)colour;
}

void WINAPI PutPixel8_safe(unsigned char *buffer, int width, int height, int x, int y, int colour)
{
    if (x < 0 || x >= width || y < 0 || y >= height)
        return;
    *plotAddress(buffer, width, x, y) = (BYTE)colour;
}

} // extern "C"
