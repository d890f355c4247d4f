// Windowed mode under Wine on a desktop larger than the frame: the desktop's mode never
// changes, the client area is the frame scaled, the screen shows the frame pixel for pixel at
// every depth, a palette entry changes on screen at the retrace without a lock, the frame comes
// back after another window covered it, the same host without the switch still goes full
// screen, and with Keypoll.ini the mouse is left free.
#include "host_check.h"

#include <keypoll.h>
#include <pixwell.h>

namespace {

// Odd sizes, so that rows are padded and no scale lines up by chance.
const int kWidth = 201;
const int kHeight = 151;

struct Mode {
    DWORD width, height, bits;
    bool operator==(const Mode &o) const { return width == o.width && height == o.height && bits == o.bits; }
};

Mode desktopMode()
{
    DEVMODEA mode = {};
    mode.dmSize = sizeof mode;
    EnumDisplaySettingsA(NULL, ENUM_CURRENT_SETTINGS, &mode);
    return Mode{mode.dmPelsWidth, mode.dmPelsHeight, mode.dmBitsPerPel};
}

void setSwitch(const char *windowed, const char *scale)
{
    SetEnvironmentVariableA("PIXWELL_WINDOWED", windowed);
    SetEnvironmentVariableA("PIXWELL_SCALE", scale);
}

struct Palette {
    PALETTEENTRY entries[256];
};

Palette rampPalette()
{
    Palette palette;
    for (int i = 0; i < 256; ++i)
        palette.entries[i] = PALETTEENTRY{(BYTE)i, (BYTE)(255 - i), (BYTE)(i * 5), 0};
    return palette;
}

// The frame's pixel at x, y: bytes as the host writes them.
DWORD patternValue(int depth, int x, int y)
{
    switch (depth) {
    case 8: return (DWORD)(x * 7 + y * 3) & 0xFF;
    case 15: return (DWORD)(x * 331 + y * 1009) & 0x7FFF;
    case 16: return (DWORD)(x * 331 + y * 1009) & 0xFFFF;
    default: return (DWORD)(x | y << 8 | ((x ^ y) & 0xFF) << 16);
    }
}

BYTE widen(DWORD value, int bits)
{
    return (BYTE)((value << (8 - bits)) | (value >> (2 * bits - 8)));
}

// What the screen must show for a pixel: the palette's colour, or the channels widened by
// repeating their top bits.
void expectedColour(int depth, DWORD value, const Palette &palette, BYTE rgb[3])
{
    switch (depth) {
    case 8:
        rgb[0] = palette.entries[value].peRed;
        rgb[1] = palette.entries[value].peGreen;
        rgb[2] = palette.entries[value].peBlue;
        return;
    case 15:
        rgb[0] = widen(value >> 10 & 31, 5);
        rgb[1] = widen(value >> 5 & 31, 5);
        rgb[2] = widen(value & 31, 5);
        return;
    case 16:
        rgb[0] = widen(value >> 11, 5);
        rgb[1] = widen(value >> 5 & 63, 6);
        rgb[2] = widen(value & 31, 5);
        return;
    default:
        rgb[0] = (BYTE)(value >> 16);
        rgb[1] = (BYTE)(value >> 8);
        rgb[2] = (BYTE)value;
    }
}

void drawPattern(int depth)
{
    const int locked = DDLockSurface();
    host::checkEqual(0, locked, "DDLockSurface");
    // Without a frame there is nothing to draw into; the failed checks say why.
    if (locked != 0)
        return;
    const int bytesPerPixel = (depth + 1) / 8;
    host::check(DDGetSurfacePitch() >= kWidth * bytesPerPixel, "pitch", "%d for %d pixels of %d bytes",
                DDGetSurfacePitch(), kWidth, bytesPerPixel);
    BYTE *row = (BYTE *)DDGetSurfacePointer();
    for (int y = 0; y < kHeight; ++y, row += DDGetSurfacePitch())
        for (int x = 0; x < kWidth; ++x) {
            DWORD value = patternValue(depth, x, y);
            memcpy(row + x * bytesPerPixel, &value, bytesPerPixel);
        }
    DDUnlockSurface();
}

// Every pixel of the client area against the frame scaled by whole pixels.
void checkScreen(const char *what, HWND window, int depth, int scale, const Palette &palette)
{
    const host::ClientArea area = host::clientArea(window);
    std::vector<BYTE> shot = host::takeScreenshotOf(what, area.origin.x, area.origin.y, kWidth * scale,
                                                    kHeight * scale);
    if (shot.empty())
        return;
    int mismatches = 0;
    for (int y = 0; y < kHeight * scale; ++y)
        for (int x = 0; x < kWidth * scale; ++x) {
            BYTE want[3];
            expectedColour(depth, patternValue(depth, x / scale, y / scale), palette, want);
            const BYTE *got = &shot[((size_t)y * kWidth * scale + x) * 3];
            if (memcmp(got, want, 3) != 0 && ++mismatches == 1)
                host::check(false, what, "at %d,%d expected %d,%d,%d, got %d,%d,%d", x, y, want[0], want[1], want[2],
                            got[0], got[1], got[2]);
        }
    host::checkEqual(0, mismatches, what);
}

// Another window over the client area, then gone: the window is painted again from the frame.
void coverAndUncover(HWND window)
{
    const host::ClientArea area = host::clientArea(window);
    HWND cover = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE, area.origin.x, area.origin.y,
                                 area.width, area.height, NULL, NULL, NULL, NULL);
    host::pumpMessages();
    Sleep(100);
    host::pumpMessages();
    DestroyWindow(cover);
    for (int i = 0; i < 5; ++i) {
        Sleep(20);
        host::pumpMessages();
    }
}

struct Case {
    int depth;
    const char *scale;
    int expectedScale;
};

// At x1, 8, 24 and 32-bit frames are drawn straight; every other case through the scaled bitmap.
const Case kCases[] = {{8, "2", 2}, {8, "1", 1}, {15, "1", 1}, {16, "3", 3}, {24, "2", 2}, {24, "1", 1}, {32, "1", 1}};

void checkWindowedDepth(HWND window, const Case &row, const Mode &desktop)
{
    char what[80];
    snprintf(what, sizeof what, "%d-bit at x%d", row.depth, row.expectedScale);
    printf("%s\n", what);
    fflush(stdout);
    setSwitch("1", row.scale);
    host::checkEqual(0, DDInit(window), "DDInit");
    host::checkEqual(0, DDSetGraphicsMode(kWidth, kHeight, row.depth), "DDSetGraphicsMode");
    host::check(desktopMode() == desktop, "the desktop's mode stays", "%s", what);
    const host::ClientArea area = host::clientArea(window);
    host::checkEqual(kWidth * row.expectedScale, area.width, "client width");
    host::checkEqual(kHeight * row.expectedScale, area.height, "client height");

    Palette palette = rampPalette();
    if (row.depth == 8)
        DDSetPalette(palette.entries);
    drawPattern(row.depth);
    host::pumpMessages();
    checkScreen(what, window, row.depth, row.expectedScale, palette);

    if (row.depth == 8) {
        // Palette animation: entries change on screen at the retrace, with no lock.
        for (int i = 0; i < 256; i += 2) {
            palette.entries[i] = PALETTEENTRY{(BYTE)(255 - i), (BYTE)i, 77, 0};
            DDSetColor(i, &palette.entries[i]);
        }
        DDWaitRetrace();
        checkScreen("8-bit after DDSetColor and DDWaitRetrace", window, 8, row.expectedScale, palette);
        PALETTEENTRY read = {};
        DDGetColor(2, &read);
        host::checkEqual(palette.entries[2].peRed, read.peRed, "DDGetColor");
    }
    if (row.depth == 16) {
        coverAndUncover(window);
        checkScreen("16-bit after another window covered it", window, 16, row.expectedScale, palette);
    }
    DDClose();
    host::check(desktopMode() == desktop, "the desktop's mode stays after DDClose", "%s", what);
}

// Scale 0 picks the largest whole scale at which the window fits the work area.
void checkFittingScale(HWND window)
{
    RECT work = {};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    int fits = 1;
    while (kWidth * (fits + 1) <= work.right - work.left && kHeight * (fits + 1) <= work.bottom - work.top)
        ++fits;
    setSwitch("1", "0");
    host::checkEqual(0, DDInit(window), "DDInit");
    host::checkEqual(0, DDSetGraphicsMode(kWidth, kHeight, 8), "DDSetGraphicsMode");
    const host::ClientArea area = host::clientArea(window);
    host::checkEqual(kWidth * fits, area.width, "client width at the fitting scale");
    host::checkEqual(kHeight * fits, area.height, "client height at the fitting scale");
    RECT outer = {};
    GetWindowRect(window, &outer);
    host::check(outer.left >= work.left && outer.right <= work.right && outer.top >= work.top &&
                    outer.bottom <= work.bottom,
                "window inside the work area", "%ld,%ld-%ld,%ld in %ld,%ld-%ld,%ld", outer.left, outer.top,
                outer.right, outer.bottom, work.left, work.top, work.right, work.bottom);
    DDClose();
}

// Without the switch the host gets the exclusive full-screen mode it asks for.
void checkFullScreenWithoutSwitch(HWND window)
{
    setSwitch("0", "2");
    host::checkEqual(0, DDInit(window), "DDInit full screen");
    host::checkEqual(0, DDSetGraphicsMode(640, 480, 8), "DDSetGraphicsMode full screen");
    const Mode mode = desktopMode();
    host::check(mode.width == 640 && mode.height == 480, "full screen sets the mode", "%lux%lu", mode.width,
                mode.height);
    DDClose();
}

struct MouseFreedom {
    bool cursorShown;
    bool cursorUnclipped;
};

MouseFreedom mouseFreedom()
{
    CURSORINFO cursor = {};
    cursor.cbSize = sizeof cursor;
    GetCursorInfo(&cursor);
    RECT clip = {};
    GetClipCursor(&clip);
    const Mode desktop = desktopMode();
    return MouseFreedom{(cursor.flags & CURSOR_SHOWING) != 0,
                        clip.left <= 0 && clip.top <= 0 && clip.right >= (LONG)desktop.width &&
                            clip.bottom >= (LONG)desktop.height};
}

void writeBesideKeypoll(const char *text)
{
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(GetModuleHandleA("Keypoll.dll"), path, sizeof path);
    char *slash = strrchr(path, '\\');
    if (length == 0 || length >= sizeof path || !slash || (size_t)(slash - path) + 13 >= sizeof path)
        return;
    strcpy(slash + 1, "Keypoll.ini");
    if (!text) {
        DeleteFileA(path);
        return;
    }
    FILE *file = fopen(path, "wb");
    if (file) {
        fputs(text, file);
        fclose(file);
    }
}

void checkMouse(HWND window)
{
    const struct {
        const char *what;
        const char *file;
        bool free;
    } rows[] = {{"exclusive mouse by default", NULL, false},
                {"Keypoll.ini exclusive=0", "[mouse]\r\nexclusive=0\r\n", true}};
    for (const auto &row : rows) {
        writeBesideKeypoll(row.file);
        host::checkEqual(0, DI_Init(window), "DI_Init");
        writeBesideKeypoll(NULL);
        DI_GetMouseButtons();
        host::pumpMessages();
        const MouseFreedom freedom = mouseFreedom();
        host::check(freedom.cursorShown == row.free, row.what, "cursor shown: %d", freedom.cursorShown);
        // The 32-bit Wine 8 hides the cursor of an exclusive mouse but reports no clip rectangle
        // (measured; the 64-bit one reports the window's): a free mouse is one neither hides nor clips.
        if (row.free)
            host::check(freedom.cursorUnclipped, row.what, "cursor clipped to the window");
        DI_Release();
    }
}

} // namespace

int main()
{
    HWND window = host::createHostWindow("Pixwell windowed acceptance");
    const Mode desktop = desktopMode();
    printf("desktop %lux%lux%lu\n", desktop.width, desktop.height, desktop.bits);
    for (const Case &row : kCases)
        checkWindowedDepth(window, row, desktop);
    checkFittingScale(window);
    checkMouse(window);
    checkFullScreenWithoutSwitch(window);
    DestroyWindow(window);
    return host::summary();
}
