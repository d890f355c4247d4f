// Presentation under Wine. Each round times every way of showing the frame in turn, to two
// end points: until Wine has sent the picture on (a pixel read back through the window's device
// context, which reads Wine's own copy of the window) and until the X server has it (the same
// pixel read through the screen's device context, which asks the X server, so it waits for
// every drawing request before it).
#include "presentation_bench.h"

#include "host_check.h"
#include "wine_clock.h"

#include <pixwell.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace bench {
namespace {

const int kWidth = 640;
const int kHeight = 480;
const int kRounds = 41;

const char *buildName() { return sizeof(void *) == 8 ? "x64" : "x86"; }

// A least target missed (a speed) or a greatest one passed (a ratio of times); 0 is no target.
const char *markBelow(double value, double target) { return target > 0 && value < target ? " ✗" : ""; }
const char *markAbove(double value, double target) { return target > 0 && value > target ? " ✗" : ""; }

void printTarget(double target)
{
    if (target > 0)
        printf(" %.2f |", target);
    else
        printf(" – |");
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Milliseconds of every round of one way, to each end point.
struct Times {
    std::vector<double> sent, shown;
};

// Best and median to each end point, as two table cells.
void printTimes(const Times &times)
{
    printf(" %.2f / %.2f | %.2f / %.2f |", *std::min_element(times.sent.begin(), times.sent.end()),
           median(times.sent), *std::min_element(times.shown.begin(), times.shown.end()), median(times.shown));
}

// Under Wine, GDI output reaches the X server only when the thread looks at its message queue;
// a filter that matches no message sends it without taking anything from the queue.
void sendToDisplay()
{
    MSG message;
    PeekMessageA(&message, NULL, 0x7FFF, 0x7FFF, PM_NOREMOVE);
}

// The picture's top-left pixel, read back through the window and through the screen.
struct ReadBack {
    HDC window, screen;
    POINT inWindow, onScreen;
};

void timeEndPoints(const ReadBack &readBack, LONGLONG start, double tick, Times *times)
{
    GetPixel(readBack.window, readBack.inWindow.x, readBack.inWindow.y);
    const LONGLONG sent = now();
    GetPixel(readBack.screen, readBack.onScreen.x, readBack.onScreen.y);
    const LONGLONG shown = now();
    times->sent.push_back((double)(sent - start) * tick * 1e3);
    times->shown.push_back((double)(shown - start) * tick * 1e3);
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

// The floor's source: a 32-bit top-down DIB section of the picture's size, selected into a memory
// device context of its own, holding the frame scaled by GDI once, before the first round.
class PreparedPicture {
public:
    PreparedPicture(int width, int height, const BYTE *frame, const StretchSource &source)
    {
        BITMAPINFO format = {};
        format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        format.bmiHeader.biWidth = width;
        format.bmiHeader.biHeight = -height;
        format.bmiHeader.biPlanes = 1;
        format.bmiHeader.biBitCount = 32;
        format.bmiHeader.biCompression = BI_RGB;
        void *bits = NULL;
        bitmap_ = CreateDIBSection(NULL, &format, DIB_RGB_COLORS, &bits, NULL, 0);
        dc_ = CreateCompatibleDC(NULL);
        if (!bitmap_ || !dc_)
            return;
        previous_ = SelectObject(dc_, bitmap_);
        StretchDIBits(dc_, 0, 0, width, height, 0, 0, kWidth, kHeight, frame, (const BITMAPINFO *)&source,
                      DIB_RGB_COLORS, SRCCOPY);
        GdiFlush();
    }
    ~PreparedPicture()
    {
        if (previous_)
            SelectObject(dc_, previous_);
        if (dc_)
            DeleteDC(dc_);
        if (bitmap_)
            DeleteObject(bitmap_);
    }
    PreparedPicture(const PreparedPicture &) = delete;
    PreparedPicture &operator=(const PreparedPicture &) = delete;

    bool ready() const { return previous_ != NULL; }
    HDC dc() const { return dc_; }

private:
    HBITMAP bitmap_ = NULL;
    HDC dc_ = NULL;
    HGDIOBJ previous_ = NULL;
};

enum Way { kLibrary, kStretch, kFloor, kWays };

// The open display's frame filled with a pattern, then shown by DDUnlockSurface, drawn by
// StretchDIBits into `target` of the same window and, with `withFloor`, blitted there from a
// prepared picture of the target's size; the ways take turns. False when the floor's picture
// could not be made.
bool timeWays(HWND window, int depth, const RECT &target, bool withFloor, Times times[kWays])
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

    const int width = target.right - target.left, height = target.bottom - target.top;
    std::optional<PreparedPicture> floorPicture;
    if (withFloor) {
        floorPicture.emplace(width, height, frame, source);
        if (!floorPicture->ready())
            return false;
    }

    ReadBack readBack = {GetDC(window), GetDC(NULL), {target.left, target.top}, {target.left, target.top}};
    ClientToScreen(window, &readBack.onScreen);
    const double tick = secondsPerTick();
    const int ways = withFloor ? kWays : kFloor;
    for (int round = 0; round < kRounds; ++round)
        for (int way = 0; way < ways; ++way) {
            host::pumpMessages();
            const LONGLONG start = now();
            if (way == kLibrary) {
                DDLockSurface();
                DDUnlockSurface();
            } else if (way == kStretch) {
                StretchDIBits(readBack.window, target.left, target.top, width, height, 0, 0, kWidth, kHeight, frame,
                              (const BITMAPINFO *)&source, DIB_RGB_COLORS, SRCCOPY);
                sendToDisplay();
            } else {
                BitBlt(readBack.window, target.left, target.top, width, height, floorPicture->dc(), 0, 0, SRCCOPY);
                sendToDisplay();
            }
            timeEndPoints(readBack, start, tick, &times[way]);
        }
    ReleaseDC(NULL, readBack.screen);
    ReleaseDC(window, readBack.window);
    return true;
}

void measureWindowed(HWND window, int depth, int scale)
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
    Times times[kWays];
    timeWays(window, depth, RECT{0, 0, kWidth * scale, kHeight * scale}, false, times);
    DDClose();

    const double speed = median(times[kStretch].shown) / median(times[kLibrary].shown);
    // Twice StretchDIBits' speed where the scaling is ours; never slower at x1.
    const double target = scale > 1 ? 2.0 : 1.0;
    printf("| %d | x%d |", depth, scale);
    printTimes(times[kLibrary]);
    printTimes(times[kStretch]);
    printf(" %.2f%s |", speed, markBelow(speed, target));
    printTarget(target);
    printf("\n");
    fflush(stdout);
}

// The rectangle of the desktop-sized client area the borderless picture takes: the largest
// whole scale centred with bars, or at fit the largest frame-shaped rectangle.
RECT borderlessPicture(const RECT &client, bool fit)
{
    int width, height;
    if (fit) {
        const bool across = client.right * kHeight <= client.bottom * kWidth;
        width = across ? client.right : client.bottom * kWidth / kHeight;
        height = across ? client.right * kHeight / kWidth : client.bottom;
    } else {
        const int scale = std::min(client.right / kWidth, client.bottom / kHeight);
        width = kWidth * scale;
        height = kHeight * scale;
    }
    const int left = (client.right - width) / 2, top = (client.bottom - height) / 2;
    return RECT{left, top, left + width, top + height};
}

void measureBorderless(HWND window, int depth, bool fit, const BorderlessTargets &targets)
{
    const char *layout = fit ? "fit" : "whole scale";
    SetEnvironmentVariableA("PIXWELL_WINDOWED", "2");
    SetEnvironmentVariableA("PIXWELL_FIT", fit ? "1" : "0");
    const bool opened = DDInit(window) == 0 && DDSetGraphicsMode(kWidth, kHeight, depth) == 0;
    SetEnvironmentVariableA("PIXWELL_FIT", NULL);
    if (!opened) {
        printf("| %d | %s | no borderless mode |\n", depth, layout);
        DDClose();
        return;
    }
    host::pumpMessages();
    RECT client = {};
    GetClientRect(window, &client);
    const RECT picture = borderlessPicture(client, fit);
    Times times[kWays];
    const bool measured = timeWays(window, depth, picture, true, times);
    DDClose();
    if (!measured) {
        printf("| %d | %s | no DIB section for the floor |\n", depth, layout);
        return;
    }

    const double libraryMedian = median(times[kLibrary].shown);
    const double speed = median(times[kStretch].shown) / libraryMedian;
    const double toFloor = libraryMedian / median(times[kFloor].shown);
    const double floorTarget = fit ? targets.fitToFloor : targets.wholeScaleToFloor;
    printf("| %d | %s, %ldx%ld in %ldx%ld |", depth, layout, picture.right - picture.left,
           picture.bottom - picture.top, client.right, client.bottom);
    for (const Times &way : times)
        printTimes(way);
    printf(" %.2f%s |", speed, markBelow(speed, targets.speedAgainstStretch));
    printTarget(targets.speedAgainstStretch);
    printf(" %.2f%s |", toFloor, markAbove(toFloor, floorTarget));
    printTarget(floorTarget);
    printf("\n");
    fflush(stdout);
}

} // namespace

void printWindowedPresentation()
{
    printf("\n### Windowed presentation, %s build: a 640x480 frame in a window of a %dx%d desktop\n\n", buildName(),
           GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    printf("%d rounds, the two taking turns; milliseconds, best / median.\n\n", kRounds);
    printf("| depth | scale | DDUnlockSurface, sent | on screen | StretchDIBits, sent | on screen | speed against "
           "StretchDIBits | target |\n|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    HWND window = host::createHostWindow("Pixwell presentation benchmark");
    for (int depth : {8, 16, 32})
        for (int scale = 1; scale <= 3; ++scale)
            measureWindowed(window, depth, scale);
    DestroyWindow(window);
}

void printBorderlessPresentation(const BorderlessTargets &targets)
{
    printf("\n### Borderless presentation, %s build: a 640x480 frame over the whole %dx%d desktop\n\n", buildName(),
           GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    printf("%d rounds, the three taking turns; milliseconds, best / median.\n\n", kRounds);
    printf("| depth | picture | DDUnlockSurface, sent | on screen | StretchDIBits, sent | on screen | floor, sent | on "
           "screen | speed against StretchDIBits | target | to the floor | target |\n"
           "|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    HWND window = host::createHostWindow("Pixwell borderless benchmark");
    for (int depth : {8, 32})
        for (bool fit : {false, true})
            measureBorderless(window, depth, fit, targets);
    DestroyWindow(window);
}

} // namespace bench
