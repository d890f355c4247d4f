// Found by tests/fuzz/transfer_fuzz: a partly visible block whose size in bytes is beyond
// any object made the copies' source offset overflow 64 bits ((top - y) times the row
// length), undefined behaviour that then read from a wild address. No host can hold such
// a block, so the copies refuse it and write nothing, full screen, windowed and borderless.
#include "display_backends.h"

#include "settings_double.h"

#include <gtest/gtest.h>
#include <pixwell.h>

#include <limits.h>
#include <string.h>

#include <tuple>

using reliability::DisplayBackendChoice;

namespace {

const HWND kWindow = reinterpret_cast<HWND>(0x1234);
const int kModeWidth = 24, kModeHeight = 10;
const RECT kMonitor = {0, 0, 100, 60};

struct Oversized {
    int depth;
    int x, y, width, height;
};

// Each is partly visible in the 24x10 mode; their bytes exceed PTRDIFF_MAX.
const Oversized kBlocks[] = {
    {32, 0, INT_MIN + 20, INT_MAX, INT_MAX},     // the offset to row 0 overflows
    {24, -100, -2147483000, INT_MAX, INT_MAX},   // the same at 3 bytes a pixel
    {32, -3, -3, INT_MAX, INT_MAX},              // the offset fits; the block does not
    {24, INT_MIN + 5, -1, INT_MAX, INT_MAX},     // reaching in from the far left
};

const BYTE kFill = 0x3C;

typedef std::tuple<DisplayBackendChoice, Oversized> Case;

class OversizedBlockTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        reliability::loadDisplayLibrary();
        doubles::settingsScript().environment["PIXWELL_WINDOWED"] = std::get<0>(GetParam()).windowed;
        // Borderless draws the whole monitor; a small one keeps that cheap.
        doubles::windowScript().monitor = doubles::windowScript().workArea = kMonitor;
    }

    void TearDown() override
    {
        DDClose();
        EXPECT_TRUE(reliability::nothingHeld());
        EXPECT_TRUE(reliability::nothingWrittenOutsideThePicture());
    }

    // The picture as the host reaches it through the exports of a locked mode.
    static void fillPicture(int bytesPerPixel)
    {
        BYTE *first = (BYTE *)DDGetSurfacePointer();
        for (int row = 0; row < kModeHeight; ++row)
            memset(first + (ptrdiff_t)row * DDGetSurfacePitch(), kFill, (size_t)kModeWidth * bytesPerPixel);
    }
};

TEST_P(OversizedBlockTest, BothCopiesWriteNothingAndReadNothing)
{
    const Oversized &block = std::get<1>(GetParam());
    ASSERT_EQ(DDInit(kWindow), 0);
    ASSERT_EQ(DDSetGraphicsMode(kModeWidth, kModeHeight, block.depth), 0);
    ASSERT_EQ(DDLockSurface(), 0);
    const int bytesPerPixel = (block.depth + 1) / 8;
    // Any read of the source shows: there is none to read.
    std::vector<BYTE> source(0);
    for (auto copy : {DDCopyToSurface, DDCopyToSurfaceMMX}) {
        fillPicture(bytesPerPixel);
        copy(block.x, block.y, source.data(), block.width, block.height);
        const BYTE *first = (const BYTE *)DDGetSurfacePointer();
        for (int row = 0; row < kModeHeight; ++row)
            for (int i = 0; i < kModeWidth * bytesPerPixel; ++i)
                ASSERT_EQ(first[(ptrdiff_t)row * DDGetSurfacePitch() + i], kFill)
                    << "row " << row << " byte " << i << " written by a copy at depth " << block.depth;
    }
}

INSTANTIATE_TEST_SUITE_P(Blocks, OversizedBlockTest,
                         ::testing::Combine(::testing::ValuesIn(reliability::kDisplayBackends),
                                            ::testing::ValuesIn(kBlocks)),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             return std::string(std::get<0>(info.param).name) + "Row" +
                                    std::to_string(info.index % (sizeof kBlocks / sizeof kBlocks[0])) + "Depth" +
                                    std::to_string(std::get<1>(info.param).depth);
                         });

} // namespace
