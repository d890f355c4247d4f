// Conversion and scaling against the per-pixel rules: every depth, scales 1 to 5, odd sizes,
// rows padded on both sides, bands of any height, and nothing written past the rows of the target.
#include "display/windowed/convert.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const DWORD kTargetGuard = 0xDEADBEEF;
const int kTargetPadding = 3;  // pixels past each target row

PALETTEENTRY scrambledPalette[256];

struct Size {
    int width, height;
};

// The frame in bands of one, two and then three rows: a band starts where the one before
// ended, as the presentation draws them.
void convertInBands(const Frame &frame, const ColourTables &tables, int scale, DWORD *target, LONG targetPitch)
{
    for (int first = 0, rows = 1; first < frame.height; first += rows, rows = rows % 3 + 1) {
        const int count = frame.height - first < rows ? frame.height - first : rows;
        convertFrameRows(frame, tables, scale, first, count,
                         (DWORD *)((BYTE *)target + (size_t)first * scale * targetPitch), targetPitch);
    }
}

TEST(ConvertTest, EveryPixelBecomesAScaledSquareOfItsReferenceColour)
{
    for (int i = 0; i < 256; ++i)
        scrambledPalette[i] = PALETTEENTRY{(BYTE)(i * 37), (BYTE)(i * 91 + 5), (BYTE)(255 - i), 0};
    const Size sizes[] = {{1, 1}, {3, 2}, {7, 5}, {13, 11}, {33, 3}};
    uint32_t seed = 12345;
    for (int depth : {8, 15, 16, 24, 32})
        for (int scale = 1; scale <= 5; ++scale)
            for (const Size &size : sizes) {
                SCOPED_TRACE(::testing::Message() << depth << "-bit " << size.width << "x" << size.height << " at x"
                                                  << scale);
                const int bytesPerPixel = (depth + 1) / 8;
                const LONG pitch = size.width * bytesPerPixel + 5;  // rows padded with noise
                std::vector<BYTE> pixels((size_t)pitch * size.height);
                for (BYTE &byte : pixels)
                    byte = (BYTE)((seed = seed * 1103515245u + 12345u) >> 16);
                std::vector<DWORD> convertedRow(size.width);
                Frame frame = {pixels.data(), convertedRow.data(), size.width, size.height, depth, bytesPerPixel,
                               pitch};

                ColourTables tables;
                buildColourTables(depth, scrambledPalette, &tables);
                const int targetWidth = size.width * scale + kTargetPadding;
                std::vector<DWORD> target((size_t)targetWidth * size.height * scale + kTargetPadding, kTargetGuard);
                convertInBands(frame, tables, scale, target.data(), targetWidth * (LONG)sizeof(DWORD));

                int wrong = 0;
                for (int y = 0; y < size.height * scale; ++y)
                    for (int x = 0; x < targetWidth; ++x) {
                        // A 32-bit DIB leaves the top byte unused: it may carry the frame's.
                        const bool inside = x < size.width * scale;
                        const DWORD got = target[(size_t)y * targetWidth + x] & (inside ? 0xFFFFFFu : ~0u);
                        const size_t at = (size_t)(y / scale) * pitch + (size_t)(x / scale) * bytesPerPixel;
                        const DWORD want = inside ? referenceColour(depth, &pixels[at], scrambledPalette) : kTargetGuard;
                        if (got != want && ++wrong <= 3)
                            ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << got << " for " << want;
                    }
                for (int i = 0; i < kTargetPadding; ++i)
                    EXPECT_EQ(target[target.size() - 1 - i], kTargetGuard);
            }
}

// Channels widen by repeating their top bits: the ends of each range are black and full.
struct ColourRow {
    int depth;
    DWORD pixel;
    DWORD colour;
};

const ColourRow kColourRows[] = {
    {15, 0x7FFF, 0xFFFFFF}, {15, 0x7C00, 0xFF0000}, {15, 0x03E0, 0x00FF00}, {15, 0x001F, 0x0000FF},
    {15, 0x0421, 0x080808}, {15, 0x8000, 0x000000}, {16, 0xFFFF, 0xFFFFFF}, {16, 0xF800, 0xFF0000},
    {16, 0x07E0, 0x00FF00}, {16, 0x001F, 0x0000FF}, {16, 0x0841, 0x080808}, {16, 0x8410, 0x848284},
    {24, 0x123456, 0x123456}, {32, 0xFF654321, 0x654321},
};

TEST(ConvertTest, KnownPixelsGiveKnownColours)
{
    for (const ColourRow &row : kColourRows) {
        const BYTE bytes[4] = {(BYTE)row.pixel, (BYTE)(row.pixel >> 8), (BYTE)(row.pixel >> 16),
                               (BYTE)(row.pixel >> 24)};
        EXPECT_EQ(referenceColour(row.depth, bytes, nullptr), row.colour)
            << row.depth << "-bit " << std::hex << row.pixel;
    }
}

TEST(ConvertTest, ByteTablesAgreeWithTheRulesForEverySixteenBitValue)
{
    for (int depth : {15, 16}) {
        ColourTables tables;
        buildColourTables(depth, nullptr, &tables);
        int wrong = 0;
        for (DWORD value = 0; value < 0x10000; ++value) {
            const BYTE bytes[4] = {(BYTE)value, (BYTE)(value >> 8), 0, 0};
            wrong += (tables.low[bytes[0]] | tables.high[bytes[1]]) != referenceColour(depth, bytes, nullptr);
        }
        EXPECT_EQ(wrong, 0) << depth << "-bit";
    }
}

} // namespace
