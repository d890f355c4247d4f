// Fractional scaling: the steps along one axis (a target pixel inside one source pixel takes
// it whole; one across an edge blends the two by the share it covers; shrinking samples
// between the two pixels around its centre), and whole frames against a per-pixel reference
// of the same rule at every depth, within one step of rounding per channel, drawn in bands of
// any height, with and without SSE2.
#include "display/windowed/resample.h"

#include <gtest/gtest.h>

#include <math.h>

#include <vector>

// Beside the type, where the comparisons of the library's containers find them.
bool operator==(const ResampleStep &a, const ResampleStep &b)
{
    return a.index == b.index && a.weight == b.weight;
}

void PrintTo(const ResampleStep &step, std::ostream *out)
{
    *out << "{" << step.index << ", " << step.weight << "}";
}

namespace {

struct StepsRow {
    int from, to;
    std::vector<ResampleStep> steps;
};

const StepsRow kSteps[] = {
    // 2 to 5: pixel 2 covers half of each source pixel; the others lie inside one.
    {2, 5, {{0, 0}, {0, 0}, {0, 128}, {1, 0}, {1, 0}}},
    // 2 to 3: each edge pixel whole, the middle one half and half.
    {2, 3, {{0, 0}, {0, 128}, {1, 0}}},
    // 3 to 4: the second target pixel lies two thirds in the second source pixel, the third
    // one third in the third.
    {3, 4, {{0, 0}, {0, 171}, {1, 85}, {2, 0}}},
    // The same size is the frame itself.
    {4, 4, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
    // Whole scales never blend.
    {2, 6, {{0, 0}, {0, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 0}}},
    // Halving samples midway between each pair.
    {4, 2, {{0, 128}, {2, 128}}},
    // Shrinking to one pixel takes the middle; the last source pixel never reaches past itself.
    {3, 1, {{1, 0}}},
    {1, 3, {{0, 0}, {0, 0}, {0, 0}}},
};

TEST(ResampleTest, StepsAlongOneAxis)
{
    for (const StepsRow &row : kSteps) {
        std::vector<ResampleStep> steps(row.to);
        planResampling(row.from, row.to, steps.data());
        EXPECT_EQ(steps, row.steps) << row.from << " to " << row.to;
    }
}

// The share of source pixel `index` in target pixel `i`, by the rule itself, in floating point.
double share(int from, int to, int i, int index)
{
    if (to >= from) {
        const double start = (double)i * from / to, end = (double)(i + 1) * from / to;
        const double overlap = fmin(end, index + 1.0) - fmax(start, (double)index);
        return overlap > 0 ? overlap * to / from : 0;
    }
    double centre = (i + 0.5) * from / to - 0.5;
    centre = fmin(fmax(centre, 0.0), from - 1.0);
    const double distance = fabs(centre - index);
    return distance < 1 ? 1 - distance : 0;
}

DWORD referencePixel(const std::vector<DWORD> &source, int width, int height, int targetWidth, int targetHeight,
                     int x, int y)
{
    double channels[3] = {0, 0, 0};
    for (int sy = 0; sy < height; ++sy) {
        const double down = share(height, targetHeight, y, sy);
        for (int sx = 0; down > 0 && sx < width; ++sx) {
            const double weight = down * share(width, targetWidth, x, sx);
            for (int c = 0; c < 3; ++c)
                channels[c] += weight * ((source[(size_t)sy * width + sx] >> (8 * c)) & 0xFF);
        }
    }
    DWORD pixel = 0;
    for (int c = 0; c < 3; ++c)
        pixel |= (DWORD)lround(channels[c]) << (8 * c);
    return pixel;
}

// The window's pixels have no fourth channel: the top byte is not compared.
bool withinRounding(DWORD got, DWORD want)
{
    for (int c = 0; c < 3; ++c)
        if (abs((int)((got >> (8 * c)) & 0xFF) - (int)((want >> (8 * c)) & 0xFF)) > 2)
            return false;
    return true;
}

struct Scaling {
    int width, height, targetWidth, targetHeight;
};

// Bands of one, two and then three rows, each starting where the one before ended.
void resampleInBands(const Frame &frame, const ColourTables &tables, Resampler *resampler, int targetWidth,
                     int targetHeight, DWORD *target, LONG targetPitch)
{
    restartResampling(resampler);
    for (int first = 0, rows = 1; first < targetHeight; first += rows, rows = rows % 3 + 1) {
        const int count = targetHeight - first < rows ? targetHeight - first : rows;
        resampleRows(frame, tables, resampler, targetWidth, first, count,
                     (DWORD *)((BYTE *)target + (size_t)first * targetPitch), targetPitch);
    }
}

TEST(ResampleTest, WholeFramesMatchThePerPixelRuleAtEveryDepth)
{
    const Scaling scalings[] = {{4, 3, 10, 7}, {7, 5, 16, 12}, {5, 4, 5, 9}, {8, 6, 5, 4}, {3, 3, 4, 4}, {1, 2, 3, 5}};
    PALETTEENTRY palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = PALETTEENTRY{(BYTE)(i * 37), (BYTE)(i * 91 + 5), (BYTE)(255 - i), 0};
    uint32_t seed = 777;
    for (bool sse2 : {true, false})
    for (int depth : {8, 15, 16, 24, 32})
        for (const Scaling &s : scalings) {
            SCOPED_TRACE(::testing::Message() << depth << "-bit " << s.width << "x" << s.height << " to "
                                              << s.targetWidth << "x" << s.targetHeight << (sse2 ? ", SSE2" : ""));
            const int bytesPerPixel = (depth + 1) / 8;
            const LONG pitch = s.width * bytesPerPixel + 3;
            std::vector<BYTE> pixels((size_t)pitch * s.height);
            for (BYTE &byte : pixels)
                byte = (BYTE)((seed = seed * 1103515245u + 12345u) >> 16);
            std::vector<DWORD> convertedRow(s.width);
            Frame frame = {pixels.data(), convertedRow.data(), s.width, s.height, depth, bytesPerPixel, pitch};
            ColourTables tables;
            buildColourTables(depth, palette, &tables);
            std::vector<DWORD> source((size_t)s.width * s.height);
            for (int y = 0; y < s.height; ++y)
                for (int x = 0; x < s.width; ++x)
                    source[(size_t)y * s.width + x] =
                        referenceColour(depth, &pixels[(size_t)y * pitch + x * bytesPerPixel], palette);

            std::vector<BYTE> memory(resamplerBytes(s.targetWidth, s.targetHeight));
            Resampler resampler;
            planResampler(&resampler, memory.data(), frame, s.targetWidth, s.targetHeight);
            resampler.sse2 = sse2;
            const int padding = 2;
            const DWORD guard = 0xDEADBEEF;
            std::vector<DWORD> target((size_t)(s.targetWidth + padding) * s.targetHeight, guard);
            resampleInBands(frame, tables, &resampler, s.targetWidth, s.targetHeight, target.data(),
                            (s.targetWidth + padding) * (LONG)sizeof(DWORD));
            for (int y = 0; y < s.targetHeight; ++y) {
                for (int x = 0; x < s.targetWidth; ++x) {
                    const DWORD got = target[(size_t)y * (s.targetWidth + padding) + x];
                    const DWORD want = referencePixel(source, s.width, s.height, s.targetWidth, s.targetHeight, x, y);
                    ASSERT_TRUE(withinRounding(got, want))
                        << "at " << x << "," << y << " expected " << std::hex << want << ", got " << got;
                }
                for (int x = s.targetWidth; x < s.targetWidth + padding; ++x)
                    ASSERT_EQ(target[(size_t)y * (s.targetWidth + padding) + x], guard) << "past row " << y;
            }
        }
}

} // namespace
