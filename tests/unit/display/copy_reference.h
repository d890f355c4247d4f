// What a copy must leave in a mode of modeWidth x modeHeight pixels: every pixel of the block
// that lies inside the mode, and `untouched` everywhere else, rows packed top first. It walks
// the mode rather than the block, so blocks of any size stay cheap.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <vector>

inline std::vector<BYTE> referenceCopy(int modeWidth, int modeHeight, int x, int y, const std::vector<BYTE> &source,
                                       int width, int height, int bytesPerPixel, BYTE untouched)
{
    std::vector<BYTE> rows((size_t)modeWidth * bytesPerPixel * modeHeight, untouched);
    for (int64_t sy = 0; sy < modeHeight; ++sy)
        for (int64_t sx = 0; sx < modeWidth; ++sx) {
            const int64_t column = sx - x, row = sy - y;
            if (column < 0 || row < 0 || column >= width || row >= height)
                continue;
            for (int b = 0; b < bytesPerPixel; ++b)
                rows[(size_t)(sy * modeWidth + sx) * bytesPerPixel + b] =
                    source.at((size_t)((row * width + column) * bytesPerPixel + b));
        }
    return rows;
}
