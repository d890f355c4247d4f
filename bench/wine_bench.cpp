// The installed Pixwell.dll's copies on the real locked primary surface (640x480 at 8 and
// 32 bits), against the host's own memcpy of the same rows into the same surface, its
// plots against byte stores, and its windowed presentation against StretchDIBits. Prints
// Markdown table rows; scripts/bench puts them in docs/performance.md. Each figure comes
// from several rounds, the variants taking turns.
#include "host_check.h"

#include <pixwell.h>

#include <algorithm>
#include <vector>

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

double secondsPerTick()
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1.0 / (double)frequency.QuadPart;
}

LONGLONG now()
{
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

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

// Presentation in windowed mode: DDUnlockSurface (conversion, scaling, one BitBlt) against
// StretchDIBits of the same frame into the same window, both sent to the X server the same way.
const int kPresentRounds = 41;

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void sendToDisplay()
{
    MSG message;
    PeekMessageA(&message, NULL, 0x7FFF, 0x7FFF, PM_NOREMOVE);
}

// Reading a pixel back waits for the X server to finish all drawing before it, so the
// time counts until the picture is on the screen, not only until it was sent.
void waitUntilShown(HDC dc)
{
    GetPixel(dc, 0, 0);
}

struct StretchSource {
    BITMAPINFOHEADER header;
    union {
        RGBQUAD colours[256];
        DWORD masks[3];
    };
};

void describeForStretch(int depth, const PALETTEENTRY *palette, StretchSource *source)
{
    memset(source, 0, sizeof *source);
    source->header.biSize = sizeof(BITMAPINFOHEADER);
    source->header.biWidth = kWidth;
    source->header.biHeight = -kHeight;
    source->header.biPlanes = 1;
    source->header.biBitCount = (WORD)(depth == 15 ? 16 : depth);
    source->header.biCompression = depth == 16 ? BI_BITFIELDS : BI_RGB;
    if (depth == 16) {
        source->masks[0] = 0xF800;
        source->masks[1] = 0x07E0;
        source->masks[2] = 0x001F;
    }
    if (depth == 8)
        for (int i = 0; i < 256; ++i)
            source->colours[i] = RGBQUAD{palette[i].peBlue, palette[i].peGreen, palette[i].peRed, 0};
}

// The open display's frame filled with a pattern, then shown by DDUnlockSurface and drawn by
// StretchDIBits into `target` of the same window, the two taking turns, in milliseconds.
void timeAgainstStretch(HWND window, int depth, const RECT &target, std::vector<double> *unlockTimes,
                        std::vector<double> *stretchTimes)
{
    PALETTEENTRY palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = PALETTEENTRY{(BYTE)i, (BYTE)(i * 3), (BYTE)(255 - i), 0};
    DDSetPalette(palette);
    DDLockSurface();
    BYTE *frame = (BYTE *)DDGetSurfacePointer();
    const int pitch = DDGetSurfacePitch();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < pitch; ++x)
            frame[y * pitch + x] = (BYTE)(x * 7 + y * 13);
    DDUnlockSurface();
    StretchSource source;
    describeForStretch(depth, palette, &source);

    const double tick = secondsPerTick();
    HDC dc = GetDC(window);
    for (int round = 0; round < kPresentRounds; ++round) {
        host::pumpMessages();
        LONGLONG start = now();
        DDLockSurface();
        DDUnlockSurface();
        waitUntilShown(dc);
        unlockTimes->push_back((double)(now() - start) * tick * 1e3);
        host::pumpMessages();
        start = now();
        StretchDIBits(dc, target.left, target.top, target.right - target.left, target.bottom - target.top, 0, 0,
                      kWidth, kHeight, frame, (const BITMAPINFO *)&source, DIB_RGB_COLORS, SRCCOPY);
        sendToDisplay();
        waitUntilShown(dc);
        stretchTimes->push_back((double)(now() - start) * tick * 1e3);
    }
    ReleaseDC(window, dc);
}

void benchmarkPresentation(HWND window, int depth, int scale)
{
    char scaleText[8];
    snprintf(scaleText, sizeof scaleText, "%d", scale);
    SetEnvironmentVariableA("PIXWELL_WINDOWED", "1");
    SetEnvironmentVariableA("PIXWELL_SCALE", scaleText);
    if (DDInit(window) != 0 || DDSetGraphicsMode(kWidth, kHeight, depth) != 0) {
        printf("| %d | x%d | no windowed mode |\n", depth, scale);
        DDClose();
        return;
    }
    std::vector<double> unlockTimes, stretchTimes;
    timeAgainstStretch(window, depth, RECT{0, 0, kWidth * scale, kHeight * scale}, &unlockTimes, &stretchTimes);
    DDClose();

    const double best[2] = {*std::min_element(unlockTimes.begin(), unlockTimes.end()),
                            *std::min_element(stretchTimes.begin(), stretchTimes.end())};
    const double medians[2] = {median(unlockTimes), median(stretchTimes)};
    const double speed = medians[1] / medians[0];
    // Twice StretchDIBits' speed where scaling and conversion are ours; never slower at x1.
    const double target = scale > 1 && depth != 32 ? 2.0 : 1.0;
    printf("| %d | x%d | %.2f / %.2f | %.2f / %.2f | %.2f%s | %.1f |\n", depth, scale, best[0], medians[0], best[1],
           medians[1], speed, mark(speed, target), target);
    fflush(stdout);
}

// Borderless over the whole desktop: the frame at the largest whole scale with black bars, or
// filling it at a fractional scale (fit), against StretchDIBits of the same frame into the same
// rectangle, GDI's own nearest-pixel scaling.
void benchmarkBorderless(HWND window, int depth, bool fit)
{
    SetEnvironmentVariableA("PIXWELL_WINDOWED", "2");
    SetEnvironmentVariableA("PIXWELL_FIT", fit ? "1" : "0");
    const bool opened = DDInit(window) == 0 && DDSetGraphicsMode(kWidth, kHeight, depth) == 0;
    SetEnvironmentVariableA("PIXWELL_FIT", NULL);
    if (!opened) {
        printf("| %d | %s | no borderless mode |\n", depth, fit ? "fit" : "whole");
        DDClose();
        return;
    }
    host::pumpMessages();
    RECT client = {};
    GetClientRect(window, &client);
    const int across = client.right * kHeight <= client.bottom * kWidth;
    int width, height;
    if (fit) {
        width = across ? client.right : client.bottom * kWidth / kHeight;
        height = across ? client.right * kHeight / kWidth : client.bottom;
    } else {
        const int scale = client.right / kWidth < client.bottom / kHeight ? client.right / kWidth
                                                                            : client.bottom / kHeight;
        width = kWidth * scale;
        height = kHeight * scale;
    }
    const int left = (client.right - width) / 2, top = (client.bottom - height) / 2;

    std::vector<double> unlockTimes, stretchTimes;
    timeAgainstStretch(window, depth, RECT{left, top, left + width, top + height}, &unlockTimes, &stretchTimes);
    DDClose();

    printf("| %d | %s, %dx%d in %ldx%ld | %.2f / %.2f | %.2f / %.2f | %.2f |\n", depth, fit ? "fit" : "whole scale",
           width, height, client.right, client.bottom, *std::min_element(unlockTimes.begin(), unlockTimes.end()),
           median(unlockTimes), *std::min_element(stretchTimes.begin(), stretchTimes.end()), median(stretchTimes),
           median(stretchTimes) / median(unlockTimes));
    fflush(stdout);
}

} // namespace

int main()
{
    HWND window = host::createHostWindow("Pixwell benchmark");
    if (DDInit(window) != 0) {
        printf("DDInit failed\n");
        return 1;
    }
    printf("| depth | pitch | block | memcpy GB/s | DDCopyToSurface GB/s | ratio | DDCopyToSurfaceMMX GB/s | ratio |\n");
    printf("|---:|---:|---|---:|---:|---:|---:|---:|\n");
    for (int depth : {8, 32})
        benchmarkDepth(depth);
    DDClose();
    DestroyWindow(window);

    printf("\n| plot into a 640x480 buffer | ns per pixel | cost against byte stores |\n|---|---:|---:|\n");
    benchmarkPlots();

    printf("\n### Windowed presentation under Wine: a 640x480 frame shown in a window\n\n"
           "%d rounds, the two taking turns; each time runs until a pixel read back from the window shows the X "
           "server has drawn it. DDUnlockSurface converts and scales the frame and draws it; StretchDIBits draws "
           "the same frame scaled by GDI, as a host would without the library.\n\n",
           kPresentRounds);
    printf("| depth | scale | DDUnlockSurface ms, best / median | StretchDIBits ms, best / median | speed against "
           "StretchDIBits (medians) | target |\n|---:|---:|---:|---:|---:|---:|\n");
    window = host::createHostWindow("Pixwell presentation benchmark");
    for (int depth : {8, 16, 32})
        for (int scale = 1; scale <= 3; ++scale)
            benchmarkPresentation(window, depth, scale);
    DestroyWindow(window);

    printf("\n### Borderless presentation under Wine: a 640x480 frame over the whole desktop\n\n"
           "The same rounds and timing; the picture at the largest whole scale with black bars, or at a fractional "
           "scale filling the desktop (fit=1, each pixel across an edge of two frame pixels blended), against "
           "StretchDIBits of the frame into the same rectangle (GDI's nearest-pixel scaling, no blending).\n\n");
    printf("| depth | picture | DDUnlockSurface ms, best / median | StretchDIBits ms, best / median | speed against "
           "StretchDIBits (medians) |\n|---:|---|---:|---:|---:|\n");
    window = host::createHostWindow("Pixwell borderless benchmark");
    for (int depth : {8, 32})
        for (bool fit : {false, true})
            benchmarkBorderless(window, depth, fit);
    DestroyWindow(window);
    fflush(stdout);
    return 0;
}
