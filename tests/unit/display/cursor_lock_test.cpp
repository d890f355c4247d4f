// The cursor kept on the picture (lockcursor=1) in a window or borderless:
// - a button going down on the picture confines the cursor to the picture's screen rectangle,
//   bars excluded, in every layout; a click on a bar, without the setting or full screen does not;
// - the chord of Right Ctrl and Right Alt lets it go (unlockkey=0 switches that off; the left
//   keys never count), and so do the window losing activation, minimising, DDClose and the
//   window's destruction; after any of them only a new click takes the cursor again;
// - while held, the confinement follows every resize, move, Alt+Enter and new mode.
#include "windowed_fixture.h"

#include "tests/unit/reliability/alt_enter.h"
#include "tests/unit/row_name.h"

namespace {

const HWND kOtherWindow = reinterpret_cast<HWND>(0x5678);

bool sameRect(const RECT &a, const RECT &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string text(const RECT &rect)
{
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + " to " + std::to_string(rect.right) + "," +
           std::to_string(rect.bottom);
}

class CursorLockTest : public WindowedTest {
protected:
    void SetUp() override
    {
        WindowedTest::SetUp();
        setSetting("PIXWELL_LOCKCURSOR", "1");
    }

    void click(POINT client, UINT message = WM_LBUTTONDOWN)
    {
        doubles::deliverMessage(window, message, 0, MAKELPARAM(client.x, client.y));
    }

    // The middle of the client area, which every layout's picture covers.
    void clickTheMiddle()
    {
        const RECT client = doubles::clientRect();
        click(POINT{client.right / 2, client.bottom / 2});
    }

    static bool clipped() { return doubles::windowScript().cursorClipped; }

    // The window loses activation, which lets the cursor go.
    void letGo() { doubles::deliverMessage(window, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0); }

    void expectClip(const RECT &expected, const char *when)
    {
        ASSERT_TRUE(clipped()) << when;
        const RECT &clip = doubles::windowScript().cursorClip;
        EXPECT_TRUE(sameRect(clip, expected)) << when << ": expected " << text(expected) << ", got " << text(clip);
    }

    void pressKeys(std::initializer_list<int> keys, UINT message, WPARAM key)
    {
        for (int down : keys)
            doubles::windowScript().keyDown[down] = true;
        doubles::deliverMessage(window, message, key, reliability::keyData(0));
    }
};

struct ClipRow {
    const char *name;
    const char *windowed, *scale, *border, *fit;
    RECT monitor, workArea;
    int width, height;
    RECT clip;  // on the screen
};

const RECT kMonitor = {0, 0, 1600, 1200}, kWorkArea = {0, 0, 1600, 1160};
const RECT kWide = {0, 0, 1920, 1080}, kWideWork = {0, 0, 1920, 1040};

const ClipRow kClipRows[] = {
    // 640x480 centred in the work area.
    {"window at x2", "1", "2", "0", "0", kMonitor, kWorkArea, 320, 240, {480, 340, 1120, 820}},
    // The caption and border around 320x240: the client area starts 4 right of and 26 below the
    // window's corner.
    {"window with a caption at x1", "1", "1", "1", "0", kMonitor, kWorkArea, 320, 240, {640, 471, 960, 711}},
    {"borderless, bars above and below", "2", "0", "0", "0", kMonitor, kWorkArea, 320, 200, {0, 100, 1600, 1100}},
    {"borderless at x4, bars all round", "2", "0", "0", "0", kWide, kWideWork, 320, 240, {320, 60, 1600, 1020}},
    {"borderless fitted, bars left and right", "2", "0", "0", "1", kWide, kWideWork, 320, 240,
     {240, 0, 1680, 1080}},
};

class ClipTest : public CursorLockTest, public ::testing::WithParamInterface<ClipRow> {};

TEST_P(ClipTest, AClickIntoThePictureConfinesTheCursorToItsScreenRectangle)
{
    const ClipRow &row = GetParam();
    setSetting("PIXWELL_WINDOWED", row.windowed);
    setScale(row.scale);
    setSetting("PIXWELL_BORDER", row.border);
    setSetting("PIXWELL_FIT", row.fit);
    doubles::windowScript().monitor = row.monitor;
    doubles::windowScript().workArea = row.workArea;
    openMode(row.width, row.height, 8);
    EXPECT_FALSE(clipped()) << "nothing before a click";
    clickTheMiddle();
    expectClip(row.clip, row.name);
    EXPECT_EQ(count("ClipCursor"), 1);
}

INSTANTIATE_TEST_SUITE_P(Rows, ClipTest, ::testing::ValuesIn(kClipRows), rowName<ClipRow>);

TEST_F(CursorLockTest, EveryButtonLocksOnThePictureAndNothingElseDoes)
{
    setSetting("PIXWELL_WINDOWED", "2");
    setScale("0");
    openMode(320, 200, 8);  // x5 at 0,100 on the 1600x1200 monitor
    for (UINT message : {WM_MOUSEMOVE, WM_LBUTTONUP, WM_RBUTTONUP, WM_LBUTTONDBLCLK})
        click(POINT{800, 600}, message);
    for (POINT bar : {POINT{800, 99}, POINT{800, 1100}, POINT{0, 50}})
        click(bar);
    EXPECT_FALSE(clipped()) << "moves, releases and clicks on the bars leave the cursor free";
    EXPECT_EQ(count("ClipCursor"), 0);

    for (UINT message : {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN}) {
        letGo();
        click(POINT{0, 100}, message);
        expectClip(RECT{0, 100, 1600, 1100}, "a button down on the picture's first pixel");
    }
    letGo();
    click(POINT{1599, 1099});
    expectClip(RECT{0, 100, 1600, 1100}, "a click on the picture's last pixel");
}

struct SettingRow {
    const char *name;
    const char *windowed;
    const char *lockCursor;  // null: not set
};

const SettingRow kSettingRows[] = {
    {"lockcursor unset", "1", nullptr},
    {"lockcursor=0", "2", "0"},
    {"full screen", "0", "1"},
};

class LockSettingTest : public CursorLockTest, public ::testing::WithParamInterface<SettingRow> {};

TEST_P(LockSettingTest, WithoutTheSettingOrFullScreenAClickLeavesTheCursorAlone)
{
    const SettingRow &row = GetParam();
    setSetting("PIXWELL_WINDOWED", row.windowed);
    if (row.lockCursor)
        setSetting("PIXWELL_LOCKCURSOR", row.lockCursor);
    else
        doubles::settingsScript().environment.erase("PIXWELL_LOCKCURSOR");
    openMode(320, 240, 8);
    doubles::deliverMessage(window, WM_LBUTTONDOWN, 0, MAKELPARAM(10, 10));
    SetWindowPos(window, NULL, 0, 0, 700, 500, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(count("ClipCursor"), 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, LockSettingTest, ::testing::ValuesIn(kSettingRows), rowName<SettingRow>);

// Each way the cursor goes free, then what must not take it again.
struct ReleaseRow {
    const char *name;
    void (*release)(CursorLockTest *test, HWND window);
    bool reopen;  // the display closed: a new DDInit and mode before the click that locks again
};

void releaseChord(CursorLockTest *, HWND window)
{
    doubles::windowScript().keyDown[VK_RCONTROL] = doubles::windowScript().keyDown[VK_CONTROL] = true;
    doubles::deliverMessage(window, WM_KEYDOWN, VK_CONTROL, reliability::keyData(KF_EXTENDED));
    doubles::windowScript().keyDown[VK_RMENU] = doubles::windowScript().keyDown[VK_MENU] = true;
    doubles::deliverMessage(window, WM_KEYDOWN, VK_MENU, reliability::keyData(KF_EXTENDED));
}

void releaseChordAltFirst(CursorLockTest *, HWND window)
{
    doubles::windowScript().keyDown[VK_RMENU] = doubles::windowScript().keyDown[VK_MENU] = true;
    doubles::deliverMessage(window, WM_SYSKEYDOWN, VK_MENU, reliability::keyData(KF_EXTENDED | KF_ALTDOWN));
    doubles::windowScript().keyDown[VK_RCONTROL] = doubles::windowScript().keyDown[VK_CONTROL] = true;
    doubles::deliverMessage(window, WM_KEYDOWN, VK_CONTROL, reliability::keyData(KF_EXTENDED | KF_ALTDOWN));
}

void deactivateToAnotherProgram(CursorLockTest *, HWND window)
{
    doubles::deliverMessage(window, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), (LPARAM)kOtherWindow);
}

// Another window of the same process: Wine keeps the clip then, so the library must let go.
void deactivateToOwnWindow(CursorLockTest *, HWND window)
{
    doubles::deliverMessage(window, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
}

void minimise(CursorLockTest *, HWND window)
{
    doubles::deliverMessage(window, WM_SIZE, SIZE_MINIMIZED, 0);
}

// As a minimised window is, for a host whose procedure does not make WM_SIZE of the change.
void clientAreaGone(CursorLockTest *, HWND window)
{
    SetWindowPos(window, NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER);
}

void closeDisplay(CursorLockTest *, HWND)
{
    DDClose();
}

const ReleaseRow kReleaseRows[] = {
    {"Right Ctrl then Right Alt", releaseChord, false},
    {"Right Alt then Right Ctrl", releaseChordAltFirst, false},
    {"another program activated", deactivateToAnotherProgram, false},
    {"another window of the host activated", deactivateToOwnWindow, false},
    {"minimised", minimise, false},
    {"the client area gone", clientAreaGone, false},
    {"DDClose", closeDisplay, true},
};

class ReleaseTest : public CursorLockTest, public ::testing::WithParamInterface<ReleaseRow> {};

TEST_P(ReleaseTest, TheCursorGoesFreeAndOnlyANewClickTakesItAgain)
{
    const ReleaseRow &row = GetParam();
    setScale("2");
    openMode(320, 240, 8);
    clickTheMiddle();
    ASSERT_TRUE(clipped());
    doubles::resetLogOnly();

    row.release(this, window);
    EXPECT_FALSE(clipped());
    ASSERT_EQ(count("ClipCursor"), 1);
    for (const doubles::PlatformCall &call : doubles::platformCalls()) {
        if (call.operation == "ClipCursor") {
            EXPECT_EQ(call.arguments[0], 0u) << "no rectangle: the whole screen";
        }
    }

    // Back in front, keys up, restored and resized: still free.
    for (bool &key : doubles::windowScript().keyDown)
        key = false;
    if (row.reopen)
        openMode(320, 240, 8);
    doubles::deliverMessage(window, WM_ACTIVATE, MAKEWPARAM(WA_CLICKACTIVE, 0), (LPARAM)kOtherWindow);
    doubles::deliverMessage(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480));
    SetWindowPos(window, NULL, 0, 0, 1000, 720, SWP_NOMOVE | SWP_NOZORDER);
    reliability::pressAltEnter(window, reliability::AltEnter{0, true});
    EXPECT_FALSE(clipped()) << "activation, a restore, a resize or Alt+Enter lock nothing";

    clickTheMiddle();
    expectClip(RECT{0, 0, 1600, 1200}, "a new click, borderless at x5");
}

INSTANTIATE_TEST_SUITE_P(Rows, ReleaseTest, ::testing::ValuesIn(kReleaseRows), rowName<ReleaseRow>);

TEST_F(CursorLockTest, TheDestroyedWindowLetsTheCursorGo)
{
    setScale("2");
    openMode(320, 240, 8);
    clickTheMiddle();
    ASSERT_TRUE(clipped());
    doubles::destroyWindow(window);
    EXPECT_FALSE(clipped());
    doubles::recreateWindow();
}

// Keys that are not the chord, or the chord switched off: the cursor stays on the picture.
struct KeepRow {
    const char *name;
    const char *unlockKey;
    std::vector<int> down;
    UINT message;
    WPARAM key;
};

const KeepRow kKeepRows[] = {
    {"Left Ctrl and Left Alt", "1", {VK_LCONTROL, VK_CONTROL, VK_LMENU, VK_MENU}, WM_KEYDOWN, VK_MENU},
    {"Right Ctrl and Left Alt", "1", {VK_RCONTROL, VK_CONTROL, VK_LMENU, VK_MENU}, WM_SYSKEYDOWN, VK_MENU},
    {"Left Ctrl and Right Alt", "1", {VK_LCONTROL, VK_CONTROL, VK_RMENU, VK_MENU}, WM_KEYDOWN, VK_MENU},
    {"Right Ctrl alone", "1", {VK_RCONTROL, VK_CONTROL}, WM_KEYDOWN, VK_CONTROL},
    {"Right Alt alone", "1", {VK_RMENU, VK_MENU}, WM_SYSKEYDOWN, VK_MENU},
    {"the chord with unlockkey=0", "0", {VK_RCONTROL, VK_CONTROL, VK_RMENU, VK_MENU}, WM_KEYDOWN, VK_MENU},
};

class KeepTest : public CursorLockTest, public ::testing::WithParamInterface<KeepRow> {};

TEST_P(KeepTest, OtherKeysLeaveTheCursorOnThePicture)
{
    const KeepRow &row = GetParam();
    setSetting("PIXWELL_UNLOCKKEY", row.unlockKey);
    setScale("2");
    openMode(320, 240, 8);
    clickTheMiddle();
    ASSERT_TRUE(clipped());
    for (int key : row.down)
        doubles::windowScript().keyDown[key] = true;
    doubles::deliverMessage(window, row.message, row.key, reliability::keyData(0));
    doubles::deliverMessage(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
    doubles::deliverMessage(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480));
    EXPECT_TRUE(clipped());
}

INSTANTIATE_TEST_SUITE_P(Rows, KeepTest, ::testing::ValuesIn(kKeepRows), rowName<KeepRow>);

TEST_F(CursorLockTest, TheConfinementFollowsEveryRelayoutAndMove)
{
    setScale("2");
    openMode(320, 240, 8);
    clickTheMiddle();
    expectClip(RECT{480, 340, 1120, 820}, "x2, centred in the work area");

    SetWindowPos(window, NULL, 0, 0, 1000, 720, SWP_NOMOVE | SWP_NOZORDER);
    expectClip(RECT{500, 340, 1460, 1060}, "resized to x3, bars left and right");

    SetWindowPos(window, NULL, 100, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    expectClip(RECT{120, 50, 1080, 770}, "moved, the picture's size unchanged");

    reliability::pressAltEnter(window, reliability::AltEnter{0, true});
    expectClip(RECT{0, 0, 1600, 1200}, "Alt+Enter to borderless at x5");

    reliability::pressAltEnter(window, reliability::AltEnter{0, true});
    expectClip(RECT{120, 50, 1080, 770}, "Alt+Enter back to the window");

    ASSERT_EQ(DDSetGraphicsMode(640, 480, 16), 0);
    expectClip(RECT{160, 100, 1440, 1060}, "a new mode at x2, the window sized for it");

    doubles::resetLogOnly();
    SetWindowPos(window, NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(count("ClipCursor"), 0) << "a change that leaves the picture in place clips nothing again";
}

} // namespace
