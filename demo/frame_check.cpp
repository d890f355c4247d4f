/*
 * Checks a raw RGB screenshot against the 8-bit frame and sprite that were drawn. It samples a
 * grid of points, works out which palette index should be visible at each, and compares that
 * entry's colour with the screenshot's three bytes. Distinct matched indices are counted too, and
 * too few of them add one more failure.
 */
#include "frame_check.h"

#include "scene.h"

#include <stdio.h>
#include <stdlib.h>

#include <vector>

namespace {

const int kSampleStep = 16;
const int kTolerance = 8;
// A blank or stuck screen shows fewer distinct colours than the scene has.
const int kFewestColours = 6;

// The sprite hides the frame wherever the two overlap, as it is copied last. With the sprite at
// (600,328), point (616,344) reads sprite[16 * 64 + 16].
BYTE shownIndex(int x, int y, const BYTE *frame, const BYTE *sprite, POINT spriteAt)
{
    int sx = x - spriteAt.x, sy = y - spriteAt.y;
    if (sx >= 0 && sy >= 0 && sx < kSpriteSize && sy < kSpriteSize)
        return sprite[sy * kSpriteSize + sx];
    return frame[y * kScreenWidth + x];
}

} // namespace

int checkShownFrame(const char *screenshotPath, const BYTE *frame, const BYTE *sprite, POINT spriteAt,
                    const PALETTEENTRY *palette, bool report)
{
    std::vector<BYTE> shot((size_t)kScreenWidth * kScreenHeight * 3);
    FILE *file = fopen(screenshotPath, "rb");
    size_t got = file ? fread(shot.data(), 1, shot.size(), file) : 0;
    if (file)
        fclose(file);
    // A file that cannot be opened leaves got at 0, so a missing and a short screenshot both end
    // here, before any pixel is compared.
    if (got != shot.size()) {
        if (report)
            printf("FAIL screenshot: expected %u bytes, got %u\n0 passed, 1 failed\n", (unsigned)shot.size(),
                   (unsigned)got);
        return 1;
    }

    int passed = 0, failed = 0;
    bool seen[256] = {};
    int colours = 0;
    for (int y = kSampleStep / 2; y < kScreenHeight; y += kSampleStep)
        for (int x = kSampleStep / 2; x < kScreenWidth; x += kSampleStep) {
            BYTE index = shownIndex(x, y, frame, sprite, spriteAt);
            const PALETTEENTRY &want = palette[index];
            const BYTE *pixel = &shot[((size_t)y * kScreenWidth + x) * 3];
            bool close = abs(pixel[0] - want.peRed) <= kTolerance && abs(pixel[1] - want.peGreen) <= kTolerance &&
                         abs(pixel[2] - want.peBlue) <= kTolerance;
            // A mismatch is counted before report is looked at, so a silent run returns the same
            // total; only the first 10 are printed.
            if (close) {
                ++passed;
            } else if (++failed <= 10 && report) {
                printf("FAIL pixel (%d,%d): expected %d,%d,%d (index %d), got %d,%d,%d\n", x, y, want.peRed,
                       want.peGreen, want.peBlue, index, pixel[0], pixel[1], pixel[2]);
            }
            if (close && !seen[index]) {
                seen[index] = true;
                ++colours;
            }
        }
    if (colours < kFewestColours) {
        ++failed;
        if (report)
            printf("FAIL colours: expected at least %d distinct colours, got %d\n", kFewestColours, colours);
    }
    if (report)
        printf("%d passed, %d failed\n", passed, failed);
    return failed;
}
