// Pixwell against the platform's real DirectDraw: modes at 8, 16 and 32 bits, both
// copies checked through the surface pointer and on the screen, and the error box.
#include "host_check.h"

#include <pixwell.h>

#include <vector>

namespace {

const int kWidth = 640;
const int kHeight = 480;

enum Colour { kBlack, kRed, kGreen, kBlue, kColourCount };
const BYTE kRgb[kColourCount][3] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

struct Placed {
    const char *what;
    int x, y, width, height;
    Colour colour;
    bool mmx;
};

// Solid blocks for the screenshot; the last one hangs over the bottom-right corner.
const Placed kBlocks[] = {
    {"plain copy", 16, 16, 64, 48, kRed, false},
    {"MMX copy", 120, 16, 64, 48, kGreen, true},
    {"clipped MMX copy", 600, 440, 64, 64, kBlue, true},
    {"clipped plain copy", -30, 400, 64, 48, kGreen, false},
};

DWORD lowestBit(DWORD mask)
{
    DWORD shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

DWORD scaleToMask(BYTE value, DWORD mask)
{
    DWORD shifted = mask >> lowestBit(mask);
    return ((value * shifted + 127) / 255) << lowestBit(mask);
}

// The colour as the surface's pixel format stores it (palette index in 8-bit modes).
DWORD encode(Colour colour, const DDPIXELFORMAT &format)
{
    if (format.dwRGBBitCount == 8)
        return (DWORD)colour;
    return scaleToMask(kRgb[colour][0], format.dwRBitMask) | scaleToMask(kRgb[colour][1], format.dwGBitMask) |
           scaleToMask(kRgb[colour][2], format.dwBBitMask);
}

std::vector<BYTE> solidBlock(int width, int height, int bytesPerPixel, DWORD pixel)
{
    std::vector<BYTE> block((size_t)width * height * bytesPerPixel);
    for (size_t i = 0; i < block.size(); i += bytesPerPixel)
        memcpy(&block[i], &pixel, bytesPerPixel);
    return block;
}

void installTestPalette()
{
    PALETTEENTRY table[256] = {};
    for (int i = 0; i < kColourCount; ++i)
        table[i] = PALETTEENTRY{kRgb[i][0], kRgb[i][1], kRgb[i][2], 0};
    DDSetPalette(table);
}

void clearSurface(int bytesPerPixel)
{
    BYTE *row = (BYTE *)DDGetSurfacePointer();
    for (int y = 0; y < kHeight; ++y, row += DDGetSurfacePitch())
        memset(row, 0, (size_t)kWidth * bytesPerPixel);
}

// Both copies must land the same odd-sized pattern byte for byte.
void checkPatternCopies(int depth, int bytesPerPixel)
{
    const int width = 37, height = 5;
    std::vector<BYTE> pattern((size_t)width * height * bytesPerPixel);
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = (BYTE)(i * 7 + 3);
    const int positions[2][2] = {{300, 200}, {300, 300}};
    DDCopyToSurface(positions[0][0], positions[0][1], pattern.data(), width, height);
    DDCopyToSurfaceMMX(positions[1][0], positions[1][1], pattern.data(), width, height);
    for (int which = 0; which < 2; ++which) {
        for (int row = 0; row < height; ++row) {
            const BYTE *surface = (const BYTE *)DDGetSurfacePointer() +
                                  (positions[which][1] + row) * DDGetSurfacePitch() +
                                  positions[which][0] * bytesPerPixel;
            const BYTE *source = &pattern[(size_t)row * width * bytesPerPixel];
            bool same = memcmp(surface, source, (size_t)width * bytesPerPixel) == 0;
            host::check(same, which ? "MMX copy bytes" : "plain copy bytes", "depth %d row %d differs", depth, row);
        }
    }
}

void checkScreen(int depth)
{
    std::vector<BYTE> shot = host::takeScreenshot("screenshot");
    if (shot.empty())
        return;
    for (const Placed &block : kBlocks) {
        // The centre of the block's visible part.
        int left = block.x < 0 ? 0 : block.x, top = block.y < 0 ? 0 : block.y;
        int right = block.x + block.width > kWidth ? kWidth : block.x + block.width;
        int bottom = block.y + block.height > kHeight ? kHeight : block.y + block.height;
        int x = (left + right) / 2, y = (top + bottom) / 2;
        const BYTE *pixel = &shot[((size_t)y * kWidth + x) * 3];
        bool close = true;
        for (int c = 0; c < 3; ++c)
            close = close && abs(pixel[c] - kRgb[block.colour][c]) <= 8;
        host::check(close, block.what, "depth %d: screen at (%d,%d) is %d,%d,%d, expected %d,%d,%d", depth, x, y,
                    pixel[0], pixel[1], pixel[2], kRgb[block.colour][0], kRgb[block.colour][1],
                    kRgb[block.colour][2]);
    }
    const BYTE *background = &shot[((size_t)240 * kWidth + 500) * 3];
    host::check(background[0] == 0 && background[1] == 0 && background[2] == 0, "background", "depth %d", depth);
}

void checkMode(int depth)
{
    int bytesPerPixel = (depth + 1) / 8;
    if (DDSetGraphicsMode(kWidth, kHeight, depth) != 0) {
        host::check(false, "DDSetGraphicsMode", "depth %d failed", depth);
        return;
    }
    if (depth == 8)
        installTestPalette();
    DDPIXELFORMAT format = *DDPixelFormatInfo();
    host::checkEqual(depth, format.dwRGBBitCount, "pixel format bit count");

    host::checkEqual(0, DDLockSurface(), "DDLockSurface");
    host::check(DDGetSurfacePitch() >= kWidth * bytesPerPixel, "pitch", "%d at depth %d", DDGetSurfacePitch(), depth);
    clearSurface(bytesPerPixel);
    for (const Placed &block : kBlocks) {
        std::vector<BYTE> pixels = solidBlock(block.width, block.height, bytesPerPixel, encode(block.colour, format));
        (block.mmx ? DDCopyToSurfaceMMX : DDCopyToSurface)(block.x, block.y, pixels.data(), block.width, block.height);
    }
    checkPatternCopies(depth, bytesPerPixel);
    DDUnlockSurface();

    // The pattern rows are not part of the screenshot check; clear them first.
    host::checkEqual(0, DDLockSurface(), "DDLockSurface again");
    for (int row = 200; row < 310; ++row)
        memset((BYTE *)DDGetSurfacePointer() + row * DDGetSurfacePitch() + 300 * bytesPerPixel, 0,
               37 * bytesPerPixel);
    DDUnlockSurface();
    DDWaitRetrace();
    checkScreen(depth);
}

struct ErrorBoxWatch {
    char text[256];
    bool ownerless;
    bool seen;
};

// Plays the user: finds the box captioned "Error", reads it and presses OK.
DWORD WINAPI dismissErrorBox(LPVOID parameter)
{
    ErrorBoxWatch *watch = (ErrorBoxWatch *)parameter;
    for (int tries = 0; tries < 1000; ++tries) {
        HWND box = FindWindowA("#32770", "Error");
        if (box) {
            GetDlgItemTextA(box, 0xFFFF, watch->text, sizeof watch->text);
            watch->ownerless = GetWindow(box, GW_OWNER) == NULL;
            watch->seen = true;
            PostMessageA(box, WM_COMMAND, IDOK, 0);
            return 0;
        }
        Sleep(20);
    }
    return 1;
}

void checkImpossibleModeShowsTheBox()
{
    ErrorBoxWatch watch = {};
    HANDLE thread = CreateThread(NULL, 0, dismissErrorBox, &watch, 0, NULL);
    int result = DDSetGraphicsMode(12345, 7, 8);
    WaitForSingleObject(thread, 30000);
    CloseHandle(thread);
    host::checkEqual(1, result, "impossible mode result");
    host::check(watch.seen, "error box shown");
    host::check(strcmp(watch.text, "Couldn't set display mode") == 0, "error box text", "got \"%s\"", watch.text);
    host::check(watch.ownerless, "error box has no owner");
}

} // namespace

int main()
{
    HWND window = host::createHostWindow("Pixwell acceptance");
    host::checkEqual(0, DDInit(window), "DDInit");
    for (int depth : {8, 16, 32})
        checkMode(depth);
    checkImpossibleModeShowsTheBox();
    DDClose();
    DestroyWindow(window);
    return host::summary();
}
