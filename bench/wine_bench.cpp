// The installed Pixwell.dll's copies on the real locked primary surface (640x480 at 8 and
// 32 bits), against the host's own memcpy of the same rows into the same surface, its
// plots against byte stores, and its presentation (presentation_bench.cpp). Prints Markdown
// tables; scripts/bench puts them in docs/performance.md. Each figure comes from several
// rounds, the variants taking turns.
//
//   wine_bench.exe               all of it
//   wine_bench.exe presentation  the presentation tables only
//   wine_bench.exe 4k            the borderless table only, in a 3840x2160 desktop
#include "host_check.h"
#include "presentation_bench.h"
#include "wine_clock.h"

#include <pixwell.h>

#include <vector>

using bench::now;
using bench::secondsPerTick;

namespace {

const int kWidth = 640;
const int kHeight = 480;
const int kRounds = 31;
// Enough bytes per timed batch that the timer's resolution does not show.
const double kBatchBytes = 16e6;

struct Block {
    const char *what;
    int x, width, height;
    int sourceOffset;
};

// The least ratios to memcpy, as in the native benchmark; a 640x480 frame stays in the cache,
// so the MMX copy is held to 0.5.
double plainTarget(const Block &block) { return block.width == 16 ? 0.5 : 0.9; }
const double kMmxTarget = 0.5;

const char *mark(double ratio, double target) { return ratio < target ? " ✗" : ""; }

// The odd block starts one pixel in, from a source one byte past an aligned address.
const Block kBlocks[] = {
    {"16x16", 0, 16, 16, 0},
    {"320x200", 0, 320, 200, 0},
    {"640x480", 0, 640, 480, 0},
    {"639x480 at x=1, odd source", 1, 639, 480, 1},
};

typedef void(WINAPI *CopyExport)(int, int, const void *, int, int);

struct Surface {
    BYTE *first;
    int pitch;
    int bytesPerPixel;
};

// The rows the exports write, by the host's memcpy.
void memcpyRows(const Surface &surface, const Block &block, const BYTE *source)
{
    size_t rowBytes = (size_t)block.width * surface.bytesPerPixel;
    BYTE *row = surface.first + block.x * surface.bytesPerPixel;
    for (int y = 0; y < block.height; ++y, source += rowBytes, row += surface.pitch)
        memcpy(row, source, rowBytes);
}

// Best seconds per copy of each variant: memcpy, DDCopyToSurface, DDCopyToSurfaceMMX.
void timeBlock(const Surface &surface, const Block &block, const BYTE *source, double best[3])
{
    const double blockBytes = (double)block.width * block.height * surface.bytesPerPixel;
    const int batch = blockBytes >= kBatchBytes ? 1 : (int)(kBatchBytes / blockBytes);
    const CopyExport exports[2] = {DDCopyToSurface, DDCopyToSurfaceMMX};
    const double tick = secondsPerTick();
    for (int i = 0; i < 3; ++i)
        best[i] = 1e30;
    for (int round = 0; round < kRounds; ++round)
        for (int variant = 0; variant < 3; ++variant) {
            LONGLONG start = now();
            for (int n = 0; n < batch; ++n) {
                if (variant == 0)
                    memcpyRows(surface, block, source);
                else
                    exports[variant - 1](block.x, 0, source, block.width, block.height);
            }
            double seconds = (double)(now() - start) * tick / batch;
            if (seconds < best[variant])
                best[variant] = seconds;
        }
}

void benchmarkDepth(int depth)
{
    if (DDSetGraphicsMode(kWidth, kHeight, depth) != 0 || DDLockSurface() != 0) {
        printf("depth %d: no locked 640x480 surface\n", depth);
        return;
    }
    Surface surface = {(BYTE *)DDGetSurfacePointer(), DDGetSurfacePitch(), (depth + 1) / 8};
    std::vector<BYTE> sourceMemory((size_t)kWidth * kHeight * surface.bytesPerPixel + 64);
    for (size_t i = 0; i < sourceMemory.size(); ++i)
        sourceMemory[i] = (BYTE)(i * 13 + 1);
    BYTE *aligned = (BYTE *)(((UINT_PTR)sourceMemory.data() + 31) & ~(UINT_PTR)31);

    for (const Block &block : kBlocks) {
        double best[3];
        timeBlock(surface, block, aligned + block.sourceOffset, best);
        double bytes = (double)block.width * block.height * surface.bytesPerPixel;
        double plainRatio = best[0] / best[1], mmxRatio = best[0] / best[2];
        printf("| %d | %d | %s | %.1f | %.1f | %.2f%s | %.1f | %.2f%s |\n", depth, surface.pitch, block.what,
               bytes / best[0] / 1e9, bytes / best[1] / 1e9, plainRatio, mark(plainRatio, plainTarget(block)),
               bytes / best[2] / 1e9, mmxRatio, mark(mmxRatio, kMmxTarget));
        fflush(stdout);
    }
    DDUnlockSurface();
}

typedef void(WINAPI *PlotExport)(unsigned char *, int, int, int, int, int);

// One store per pixel, so that it is the same work a plot call does.
__attribute__((noinline)) void storeEveryPixel(unsigned char *buffer)
{
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            int colour = x ^ y;
            __asm__("" : "+r"(colour));
            buffer[y * kWidth + x] = (unsigned char)colour;
        }
}

void benchmarkPlots()
{
    std::vector<unsigned char> buffer((size_t)kWidth * kHeight);
    const PlotExport plots[2] = {PutPixel8, PutPixel8_safe};
    const char *names[3] = {"byte stores", "PutPixel8", "PutPixel8_safe"};
    double best[3] = {1e30, 1e30, 1e30};
    const double tick = secondsPerTick();
    for (int round = 0; round < kRounds; ++round)
        for (int variant = 0; variant < 3; ++variant) {
            LONGLONG start = now();
            if (variant == 0)
                storeEveryPixel(buffer.data());
            else
                for (int y = 0; y < kHeight; ++y)
                    for (int x = 0; x < kWidth; ++x)
                        plots[variant - 1](buffer.data(), kWidth, kHeight, x, y, x ^ y);
            double seconds = (double)(now() - start) * tick;
            if (seconds < best[variant])
                best[variant] = seconds;
        }
    for (int variant = 0; variant < 3; ++variant)
        printf("| %s | %.2f | %.1fx |\n", names[variant], best[variant] / (kWidth * kHeight) * 1e9,
               best[variant] / best[0]);
}

} // namespace


int main(int argc, char **argv)
{
    const char *part = argc > 1 ? argv[1] : "all";
    const bool all = strcmp(part, "all") == 0;
    if (strcmp(part, "4k") == 0) {
        const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
        if (width != 3840 || height != 2160) {
            printf("wine_bench 4k: the desktop is %dx%d, not 3840x2160\n", width, height);
            return 1;
        }
        // A whole scale is the frame's pixels repeated, which costs little beside moving the
        // picture; fit blends, so it may cost more.
        bench::printBorderlessPresentation(bench::BorderlessTargets{0, 1.15, 1.5});
        return 0;
    }
    if (!all && strcmp(part, "presentation") != 0) {
        printf("usage: wine_bench.exe [presentation | 4k]\n");
        return 2;
    }
    if (all) {
        HWND window = host::createHostWindow("Pixwell benchmark");
        if (DDInit(window) != 0) {
            printf("DDInit failed\n");
            return 1;
        }
        printf("| depth | pitch | block | memcpy GB/s | DDCopyToSurface GB/s | ratio | DDCopyToSurfaceMMX GB/s | ratio "
               "|\n");
        printf("|---:|---:|---|---:|---:|---:|---:|---:|\n");
        for (int depth : {8, 32})
            benchmarkDepth(depth);
        DDClose();
        DestroyWindow(window);

        printf("\n| plot into a 640x480 buffer | ns per pixel | cost against byte stores |\n|---|---:|---:|\n");
        benchmarkPlots();
    }
    bench::printWindowedPresentation();
    // Twice StretchDIBits' speed everywhere: the scaling and conversion are ours.
    bench::printBorderlessPresentation(bench::BorderlessTargets{2.0, 0, 0});
    fflush(stdout);
    return 0;
}
