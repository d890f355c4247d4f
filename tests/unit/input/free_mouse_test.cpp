// The free mouse over Pixwell's picture: while the window carries the picture record, a read
// of the non-exclusive mouse reports how far the desktop's cursor moved, in frame pixels:
// - at x2, x3 and fractional scales, each step where the cursor crosses into the next frame
//   pixel, so the sum over any moves is the frame pixel moved to, never drifting;
// - the window moved or the picture laid out again between two reads: the sum of the moves is
//   still the frame pixel now under the cursor less the first one;
// - the first read that finds the record, and the first after a failed read, report 0;
// - no record, one of another size or an empty one, the exclusive mouse, or a cursor that
//   cannot be read: DirectInput's counts, as without Pixwell;
// - the wheel and the buttons are always DirectInput's.
#include "input_fixture.h"
#include "tests/unit/row_name.h"

#include "settings_double.h"
#include "window_double.h"

#include "input/cursor_motion.h"

using doubles::directInputScript;

namespace {

// The client area's corner on the screen: the double's window has no frame.
const POINT kClientOrigin = {100, 50};
const LONG kCountsX = 7, kCountsY = -3;

struct Step {
    POINT cursor;  // in client pixels
    LONG movedX, movedY;
};

struct MotionRow {
    const char *name;
    PixwellPicture picture;
    std::vector<Step> steps;
};

PixwellPicture picture(LONG frameWidth, LONG frameHeight, LONG left, LONG top, LONG width, LONG height)
{
    return PixwellPicture{sizeof(PixwellPicture), frameWidth, frameHeight, left, top, width, height};
}

const MotionRow kMotionRows[] = {
    {"x1", picture(640, 480, 0, 0, 640, 480), {{{10, 10}, 0, 0}, {{15, 7}, 5, -3}, {{0, 0}, -15, -7}}},
    {"x2", picture(320, 240, 0, 0, 640, 480),
     {{{0, 0}, 0, 0}, {{2, 2}, 1, 1}, {{3, 3}, 0, 0}, {{4, 4}, 1, 1}, {{0, 0}, -2, -2}, {{200, 100}, 100, 50}}},
    {"x3, fractions carried", picture(320, 240, 0, 0, 960, 720),
     {{{0, 0}, 0, 0}, {{1, 1}, 0, 0}, {{2, 2}, 0, 0}, {{3, 3}, 1, 1}, {{4, 4}, 0, 0}, {{9, 9}, 2, 2},
      {{299, 299}, 96, 96}, {{0, 0}, -99, -99}}},
    {"fit with bars left and right", picture(320, 200, 140, 0, 1000, 625),
     {{{140, 0}, 0, 0}, {{145, 3}, 1, 0}, {{148, 4}, 1, 1}, {{1139, 624}, 317, 198}}},
    {"bars above and below", picture(320, 240, 0, 60, 640, 480), {{{0, 60}, 0, 0}, {{0, 61}, 0, 0}, {{0, 62}, 0, 1}}},
    {"scaled down", picture(640, 480, 0, 0, 320, 240), {{{0, 0}, 0, 0}, {{1, 1}, 2, 2}, {{11, 0}, 20, -2}}},
    {"beyond the picture it keeps counting", picture(320, 240, 0, 0, 640, 480),
     {{{0, 0}, 0, 0}, {{-20, -40}, -10, -20}, {{700, 500}, 360, 270}}},
};

class FreeMouseTest : public InputTest {
protected:
    PixwellPicture record = {};

    void SetUp() override
    {
        InputTest::SetUp();
        doubles::settingsScript().environment["KEYPOLL_MOUSE_EXCLUSIVE"] = "0";
        doubles::windowScript().rect = RECT{kClientOrigin.x, kClientOrigin.y, kClientOrigin.x + 640,
                                            kClientOrigin.y + 480};
        directInputScript().mouse = DIMOUSESTATE{kCountsX, kCountsY, 120, {0x80, 0, 0, 0x80}};
    }

    void attach(const PixwellPicture &picture)
    {
        record = picture;
        SetPropA(window, PIXWELL_PICTURE_PROPERTY, &record);
    }

    // The desktop's cursor over the client point, then a read.
    const KeypollMouseState *moveAndRead(POINT client)
    {
        doubles::windowScript().cursor = POINT{kClientOrigin.x + client.x, kClientOrigin.y + client.y};
        directInputScript().mouse.lX = kCountsX;
        directInputScript().mouse.lY = kCountsY;
        directInputScript().mouse.lZ = 120;
        return DI_GetMouse();
    }
};

class MotionTest : public FreeMouseTest, public ::testing::WithParamInterface<MotionRow> {};

TEST_P(MotionTest, MovesWithTheDesktopsCursorInFramePixels)
{
    const MotionRow &row = GetParam();
    init();
    attach(row.picture);
    for (size_t i = 0; i < row.steps.size(); ++i) {
        const Step &step = row.steps[i];
        const KeypollMouseState *state = moveAndRead(step.cursor);
        EXPECT_EQ(state->lX, step.movedX) << "step " << i;
        EXPECT_EQ(state->lY, step.movedY) << "step " << i;
        EXPECT_EQ(state->lZ, 120) << "the wheel is DirectInput's";
        EXPECT_EQ(state->rgbButtons[0], 0x80) << "the buttons are DirectInput's";
        EXPECT_EQ(state->rgbButtons[3], 0x80);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, MotionTest, ::testing::ValuesIn(kMotionRows), rowName<MotionRow>);

// The window and its picture as they stand at one read, and the desktop's cursor on the screen.
struct ReadAt {
    POINT clientOrigin;
    PixwellPicture picture;
    POINT cursor;
    POINT underCursor;  // the frame pixel the user sees under it
};

struct RelayoutRow {
    const char *name;
    std::vector<ReadAt> reads;
};

const RelayoutRow kRelayoutRows[] = {
    {"the window dragged by its caption",
     {{{100, 50}, picture(320, 240, 0, 0, 640, 480), {400, 250}, {150, 100}},
      {{100, 50}, picture(320, 240, 0, 0, 640, 480), {500, 250}, {200, 100}},
      {{300, 50}, picture(320, 240, 0, 0, 640, 480), {600, 250}, {150, 100}},
      {{300, 50}, picture(320, 240, 0, 0, 640, 480), {620, 230}, {160, 90}}}},
    {"Alt+Enter to borderless and back with the cursor still",
     {{{100, 50}, picture(320, 240, 0, 0, 640, 480), {400, 250}, {150, 100}},
      {{0, 0}, picture(320, 240, 0, 0, 1600, 1200), {400, 250}, {80, 50}},
      {{100, 50}, picture(320, 240, 0, 0, 640, 480), {400, 250}, {150, 100}}}},
    {"a larger window laid out at x3",
     {{{100, 50}, picture(320, 240, 0, 0, 640, 480), {400, 250}, {150, 100}},
      {{100, 50}, picture(320, 240, 0, 0, 960, 720), {400, 250}, {100, 66}},
      {{100, 50}, picture(320, 240, 0, 0, 960, 720), {403, 256}, {101, 68}}}},
    {"fit=1 with bars, then whole scales again",
     {{{0, 0}, picture(320, 200, 140, 0, 1000, 625), {145, 3}, {1, 0}},
      {{0, 0}, picture(320, 200, 0, 0, 960, 600), {145, 3}, {48, 1}},
      {{0, 0}, picture(320, 200, 140, 0, 1000, 625), {1139, 624}, {319, 199}}}},
};

class RelayoutTest : public FreeMouseTest, public ::testing::WithParamInterface<RelayoutRow> {};

TEST_P(RelayoutTest, TheMovesAddUpToThePixelUnderTheCursor)
{
    const RelayoutRow &row = GetParam();
    init();
    POINT moved = {0, 0};
    for (size_t i = 0; i < row.reads.size(); ++i) {
        const ReadAt &read = row.reads[i];
        doubles::windowScript().rect =
            RECT{read.clientOrigin.x, read.clientOrigin.y, read.clientOrigin.x + 640, read.clientOrigin.y + 480};
        attach(read.picture);
        doubles::windowScript().cursor = read.cursor;
        const KeypollMouseState *state = DI_GetMouse();
        moved.x += state->lX;
        moved.y += state->lY;
        EXPECT_EQ(moved.x, read.underCursor.x - row.reads[0].underCursor.x) << "read " << i;
        EXPECT_EQ(moved.y, read.underCursor.y - row.reads[0].underCursor.y) << "read " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, RelayoutTest, ::testing::ValuesIn(kRelayoutRows), rowName<RelayoutRow>);

struct FallbackRow {
    const char *name;
    void (*arrange)(PixwellPicture &record);
};

const FallbackRow kFallbackRows[] = {
    {"no record", [](PixwellPicture &) { RemovePropA(reinterpret_cast<HWND>(0x1234), PIXWELL_PICTURE_PROPERTY); }},
    {"a record of another size", [](PixwellPicture &record) { record.size = sizeof record + 4; }},
    {"a record of an older size", [](PixwellPicture &record) { record.size = sizeof record - 4; }},
    {"an empty picture", [](PixwellPicture &record) { record.width = 0; }},
    {"an empty frame", [](PixwellPicture &record) { record.frameHeight = 0; }},
    {"a cursor that cannot be read", [](PixwellPicture &) { doubles::failOperation("GetCursorPos"); }},
    {"the window's property cannot be read", [](PixwellPicture &) { doubles::failOperation("GetPropA"); }},
};

class FallbackTest : public FreeMouseTest, public ::testing::WithParamInterface<FallbackRow> {};

TEST_P(FallbackTest, DirectInputsCountsStand)
{
    init();
    attach(picture(320, 240, 0, 0, 640, 480));
    GetParam().arrange(record);
    for (POINT cursor : {POINT{0, 0}, POINT{100, 100}}) {
        const KeypollMouseState *state = moveAndRead(cursor);
        EXPECT_EQ(state->lX, kCountsX);
        EXPECT_EQ(state->lY, kCountsY);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, FallbackTest, ::testing::ValuesIn(kFallbackRows), rowName<FallbackRow>);

TEST_F(FreeMouseTest, TheExclusiveMouseKeepsDirectInputsCountsAndNeverLooksAtTheCursor)
{
    doubles::settingsScript().environment.erase("KEYPOLL_MOUSE_EXCLUSIVE");
    init();
    attach(picture(320, 240, 0, 0, 640, 480));
    moveAndRead(POINT{0, 0});
    const KeypollMouseState *state = moveAndRead(POINT{100, 100});
    EXPECT_EQ(state->lX, kCountsX);
    EXPECT_EQ(count("GetCursorPos") + count("GetPropA"), 0);
}

TEST_F(FreeMouseTest, AfterAFailedReadTrackingStartsOver)
{
    init();
    attach(picture(320, 240, 0, 0, 640, 480));
    moveAndRead(POINT{0, 0});
    EXPECT_EQ(moveAndRead(POINT{20, 0})->lX, 10);
    directInputScript().devices[doubles::Mouse].lostReads = 100;
    EXPECT_EQ(moveAndRead(POINT{400, 0})->lX, 10) << "a read that fails leaves the record as it was";
    directInputScript().devices[doubles::Mouse].lostReads = 0;
    DI_Synchronize();
    EXPECT_EQ(moveAndRead(POINT{420, 0})->lX, 0) << "the move while nothing was read is not the host's";
    EXPECT_EQ(moveAndRead(POINT{440, 0})->lX, 10);
}

TEST_F(FreeMouseTest, TheButtonReadIsAMouseReadToo)
{
    init();
    attach(picture(320, 240, 0, 0, 640, 480));
    moveAndRead(POINT{0, 0});
    doubles::windowScript().cursor = POINT{kClientOrigin.x + 40, kClientOrigin.y};
    EXPECT_EQ(DI_GetMouseButtons(), 1);
    EXPECT_EQ(moveAndRead(POINT{40, 0})->lX, 0) << "the movement went with the button read";
}

TEST_F(FreeMouseTest, ThePictureAppearingLaterStartsFromZero)
{
    init();
    EXPECT_EQ(moveAndRead(POINT{0, 0})->lX, kCountsX);
    attach(picture(320, 240, 0, 0, 640, 480));
    EXPECT_EQ(moveAndRead(POINT{100, 0})->lX, 0);
    EXPECT_EQ(moveAndRead(POINT{120, 0})->lX, 10);
}

struct AlongRow {
    const char *name;
    LONG screen, origin, frameSide, pictureSide, expected;
};

const AlongRow kAlongRows[] = {
    {"at the origin", 100, 100, 320, 640, 0},
    {"last screen pixel of the first frame pixel", 101, 100, 320, 640, 0},
    {"first of the second", 102, 100, 320, 640, 1},
    {"one left of the origin floors", 99, 100, 320, 640, -1},
    {"far left", -1000, 100, 320, 960, -367},
    {"largest frame over a wide picture", 40000, 0, 16384, 16384, 40000},
};

class AlongTest : public ::testing::TestWithParam<AlongRow> {};

TEST_P(AlongTest, FloorsTowardsMinusInfinity)
{
    const AlongRow &row = GetParam();
    EXPECT_EQ(framePixelAlong(row.screen, row.origin, row.frameSide, row.pictureSide), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, AlongTest, ::testing::ValuesIn(kAlongRows), rowName<AlongRow>);

} // namespace
