// Where the picture goes in a client area: the largest whole scale, centred, at least 1; a
// client area too small for scale 1 or the fit setting fill it as far as the aspect allows;
// nothing for an empty client area; never past the largest side a frame may have.
#include "display/windowed/frame.h"
#include "display/windowed/picture_layout.h"
#include "tests/unit/row_name.h"

#include <gtest/gtest.h>

namespace {

struct LayoutRow {
    const char *name;
    int frameWidth, frameHeight, clientWidth, clientHeight;
    bool fit;
    int x, y, width, height;
    int wholeScale;
};

const LayoutRow kRows[] = {
    {"exact scale 2", 320, 200, 640, 400, false, 0, 0, 640, 400, 2},
    {"whole scale with bars on all sides", 320, 200, 1000, 700, false, 20, 50, 960, 600, 3},
    {"maximised 4:3 on 1600x1160", 320, 240, 1600, 1160, false, 160, 100, 1280, 960, 4},
    {"at least scale 1 while it fits", 320, 200, 639, 399, false, 159, 99, 320, 200, 1},
    {"smaller than the frame is scaled down", 640, 480, 320, 100, false, 93, 0, 133, 100, 0},
    {"narrower than the frame is scaled down", 640, 480, 160, 480, false, 0, 180, 160, 120, 0},
    {"fit fills the height of 16:9", 640, 480, 1920, 1080, true, 240, 0, 1440, 1080, 0},
    {"fit fills the width of a tall area", 320, 200, 1000, 2000, true, 0, 687, 1000, 625, 0},
    {"fit at an exact multiple is whole", 320, 200, 960, 600, true, 0, 0, 960, 600, 3},
    {"whole scales on 16:9", 640, 480, 1920, 1080, false, 320, 60, 1280, 960, 2},
    {"empty client area", 320, 200, 0, 0, false, 0, 0, 0, 0, 0},
    {"negative client area", 320, 200, -5, 100, true, 0, 0, 0, 0, 0},
    {"a 1-pixel frame in a huge area stops at the largest side", 1, 1, 100000, 20000, false, 41808, 1808, 16384,
     16384, 16384},
    {"one pixel high", 4000, 2, 100, 100, false, 0, 49, 100, 1, 0},
};

class PictureLayoutTest : public ::testing::TestWithParam<LayoutRow> {};

TEST_P(PictureLayoutTest, PlacesThePictureCentredAtItsScale)
{
    const LayoutRow &row = GetParam();
    const PictureLayout layout = layoutPicture(row.frameWidth, row.frameHeight, row.clientWidth, row.clientHeight,
                                               row.fit);
    EXPECT_EQ(layout.clientWidth, row.clientWidth);
    EXPECT_EQ(layout.clientHeight, row.clientHeight);
    EXPECT_EQ(layout.width, row.width);
    EXPECT_EQ(layout.height, row.height);
    if (row.width) {
        EXPECT_EQ(layout.x, row.x);
        EXPECT_EQ(layout.y, row.y);
        EXPECT_EQ(wholeScaleOf(layout, row.frameWidth, row.frameHeight), row.wholeScale);
        EXPECT_LE(layout.width, kMaxSide);
        EXPECT_LE(layout.height, kMaxSide);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, PictureLayoutTest, ::testing::ValuesIn(kRows), rowName<LayoutRow>);

} // namespace
