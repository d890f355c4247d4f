// Found by tests/fuzz/transfer_fuzz: a partly visible block whose size in bytes is beyond
// any object made the copies' source offset overflow 64 bits ((top - y) times the row
// length), undefined behaviour that then read from a wild address. No host can hold such
// a block, so the copies refuse it and write nothing.
#include "tests/unit/display/display_fixture.h"

#include <limits.h>

namespace {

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

class OversizedBlockTest : public DisplayTest, public ::testing::WithParamInterface<Oversized> {};

TEST_P(OversizedBlockTest, BothCopiesWriteNothingAndReadNothing)
{
    const Oversized &block = GetParam();
    openMode(24, 10, block.depth);
    ASSERT_EQ(DDLockSurface(), 0);
    // Any read of the source shows: there is none to read.
    std::vector<BYTE> source(0);
    for (auto copy : {DDCopyToSurface, DDCopyToSurfaceMMX}) {
        doubles::fillPrimarySurface(kFill);
        copy(block.x, block.y, source.data(), block.width, block.height);
        const doubles::SurfaceMemory memory = doubles::primarySurfaceMemory();
        for (DWORD row = 0; row < memory.height; ++row)
            for (DWORD i = 0; i < memory.width; ++i)
                ASSERT_EQ(memory.firstRow[(ptrdiff_t)row * memory.pitch + i], kFill)
                    << "row " << row << " byte " << i << " written by a copy at depth " << block.depth;
    }
}

INSTANTIATE_TEST_SUITE_P(Blocks, OversizedBlockTest, ::testing::ValuesIn(kBlocks),
                         [](const ::testing::TestParamInfo<Oversized> &info) {
                             return "Row" + std::to_string(info.index) + "Depth" + std::to_string(info.param.depth);
                         });

} // namespace
