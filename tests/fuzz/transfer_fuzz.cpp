// Both block copies at any position and size, over modes of any small size and depth,
// pitches with padding, rows running either way, locked or not. The surface is a
// guarded buffer of our own set into displayState; after each copy every byte of it
// is checked: the block's visible part exact, everything else (padding, guards)
// untouched. The source holds exactly the bytes the visible part needs, so a read of
// any other byte of it faults. PutPixel8_safe gets the same treatment on small buffers.
#include "display/display_state.h"
#include "display/library_state.h"

#include <pixwell.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <vector>

namespace {

const size_t kGuardBytes = 64;
const int64_t kMaxModeWidth = 96;
const int64_t kMaxModeHeight = 48;
// Source spans up to this size are one heap block, checked to the byte; longer ones
// (huge blocks seen through a small mode) are address space with only the rows to read
// mapped, checked to the page.
const int64_t kMaxHeapSpan = 1 << 20;
// Blocks up to this size can sit anywhere in the address space below our buffers.
const int64_t kMaxPlacedBlock = (int64_t)1 << 44;

[[noreturn]] void fail(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    fprintf(stderr, "transfer_fuzz: ");
    vfprintf(stderr, format, args);
    fprintf(stderr, "\n");
    va_end(args);
    abort();
}

uint8_t sourceByte(int64_t offset)
{
    uint64_t v = (uint64_t)offset * 0x9E3779B97F4A7C15ull;
    return (uint8_t)((v >> 56) ^ (v >> 24) ^ 0x5C);
}

uint8_t untouchedByte(size_t index)
{
    return (uint8_t)(0xA5 ^ (index * 7));
}

// Either a value near the mode, where the edges are, or any 32-bit value at all.
int32_t position(FuzzedDataProvider &input)
{
    if (input.ConsumeBool())
        return input.ConsumeIntegral<int32_t>();
    return input.ConsumeIntegralInRange<int32_t>(-2 * kMaxModeWidth, 2 * kMaxModeWidth);
}

struct Visible {
    int64_t left, top, right, bottom;
    bool empty() const { return left >= right || top >= bottom; }
};

// The source bytes a copy needs, placed where its address arithmetic will look.
class Source {
public:
    Source(int64_t x, int64_t y, int64_t width, int64_t bytesPerPixel, const Visible &visible)
    {
        if (visible.empty()) {
            // Nothing is to be read: any read of this empty block is out of bounds.
            heap = (uint8_t *)malloc(0);
            base = heap;
            return;
        }
        stride = width * bytesPerPixel;
        rowBytes = (visible.right - visible.left) * bytesPerPixel;
        first = (visible.top - y) * stride + (visible.left - x) * bytesPerPixel;
        rows = visible.bottom - visible.top;
        const int64_t end = first + (rows - 1) * stride + rowBytes;
        const int64_t span = end - first;
        if (span <= kMaxHeapSpan) {
            heap = (uint8_t *)malloc((size_t)span);
            for (int64_t i = 0; i < span; ++i)
                heap[i] = sourceByte(first + i);
            base = (const uint8_t *)((uintptr_t)heap - (uintptr_t)first);
            return;
        }
        const size_t page = (size_t)sysconf(_SC_PAGESIZE);
        mappedSize = ((size_t)span + 2 * page + page - 1) / page * page;
        mapped = (uint8_t *)mmap(NULL, mappedSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (mapped == MAP_FAILED)
            fail("cannot reserve %zu bytes of address space", mappedSize);
        uint8_t *start = mapped + page;
        for (int64_t row = 0; row < rows; ++row) {
            uint8_t *rowStart = start + row * stride;
            uint8_t *pageStart = (uint8_t *)((uintptr_t)rowStart / page * page);
            size_t length = (size_t)(rowStart + rowBytes - pageStart + page - 1) / page * page;
            if (mprotect(pageStart, length, PROT_READ | PROT_WRITE) != 0)
                fail("cannot map source row %lld", (long long)row);
            for (int64_t i = 0; i < rowBytes; ++i)
                rowStart[i] = sourceByte(first + row * stride + i);
        }
        base = (const uint8_t *)((uintptr_t)start - (uintptr_t)first);
    }
    ~Source()
    {
        free(heap);
        if (mapped)
            munmap(mapped, mappedSize);
    }
    Source(const Source &) = delete;
    Source &operator=(const Source &) = delete;

    const uint8_t *base = nullptr;

private:
    uint8_t *heap = nullptr;
    uint8_t *mapped = nullptr;
    size_t mappedSize = 0;
    int64_t stride = 0, rowBytes = 0, first = 0, rows = 0;
};

void fuzzCopy(FuzzedDataProvider &input)
{
    const bool mmx = input.ConsumeBool();
    const bool locked = input.ConsumeIntegral<uint8_t>() < 240;
    const bool bottomUp = input.ConsumeBool();
    // Depths 0-71: bytes per pixel 0 (refused) through 9, the real modes among them.
    const uint32_t depth = input.ConsumeIntegralInRange<uint32_t>(0, 71);
    const int64_t bytesPerPixel = (depth + 1) >> 3;
    const int64_t modeWidth = input.ConsumeIntegralInRange<int64_t>(0, kMaxModeWidth);
    const int64_t modeHeight = input.ConsumeIntegralInRange<int64_t>(0, kMaxModeHeight);
    const int64_t padding = input.ConsumeIntegralInRange<int64_t>(0, 40);
    const int32_t x = position(input), y = position(input);
    const int32_t width = position(input), height = position(input);

    const int64_t rowBytes = modeWidth * bytesPerPixel;
    const int64_t pitch = rowBytes + padding;
    std::vector<uint8_t> memory(kGuardBytes * 2 + (size_t)(pitch * modeHeight));
    for (size_t i = 0; i < memory.size(); ++i)
        memory[i] = untouchedByte(i);
    const std::vector<uint8_t> before = memory;
    uint8_t *start = memory.data() + kGuardBytes;
    uint8_t *topRow = bottomUp && modeHeight > 0 ? start + pitch * (modeHeight - 1) : start;

    Visible visible = {x > 0 ? x : 0, y > 0 ? y : 0, (int64_t)x + width, (int64_t)y + height};
    if (visible.right > modeWidth)
        visible.right = modeWidth;
    if (visible.bottom > modeHeight)
        visible.bottom = modeHeight;
    // A block larger than any object can be is no block: nothing of it is copied.
    const unsigned __int128 blockBytes =
        width >= 0 && height >= 1 ? (unsigned __int128)width * (unsigned)height * (uint64_t)bytesPerPixel : 0;
    const bool writes = locked && bytesPerPixel > 0 && width >= 0 && height >= 1 && !visible.empty() &&
                        blockBytes <= (unsigned __int128)PTRDIFF_MAX;
    // Blocks no host could hold but within that size: no source address can be made for them.
    if (writes && blockBytes > (unsigned __int128)kMaxPlacedBlock)
        return;
    if (!writes)
        visible = Visible{0, 0, 0, 0};
    Source source(x, y, width, bytesPerPixel, visible);

    resetDisplayLibrary();
    displayState.modeWidth = (DWORD)modeWidth;
    displayState.modeHeight = (DWORD)modeHeight;
    displayState.modeDepth = depth;
    displayState.bytesPerPixel = (LONG)bytesPerPixel;
    displayState.surfaceDesc.lpSurface = topRow;
    displayState.surfaceDesc.lPitch = (LONG)(bottomUp ? -pitch : pitch);
    displayState.surfaceLocked = locked ? TRUE : FALSE;

    (mmx ? DDCopyToSurfaceMMX : DDCopyToSurface)(x, y, source.base, width, height);

    const char *name = mmx ? "DDCopyToSurfaceMMX" : "DDCopyToSurface";
    for (size_t i = 0; i < memory.size(); ++i) {
        uint8_t expected = before[i];
        const int64_t offset = (int64_t)i - (int64_t)kGuardBytes;
        if (offset >= 0 && offset < pitch * modeHeight && offset % pitch < rowBytes) {
            // Surface row as the host sees it: row 0 is the top one.
            const int64_t memoryRow = offset / pitch;
            const int64_t row = bottomUp ? modeHeight - 1 - memoryRow : memoryRow;
            const int64_t column = offset % pitch / bytesPerPixel;
            if (column >= visible.left && column < visible.right && row >= visible.top && row < visible.bottom)
                expected = sourceByte((row - y) * (int64_t)width * bytesPerPixel + (column - x) * bytesPerPixel +
                                      offset % pitch % bytesPerPixel);
        }
        if (memory[i] != expected)
            fail("%s of %dx%d at (%d,%d), mode %lldx%lld depth %u pitch %lld%s%s: byte %lld of the surface "
                 "memory: expected %02X, got %02X",
                 name, width, height, x, y, (long long)modeWidth, (long long)modeHeight, depth, (long long)pitch,
                 bottomUp ? " bottom-up" : "", locked ? "" : " unlocked", (long long)offset, expected, memory[i]);
    }
}

void fuzzSafePlot(FuzzedDataProvider &input)
{
    const int32_t width = input.ConsumeIntegralInRange<int32_t>(-4, 64);
    const int32_t height = input.ConsumeIntegralInRange<int32_t>(-4, 64);
    const int32_t x = position(input), y = position(input);
    const int colour = input.ConsumeIntegral<int32_t>();
    const size_t size = width > 0 && height > 0 ? (size_t)width * height : 0;
    // Exactly the buffer's bytes, so a store past either end faults.
    uint8_t *buffer = (uint8_t *)malloc(size);
    for (size_t i = 0; i < size; ++i)
        buffer[i] = untouchedByte(i);

    PutPixel8_safe(buffer, width, height, x, y, colour);

    const bool inside = x >= 0 && x < width && y >= 0 && y < height;
    for (size_t i = 0; i < size; ++i) {
        const bool target = inside && i == (size_t)y * width + x;
        const uint8_t expected = target ? (uint8_t)colour : untouchedByte(i);
        if (buffer[i] != expected)
            fail("PutPixel8_safe %dx%d at (%d,%d): byte %zu: expected %02X, got %02X", width, height, x, y, i,
                 expected, buffer[i]);
    }
    free(buffer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    if (input.ConsumeIntegral<uint8_t>() < 224)
        fuzzCopy(input);
    else
        fuzzSafePlot(input);
    return 0;
}
