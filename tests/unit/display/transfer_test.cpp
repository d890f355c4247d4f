// Block copies against a per-pixel reference (clipping on every side, odd widths,
// a pitch wider than the row, rows running backwards) and the two plots on every bound.
#include "copy_reference.h"
#include "display_fixture.h"

#include <limits.h>

namespace {

const int kModeWidth = 24;
const int kModeHeight = 10;
const BYTE kUntouched = 0xEE;

typedef void(WINAPI *CopyExport)(int, int, const void *, int, int);

struct CopyVariant {
    const char *name;
    CopyExport copy;
};
const CopyVariant kCopies[] = {{"DDCopyToSurface", DDCopyToSurface}, {"DDCopyToSurfaceMMX", DDCopyToSurfaceMMX}};

std::vector<BYTE> pattern(size_t bytes)
{
    std::vector<BYTE> data(bytes);
    for (size_t i = 0; i < bytes; ++i)
        data[i] = (BYTE)(i * 13 + 1);
    return data;
}

// The surface rows as bytes, top row first.
std::vector<BYTE> surfaceBytes()
{
    doubles::SurfaceMemory memory = doubles::primarySurfaceMemory();
    std::vector<BYTE> rows;
    for (DWORD row = 0; row < memory.height; ++row) {
        const BYTE *start = memory.firstRow + (ptrdiff_t)row * memory.pitch;
        rows.insert(rows.end(), start, start + memory.width);
    }
    return rows;
}

class TransferTest : public DisplayTest {
protected:
    void openLocked(int depth)
    {
        openMode(kModeWidth, kModeHeight, depth);
        ASSERT_EQ(DDLockSurface(), 0);
        doubles::fillPrimarySurface(kUntouched);
    }
};

struct Block {
    int x, y, width, height;
};

// Blocks inside, across each edge and corner, wholly outside, and degenerate.
const Block kBlocks[] = {
    {0, 0, 1, 1},   {0, 0, 7, 2},     {3, 4, 9, 3},     {17, 0, 7, 10},  {0, 0, 24, 10},  {5, 5, 0, 3},
    {-3, 2, 7, 3},  {20, 2, 9, 3},    {4, -2, 5, 4},    {4, 8, 5, 4},    {-5, -5, 34, 20}, {22, 9, 5, 5},
    {-2, -1, 3, 2}, {-7, 0, 7, 3},    {24, 0, 3, 3},    {0, 10, 3, 3},   {0, -4, 3, 4},   {3, 3, 4, 0},
    {3, 3, 4, -2},  {3, 3, -4, 2},    {INT_MAX, 0, 5, 2}, {0, INT_MAX, 5, 2}, {INT_MIN, INT_MIN, 3, 3},
    {-2, 0, INT_MAX, 1},
};

struct DepthCase {
    int depth;
    int bytesPerPixel;
    bool bottomUp;
    // 0 makes the surface's rows back to back, so full-width blocks are one run of bytes.
    LONG pitchPadding;
};

class CopyReferenceTest : public TransferTest, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(CopyReferenceTest, BothCopiesWriteExactlyTheVisiblePartOfEveryBlock)
{
    const DepthCase &depth = GetParam();
    doubles::directDrawScript().bottomUp = depth.bottomUp;
    doubles::directDrawScript().pitchPadding = depth.pitchPadding;
    openLocked(depth.depth);

    // Large enough for every pixel any of the blocks can show.
    const std::vector<BYTE> source = pattern(64 * 64 * 4);
    for (const Block &block : kBlocks) {
        std::vector<BYTE> expected =
            referenceCopy(kModeWidth, kModeHeight, block.x, block.y, source, block.width, block.height,
                          depth.bytesPerPixel, kUntouched);
        for (const CopyVariant &variant : kCopies) {
            doubles::fillPrimarySurface(kUntouched);
            variant.copy(block.x, block.y, source.data(), block.width, block.height);
            EXPECT_EQ(surfaceBytes(), expected) << variant.name << " block (" << block.x << ", " << block.y << ") "
                                                << block.width << "x" << block.height << " at depth " << depth.depth;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, CopyReferenceTest,
                         ::testing::Values(DepthCase{8, 1, false, 24}, DepthCase{16, 2, false, 24},
                                           DepthCase{24, 3, false, 24}, DepthCase{32, 4, false, 24},
                                           DepthCase{8, 1, true, 24}, DepthCase{32, 4, true, 24},
                                           DepthCase{8, 1, false, 0}, DepthCase{24, 3, false, 0},
                                           DepthCase{16, 2, true, 0}),
                         [](const ::testing::TestParamInfo<DepthCase> &info) {
                             return "Depth" + std::to_string(info.param.depth) +
                                    (info.param.bottomUp ? "NegativePitch" : "") +
                                    (info.param.pitchPadding == 0 ? "RowsBackToBack" : "");
                         });

TEST_F(TransferTest, TwoRowsLandOnePitchApartAndTheGapStaysUntouched)
{
    openLocked(8);
    const BYTE rows[2][5] = {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}};
    for (const CopyVariant &variant : kCopies) {
        doubles::fillPrimarySurface(kUntouched);
        variant.copy(0, 0, rows, 5, 2);
        doubles::SurfaceMemory memory = doubles::primarySurfaceMemory();
        EXPECT_GT(memory.pitch, 5);
        EXPECT_EQ(0, memcmp(memory.firstRow, rows[0], 5)) << variant.name;
        EXPECT_EQ(0, memcmp(memory.firstRow + memory.pitch, rows[1], 5)) << variant.name;
        for (LONG i = 5; i < kModeWidth; ++i)
            EXPECT_EQ(memory.firstRow[i], kUntouched) << variant.name << " byte " << i << " of row 0";
    }
}

TEST_F(TransferTest, ABlockAtXThreeStartsSixBytesIntoASixteenBitRow)
{
    openLocked(16);
    const BYTE pixel[2] = {0x12, 0x34};
    DDCopyToSurface(3, 0, pixel, 1, 1);
    const BYTE *row = doubles::primarySurfaceMemory().firstRow;
    EXPECT_EQ(row[5], kUntouched);
    EXPECT_EQ(row[6], 0x12);
    EXPECT_EQ(row[7], 0x34);
    EXPECT_EQ(row[8], kUntouched);
}

struct PlotCase {
    int x, y;
    bool writes;
};

// A 5x3 buffer: the corners and one past each bound.
const PlotCase kPlots[] = {{0, 0, true},   {4, 2, true},   {4, 0, true},   {0, 2, true},  {-1, 0, false},
                           {5, 0, false},  {0, -1, false}, {0, 3, false},  {INT_MIN, 0, false},
                           {0, INT_MAX, false}};

TEST(PlotTest, SafePlotWritesOnlyInsideTheBuffer)
{
    for (const PlotCase &plot : kPlots) {
        BYTE guarded[3 + 15 + 3];
        memset(guarded, kUntouched, sizeof guarded);
        BYTE *buffer = guarded + 3;
        PutPixel8_safe(buffer, 5, 3, plot.x, plot.y, 0x42);
        for (int i = 0; i < (int)sizeof guarded; ++i) {
            bool target = plot.writes && i - 3 == plot.y * 5 + plot.x;
            EXPECT_EQ(guarded[i], target ? 0x42 : kUntouched) << "plot (" << plot.x << ", " << plot.y << ") byte "
                                                               << i - 3;
        }
    }
}

TEST(PlotTest, PlotStoresTheLowByteAtRowTimesWidthPlusColumn)
{
    BYTE buffer[5 * 3];
    memset(buffer, 0, sizeof buffer);
    PutPixel8(buffer, 5, 3, 4, 2, 0x1FF);
    EXPECT_EQ(buffer[14], 0xFF);
    PutPixel8(buffer, 5, 0, 1, 1, 7);
    EXPECT_EQ(buffer[6], 7) << "the height is not used";
    PutPixel8_safe(buffer, 5, 3, 2, 0, 0x1FF);
    EXPECT_EQ(buffer[2], 0xFF);
}

TEST(PlotTest, UncheckedPlotReachesBeforeTheBufferWithoutOverflow)
{
    BYTE memory[16];
    memset(memory, 0, sizeof memory);
    PutPixel8(memory + 8, 4, 2, -1, 0, 9);
    EXPECT_EQ(memory[7], 9);
    PutPixel8(memory + 8, 4, 2, 1, -2, 5);
    EXPECT_EQ(memory[1], 5);
}

} // namespace
