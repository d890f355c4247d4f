// The SSE2 row blend against the per-pixel sum, bit for bit: every weight, every width of
// tail, and pixels whose top byte is set (a 32-bit frame's), which a blend drops.
#include "display/windowed/blend.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(BlendTest, Sse2RowsEqualThePixelSumAtEveryWeightAndWidth)
{
    uint32_t seed = 4242;
    const int kWidest = 11;  // two groups of four and every tail
    std::vector<DWORD> first(kWidest), second(kWidest);
    for (int width = 0; width <= kWidest; ++width)
        for (int weight = 0; weight <= kWeightOne; ++weight) {
            for (int x = 0; x < width; ++x) {
                first[x] = seed = seed * 1103515245u + 12345u;
                second[x] = seed = seed * 1103515245u + 12345u;
            }
            // The channels' ends, where a sum could carry.
            if (width > 0) {
                first[0] = 0xFFFFFFFF;
                second[0] = weight % 2 ? 0xFFFFFFFF : 0;
            }
            std::vector<DWORD> row(width + 1, 0xDEADBEEF);
            blendRows(first.data(), second.data(), weight, row.data(), width, true);
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(row[x], blendPixels(first[x], second[x], weight))
                    << "pixel " << x << " of " << width << " at weight " << weight;
            ASSERT_EQ(row[width], 0xDEADBEEFu) << "past a row of " << width;
        }
}

// The sum itself at the ends of a channel and in between; the top byte never survives.
struct BlendRow {
    DWORD first, second;
    int weight;
    DWORD blended;
};

const BlendRow kBlendRows[] = {
    {0x00FFFFFF, 0x00000000, 128, 0x007F7F7F}, {0xFF102030, 0xFF102030, 0, 0x00102030},
    {0x00000000, 0x00FFFFFF, 256, 0x00FFFFFF}, {0x00FFFFFF, 0x00FFFFFF, 200, 0x00FFFFFF},
    {0x00FF0000, 0x000000FF, 64, 0x00BF003F},
};

TEST(BlendTest, KnownPairsGiveKnownPixelsBothWays)
{
    for (const BlendRow &r : kBlendRows)
        for (bool sse2 : {true, false}) {
            DWORD firsts[5] = {r.first, r.first, r.first, r.first, r.first};
            DWORD seconds[5] = {r.second, r.second, r.second, r.second, r.second};
            DWORD row[5];
            blendRows(firsts, seconds, r.weight, row, 5, sse2);
            for (DWORD pixel : row)
                EXPECT_EQ(pixel, r.blended) << std::hex << r.first << " and " << r.second << " at " << std::dec
                                            << r.weight << (sse2 ? " with SSE2" : "");
        }
}

} // namespace
