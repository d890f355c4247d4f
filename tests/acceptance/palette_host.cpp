// The palette against the platform's DirectDraw: every entry read back, entries 0 and
// 255 changed on a shown frame, and the palette installed again after a new mode.
#include "host_check.h"

#include <pixwell.h>

#include <vector>

namespace {

const int kWidth = 640;
const int kHeight = 480;

struct Palette {
    PALETTEENTRY entries[256];
};

// With a seed from 0 to 255, i ^ seed gives each entry a red of its own, so reading the wrong
// index shows up as a mismatch. Seed 0x5A makes entry 0 (90, 255, 90) and entry 255 (165, 0, 83).
Palette rampPalette(int seed)
{
    Palette palette;
    for (int i = 0; i < 256; ++i)
        palette.entries[i] = PALETTEENTRY{(BYTE)(i ^ seed), (BYTE)(255 - i), (BYTE)((i * 7 + seed) & 0xFF), 0};
    return palette;
}

// peFlags is left out, so only the three colour channels decide.
bool sameColour(const PALETTEENTRY &a, const PALETTEENTRY &b)
{
    return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
}

// Left half index 0, right half index 255.
void drawHalves()
{
    host::checkEqual(0, DDLockSurface(), "DDLockSurface");
    BYTE *row = (BYTE *)DDGetSurfacePointer();
    // Rows are stepped by the surface's pitch, which may be larger than the 640 bytes of pixels in
    // a row.
    for (int y = 0; y < kHeight; ++y, row += DDGetSurfacePitch()) {
        memset(row, 0, kWidth / 2);
        memset(row + kWidth / 2, 255, kWidth / 2);
    }
    DDUnlockSurface();
}

// The screen's left and right halves must show these two colours.
void checkScreen(const char *what, const PALETTEENTRY &left, const PALETTEENTRY &right)
{
    std::vector<BYTE> shot = host::takeScreenshot(what);
    if (shot.empty())
        return;
    const struct {
        int x;
        const PALETTEENTRY *colour;
    } samples[] = {{kWidth / 4, &left}, {kWidth * 3 / 4, &right}};
    for (const auto &sample : samples) {
        // The shot is indexed as rows of kWidth pixels, three bytes each, red first. The left
        // sample, x 160 in row 240, starts at (240 * 640 + 160) * 3 = 461280.
        const BYTE *pixel = &shot[((size_t)(kHeight / 2) * kWidth + sample.x) * 3];
        bool close = abs(pixel[0] - sample.colour->peRed) <= 4 && abs(pixel[1] - sample.colour->peGreen) <= 4 &&
                     abs(pixel[2] - sample.colour->peBlue) <= 4;
        host::check(close, what, "at x %d: expected %d,%d,%d, got %d,%d,%d", sample.x, sample.colour->peRed,
                    sample.colour->peGreen, sample.colour->peBlue, pixel[0], pixel[1], pixel[2]);
    }
}

void checkEveryEntry(const Palette &palette)
{
    int mismatches = 0;
    for (int index = 0; index < 256; ++index) {
        // Refilled for each index, so an entry that DDGetColor leaves unwritten is not compared
        // with the colour read before it.
        PALETTEENTRY entry = {1, 2, 3, 4};
        DDGetColor(index, &entry);
        mismatches += !sameColour(entry, palette.entries[index]);
    }
    host::checkEqual(0, mismatches, "entries that DDGetColor reads differently from the table");
}

} // namespace

int main()
{
    HWND window = host::createHostWindow("Pixwell palette acceptance");
    host::checkEqual(0, DDInit(window), "DDInit");
    host::checkEqual(0, DDSetGraphicsMode(kWidth, kHeight, 8), "DDSetGraphicsMode");

    Palette first = rampPalette(0x5A);
    DDSetPalette(first.entries);
    checkEveryEntry(first);
    drawHalves();
    checkScreen("the installed palette", first.entries[0], first.entries[255]);

    const PALETTEENTRY newFirst = {10, 200, 30, 0}, newLast = {250, 20, 200, 0};
    // Nothing is redrawn after this: the pixels still hold indices 0 and 255, so only the palette
    // change can alter what checkScreen sees.
    DDSetColor(0, &newFirst);
    DDSetColor(255, &newLast);
    PALETTEENTRY read = {};
    DDGetColor(0, &read);
    host::check(sameColour(read, newFirst), "DDGetColor(0) after DDSetColor");
    DDGetColor(255, &read);
    host::check(sameColour(read, newLast), "DDGetColor(255) after DDSetColor");
    checkScreen("entries 0 and 255 changed", newFirst, newLast);

    host::checkEqual(0, DDSetGraphicsMode(kWidth, kHeight, 8), "DDSetGraphicsMode again");
    // Another seed, so colours left from the first palette or from DDSetColor fail: entry 0 is now
    // (195, 255, 195).
    Palette second = rampPalette(0xC3);
    DDSetPalette(second.entries);
    checkEveryEntry(second);
    drawHalves();
    checkScreen("the palette installed after the new mode", second.entries[0], second.entries[255]);

    DDClose();
    DestroyWindow(window);
    return host::summary();
}
