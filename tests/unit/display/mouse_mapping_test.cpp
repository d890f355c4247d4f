// Mouse messages in frame pixels while windowed, and the picture record on the window:
// - a client point maps to floor((point - picture's corner) x frame / picture), clamped into the
//   frame: at x1, x2, x3, scaled down and fitted, on every bar and outside the window;
// - the move, every button message and the hover reach the host mapped, the wheels and the
//   non-client messages as they were; the mapping follows a resize and Alt+Enter at once;
// - the context menu the default handling makes of a right click is asked for at the screen
//   point the click happened at, not at the mapped one;
// - mousemap=0 hands on the window's own points; full screen nothing is touched;
// - the picture record is on the window while a picture is shown, up to date (also when a
//   change of the window arrives during the present that follows another), and gone at
//   DDClose and when the window is destroyed; full screen there is none.
#include "windowed_fixture.h"

#include "display/windowed/mouse_mapping.h"
#include "platform/pixwell_picture.h"
#include "tests/unit/reliability/alt_enter.h"
#include "tests/unit/row_name.h"

namespace {

struct PointRow {
    const char *name;
    int frameWidth, frameHeight, clientWidth, clientHeight;
    bool fit;
    POINT client, expected;
};

const PointRow kPointRows[] = {
    {"x1", 320, 240, 320, 240, false, {10, 20}, {10, 20}},
    {"x1 last pixel", 320, 240, 320, 240, false, {319, 239}, {319, 239}},
    {"x2 second screen pixel of the first", 320, 240, 640, 480, false, {1, 1}, {0, 0}},
    {"x2 first of the second", 320, 240, 640, 480, false, {2, 3}, {1, 1}},
    {"x2 last pixel", 320, 240, 640, 480, false, {639, 479}, {319, 239}},
    {"x3 at the picture's corner", 320, 200, 1000, 700, false, {20, 50}, {0, 0}},
    {"x3 last of the first pixel", 320, 200, 1000, 700, false, {22, 52}, {0, 0}},
    {"x3 first of the second", 320, 200, 1000, 700, false, {23, 53}, {1, 1}},
    {"x3 last pixel", 320, 200, 1000, 700, false, {979, 649}, {319, 199}},
    {"bar left", 320, 200, 1000, 700, false, {5, 300}, {0, 83}},
    {"bar right", 320, 200, 1000, 700, false, {990, 300}, {319, 83}},
    {"bar above", 320, 200, 1000, 700, false, {500, 10}, {160, 0}},
    {"bar below", 320, 200, 1000, 700, false, {500, 690}, {160, 199}},
    {"left of and above the window", 320, 200, 1000, 700, false, {-50, -60}, {0, 0}},
    {"right of and below the window", 320, 200, 1000, 700, false, {5000, 5000}, {319, 199}},
    {"scaled down, first pixel", 640, 480, 320, 100, false, {93, 0}, {0, 0}},
    {"scaled down, last pixel", 640, 480, 320, 100, false, {225, 99}, {635, 475}},
    {"fit 16:9, corner", 640, 480, 1920, 1080, true, {240, 0}, {0, 0}},
    {"fit 16:9, middle", 640, 480, 1920, 1080, true, {960, 540}, {320, 240}},
    {"fit 16:9, last pixel", 640, 480, 1920, 1080, true, {1679, 1079}, {639, 479}},
};

class PointTest : public ::testing::TestWithParam<PointRow> {};

TEST_P(PointTest, MapsTheClientPointToTheFramePixelUnderIt)
{
    const PointRow &row = GetParam();
    const PictureLayout layout =
        layoutPicture(row.frameWidth, row.frameHeight, row.clientWidth, row.clientHeight, row.fit);
    const POINT got = framePixelAt(layout, row.frameWidth, row.frameHeight, row.client);
    EXPECT_EQ(got.x, row.expected.x);
    EXPECT_EQ(got.y, row.expected.y);
    const LPARAM mapped = mapClientPoint(layout, row.frameWidth, row.frameHeight,
                                         MAKELPARAM(row.client.x, row.client.y));
    EXPECT_EQ(mapped, MAKELPARAM(row.expected.x, row.expected.y)) << "through the message's signed halves";
}

INSTANTIATE_TEST_SUITE_P(Rows, PointTest, ::testing::ValuesIn(kPointRows), rowName<PointRow>);

TEST(MouseMessages, OnlyTheMoveTheButtonsAndTheHoverCarryClientPoints)
{
    for (UINT message : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP,
                         WM_RBUTTONDBLCLK, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, WM_XBUTTONDOWN,
                         WM_XBUTTONUP, WM_XBUTTONDBLCLK, WM_MOUSEHOVER})
        EXPECT_TRUE(carriesClientPoint(message)) << "message 0x" << std::hex << message;
    for (UINT message : {WM_MOUSEWHEEL, WM_MOUSEHWHEEL, WM_NCMOUSEMOVE, WM_NCLBUTTONDOWN, WM_NCMOUSEHOVER,
                         (UINT)WM_CONTEXTMENU, (UINT)WM_PAINT, (UINT)WM_KEYUP, 0x01FFu, 0x020Fu})
        EXPECT_FALSE(carriesClientPoint(message)) << "message 0x" << std::hex << message;
}

TEST(MouseMessages, WithoutAPictureThePointStays)
{
    const PictureLayout none = {640, 480, 0, 0, 0, 0};
    EXPECT_EQ(mapClientPoint(none, 320, 240, MAKELPARAM(100, 50)), MAKELPARAM(100, 50));
}

class MouseMapTest : public WindowedTest {
protected:
    // A button message through the window, and what the host's procedure got of it.
    doubles::HostMessage deliver(UINT message, POINT client, WPARAM wParam = 0)
    {
        doubles::clearHostProcedureMessages();
        doubles::deliverMessage(window, message, wParam, MAKELPARAM(client.x, client.y));
        const std::vector<doubles::HostMessage> &calls = doubles::hostProcedureCalls();
        return calls.empty() ? doubles::HostMessage{0, 0, 0} : calls.back();
    }

    void expectMapped(POINT client, POINT frame, const char *when)
    {
        EXPECT_EQ(deliver(WM_MOUSEMOVE, client).lParam, MAKELPARAM(frame.x, frame.y)) << when;
    }

    const PixwellPicture *record() const
    {
        const auto &properties = doubles::windowProperties();
        auto found = properties.find(PIXWELL_PICTURE_PROPERTY);
        return found == properties.end() ? nullptr : static_cast<const PixwellPicture *>(found->second);
    }

    void expectRecord(LONG left, LONG top, LONG width, LONG height, const char *when)
    {
        const PixwellPicture *picture = record();
        ASSERT_NE(picture, nullptr) << when;
        EXPECT_EQ(picture->size, 28u) << when;
        EXPECT_EQ(picture->frameWidth, 320) << when;
        EXPECT_EQ(picture->frameHeight, 240) << when;
        EXPECT_EQ(picture->left, left) << when;
        EXPECT_EQ(picture->top, top) << when;
        EXPECT_EQ(picture->width, width) << when;
        EXPECT_EQ(picture->height, height) << when;
    }
};

TEST_F(MouseMapTest, EveryButtonAndTheMoveReachTheHostInFramePixels)
{
    setScale("2");
    openMode(320, 240, 8);
    for (UINT message : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP,
                         WM_RBUTTONDBLCLK, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, WM_XBUTTONDOWN,
                         WM_XBUTTONUP, WM_XBUTTONDBLCLK, WM_MOUSEHOVER}) {
        const doubles::HostMessage got = deliver(message, POINT{101, 51}, 0x10001);
        EXPECT_EQ(got.message, message);
        EXPECT_EQ(got.wParam, 0x10001u) << "the buttons and keys held stay";
        EXPECT_EQ(got.lParam, MAKELPARAM(50, 25)) << "message 0x" << std::hex << message;
    }
    for (UINT message : {WM_MOUSEWHEEL, WM_MOUSEHWHEEL, WM_NCMOUSEMOVE, WM_NCLBUTTONDOWN, WM_NCMOUSEHOVER,
                         (UINT)WM_CONTEXTMENU})
        EXPECT_EQ(deliver(message, POINT{101, 51}).lParam, MAKELPARAM(101, 51)) << "screen points stay";
}

TEST_F(MouseMapTest, TheMappingFollowsAResizeAndAltEnterAtOnce)
{
    setScale("2");
    openMode(320, 240, 8);
    expectRecord(0, 0, 640, 480, "at x2");
    expectMapped(POINT{4, 4}, POINT{2, 2}, "at x2");

    SetWindowPos(window, NULL, 0, 0, 1000, 720, SWP_NOMOVE | SWP_NOZORDER);
    expectRecord(20, 0, 960, 720, "resized to x3 with bars left and right");
    expectMapped(POINT{23, 4}, POINT{1, 1}, "resized to x3");
    expectMapped(POINT{2, 4}, POINT{0, 1}, "on the left bar");

    reliability::pressAltEnter(window, reliability::AltEnter{0, false});
    expectRecord(0, 0, 1600, 1200, "borderless over the 1600x1200 monitor, x5");
    expectMapped(POINT{9, 10}, POINT{1, 2}, "borderless at x5");

    reliability::pressAltEnter(window, reliability::AltEnter{0, false});
    expectRecord(20, 0, 960, 720, "back in the window as it was");
    expectMapped(POINT{23, 4}, POINT{1, 1}, "back in the window");
}

// The present at the end of a relayout looks at the queue, where another change of the window
// may be waiting and lays the picture out again: the record is the picture shown last.
TEST_F(MouseMapTest, TheRecordIsThePictureShownAfterARelayoutWithinARelayout)
{
    setScale("2");
    openMode(320, 240, 8);
    doubles::windowScript().pendingMoves.push_back({window, RECT{0, 0, 1300, 960}});
    SetWindowPos(window, NULL, 0, 0, 1000, 720, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_TRUE(doubles::windowScript().pendingMoves.empty()) << "the present looked at the queue";
    expectPictureAt(10, 0, 1280, 960);
    expectRecord(10, 0, 1280, 960, "x4, the picture shown");
    expectMapped(POINT{14, 4}, POINT{1, 1}, "x4");
}

// The default handling makes WM_CONTEXTMENU of the right button's release: a host that shows
// its menu there must get the screen point the click happened at, however the point was mapped.
struct ContextMenuRow {
    const char *name;
    const char *windowed, *scale, *fit, *mouseMap;
    POINT client;
};

const ContextMenuRow kContextMenuRows[] = {
    {"x2", "1", "2", "0", "1", {301, 201}},
    {"borderless with bars at fit=1", "2", "0", "1", "1", {1700, 1000}},
    {"on a bar", "2", "0", "1", "1", {5, 5}},
    {"x2 with mousemap=0", "1", "2", "0", "0", {301, 201}},
};

class ContextMenuTest : public MouseMapTest, public ::testing::WithParamInterface<ContextMenuRow> {};

TEST_P(ContextMenuTest, TheMenuOfARightClickIsAskedForWhereTheClickHappened)
{
    const ContextMenuRow &row = GetParam();
    setSetting("PIXWELL_WINDOWED", row.windowed);
    setScale(row.scale);
    setSetting("PIXWELL_FIT", row.fit);
    setSetting("PIXWELL_MOUSEMAP", row.mouseMap);
    doubles::windowScript().monitor = RECT{0, 0, 1920, 1080};
    doubles::windowScript().workArea = RECT{0, 0, 1920, 1040};
    openMode(320, 240, 8);
    doubles::windowScript().rightReleaseOpensContextMenu = true;
    POINT screen = row.client;
    ASSERT_TRUE(ClientToScreen(window, &screen));

    deliver(WM_RBUTTONUP, row.client);
    const std::vector<doubles::HostMessage> &calls = doubles::hostProcedureCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].message, (UINT)WM_RBUTTONUP);
    EXPECT_EQ(calls[1].message, (UINT)WM_CONTEXTMENU);
    EXPECT_EQ(calls[1].wParam, (WPARAM)window);
    EXPECT_EQ(calls[1].lParam, MAKELPARAM(screen.x, screen.y));

    EXPECT_EQ(deliver(WM_CONTEXTMENU, POINT{-1, -1}, (WPARAM)window).lParam, MAKELPARAM(-1, -1))
        << "the keyboard's menu, asked for on its own";
    EXPECT_EQ(deliver(WM_CONTEXTMENU, POINT{700, 9}, (WPARAM)window).lParam, MAKELPARAM(700, 9))
        << "a right click on the caption, already on the screen";
}

INSTANTIATE_TEST_SUITE_P(Rows, ContextMenuTest, ::testing::ValuesIn(kContextMenuRows), rowName<ContextMenuRow>);

TEST_F(MouseMapTest, FitMapsThroughTheFittedPicture)
{
    setSetting("PIXWELL_FIT", "1");
    setSetting("PIXWELL_WINDOWED", "2");
    openMode(320, 240, 8);
    expectRecord(0, 0, 1600, 1200, "fitted over the monitor");
    doubles::windowScript().monitor = RECT{0, 0, 1920, 1080};
    SetWindowPos(window, NULL, 0, 0, 1920, 1080, SWP_NOMOVE | SWP_NOZORDER);
    expectRecord(240, 0, 1440, 1080, "fitted on 16:9");
    expectMapped(POINT{1679, 1079}, POINT{319, 239}, "the last pixel");
    expectMapped(POINT{244, 4}, POINT{0, 0}, "4.5 screen pixels a frame pixel");
    expectMapped(POINT{245, 5}, POINT{1, 1}, "the second");
}

TEST_F(MouseMapTest, MouseMapOffHandsOnTheWindowsOwnPoints)
{
    setScale("2");
    setSetting("PIXWELL_MOUSEMAP", "0");
    openMode(320, 240, 8);
    expectMapped(POINT{101, 51}, POINT{101, 51}, "mousemap=0");
    expectRecord(0, 0, 640, 480, "the record is there for the free mouse all the same");
}

TEST_F(MouseMapTest, TheRecordGoesAtCloseAndWithTheWindow)
{
    openMode(320, 240, 8);
    ASSERT_NE(record(), nullptr);
    DDClose();
    EXPECT_EQ(record(), nullptr) << "DDClose";
    expectMapped(POINT{101, 51}, POINT{101, 51}, "after DDClose the host's procedure is called directly");

    openMode(320, 240, 8);
    ASSERT_NE(record(), nullptr);
    doubles::destroyWindow(window);
    EXPECT_EQ(record(), nullptr) << "the window destroyed";
}

TEST_F(MouseMapTest, FullScreenNothingIsMappedOrPublished)
{
    setSetting("PIXWELL_WINDOWED", "0");
    openMode(320, 240, 8);
    EXPECT_EQ(record(), nullptr);
    expectMapped(POINT{101, 51}, POINT{101, 51}, "full screen");
}

} // namespace
