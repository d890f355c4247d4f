// The scale keys (Alt with Page Up or Page Down unless set otherwise): the window one whole
// scale up or down, its centre kept inside the work area, between x1 and the largest that fits;
// borderless, fill or whole scales; the keys kept from the host, or left to it when switched
// off or full screen.
#include "windowed_fixture.h"
#include "platform/pixwell_picture.h"
#include "tests/unit/row_name.h"

using doubles::windowScript;
using Messages = std::vector<UINT>;

namespace {

const LONG kPopup = (LONG)WS_POPUP | 0x10000000;
const int kFrameWidth = 32, kFrameHeight = 20;
// Large enough for x5 without a frame around the client area, x4 with one.
const RECT kWorkArea = {0, 0, 160, 110};

class ScaleKeysTest : public WindowedTest {
protected:
    void open()
    {
        windowScript().workArea = kWorkArea;
        ASSERT_EQ(DDInit(window), 0);
        ASSERT_EQ(DDSetGraphicsMode(kFrameWidth, kFrameHeight, 32), 0);
        doubles::clearHostProcedureMessages();
    }

    // Alt held, the key pressed (and held for `repeats` more key downs) and released, then Alt,
    // as the platform delivers them; `character` as TranslateMessage makes one of the key.
    void pressWithAlt(UINT key, int repeats = 0, WPARAM character = 0)
    {
        const LPARAM altDown = (LPARAM)(KF_ALTDOWN << 16);
        doubles::deliverMessage(window, WM_SYSKEYDOWN, VK_MENU, altDown);
        for (int i = 0; i <= repeats; ++i) {
            doubles::deliverMessage(window, WM_SYSKEYDOWN, key, i ? (LPARAM)((KF_ALTDOWN | KF_REPEAT) << 16) : altDown);
            if (character)
                doubles::deliverMessage(window, WM_SYSCHAR, character, altDown);
        }
        doubles::deliverMessage(window, WM_SYSKEYUP, key, altDown);
        doubles::deliverMessage(window, WM_SYSKEYUP, VK_MENU, 0);
    }

    void resizeClientTo(int width, int height)
    {
        SetWindowPos(window, NULL, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    }

    void expectWindowAt(const RECT &want)
    {
        const RECT &rect = windowScript().rect;
        EXPECT_EQ(rect.left, want.left);
        EXPECT_EQ(rect.top, want.top);
        EXPECT_EQ(rect.right, want.right);
        EXPECT_EQ(rect.bottom, want.bottom);
    }
};

struct StepRow {
    const char *name;
    const char *scale;
    bool border;
    RECT start;  // where the user put the window first; empty for where the library placed it
    UINT key;
    RECT end;
};

// Without a border the window is its client area: x2 is 64x40, placed centred at 48,35.
const StepRow kSteps[] = {
    {"up from x2 keeps the centre", "2", false, {}, VK_PRIOR, {32, 25, 128, 85}},
    {"down from x2 to x1 keeps the centre", "2", false, {}, VK_NEXT, {64, 45, 96, 65}},
    {"up at the largest stays", "5", false, {}, VK_PRIOR, {0, 5, 160, 105}},
    {"down at x1 stays", "1", false, {}, VK_NEXT, {64, 45, 96, 65}},
    {"up against the top left stays in the work area", "2", false, {0, 0, 64, 40}, VK_PRIOR, {0, 0, 96, 60}},
    {"up against the bottom right stays in the work area", "2", false, {96, 70, 160, 110}, VK_PRIOR,
     {64, 50, 160, 110}},
    {"up between whole scales goes to the next", "2", false, {40, 30, 120, 80}, VK_PRIOR, {32, 25, 128, 85}},
    {"down between whole scales takes the bars away", "2", false, {40, 30, 120, 80}, VK_NEXT, {48, 35, 112, 75}},
    // With a caption and border x4 is 136x110, the whole work area's height.
    {"the largest counts the window's frame", "4", true, {}, VK_PRIOR, {12, 0, 148, 110}},
    {"down with a frame keeps the centre", "4", true, {}, VK_NEXT, {28, 10, 132, 100}},
};

class ScaleStepTest : public ScaleKeysTest, public ::testing::WithParamInterface<StepRow> {};

TEST_P(ScaleStepTest, TheWindowStepsOneWholeScaleAroundItsCentre)
{
    const StepRow &row = GetParam();
    setScale(row.scale);
    if (row.border) {
        windowScript().style = kPopup;
        setSetting("PIXWELL_BORDER", "1");
    }
    open();
    const RECT &start = row.start;
    if (start.right > start.left)
        SetWindowPos(window, NULL, start.left, start.top, start.right - start.left, start.bottom - start.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    pressWithAlt(row.key);
    expectWindowAt(row.end);
    const RECT client = doubles::clientRect();
    EXPECT_EQ(client.right * kFrameHeight, client.bottom * kFrameWidth) << "a whole scale, no bars";
    const PixwellPicture *picture = (const PixwellPicture *)doubles::windowProperties().at("PixwellPicture");
    EXPECT_EQ(picture->left, 0);
    EXPECT_EQ(picture->top, 0);
    EXPECT_EQ(picture->width, client.right);
    EXPECT_EQ(picture->height, client.bottom);
}

INSTANTIATE_TEST_SUITE_P(Rows, ScaleStepTest, ::testing::ValuesIn(kSteps), rowName<StepRow>);

TEST_F(ScaleKeysTest, StepsFollowOneAnotherAndAHeldKeyStepsOnce)
{
    setScale("1");
    open();
    pressWithAlt(VK_PRIOR, 3);
    expectWindowAt(RECT{48, 35, 112, 75});
    pressWithAlt(VK_PRIOR);
    pressWithAlt(VK_PRIOR);
    pressWithAlt(VK_PRIOR);
    expectWindowAt(RECT{0, 5, 160, 105});  // x5, the largest
    pressWithAlt(VK_NEXT);
    expectWindowAt(RECT{16, 15, 144, 95});
}

struct TakenRow {
    const char *name;
    const char *toggle;
    const char *upKey;  // PIXWELL_SCALEUPKEY, or the default
    UINT pressed;
    WPARAM character;
    bool keyUpAfterAlt;  // Alt released first: the key's own release comes as WM_KEYUP
};

const TakenRow kTaken[] = {
    {"Page Up", "1", nullptr, VK_PRIOR, 0, false},
    {"Page Down with Alt+Enter off", "0", nullptr, VK_NEXT, 0, false},
    {"a letter set as the key and its character", "1", "65", 'A', 'a', false},
    {"Alt released before the key", "1", nullptr, VK_PRIOR, 0, true},
};

class ScaleKeyTakenTest : public ScaleKeysTest, public ::testing::WithParamInterface<TakenRow> {};

TEST_P(ScaleKeyTakenTest, OnlyAltReachesTheHostAndNoMenuCommand)
{
    const TakenRow &row = GetParam();
    setScale("2");
    setSetting("PIXWELL_TOGGLE", row.toggle);
    if (row.upKey)
        setSetting("PIXWELL_SCALEUPKEY", row.upKey);
    windowScript().altReleaseOpensMenu = true;
    open();
    const RECT before = windowScript().rect;
    const LPARAM altDown = (LPARAM)(KF_ALTDOWN << 16);
    if (row.keyUpAfterAlt) {
        doubles::deliverMessage(window, WM_SYSKEYDOWN, VK_MENU, altDown);
        doubles::deliverMessage(window, WM_SYSKEYDOWN, row.pressed, altDown);
        doubles::deliverMessage(window, WM_KEYUP, VK_MENU, 0);
        doubles::deliverMessage(window, WM_KEYUP, row.pressed, 0);
    } else {
        pressWithAlt(row.pressed, 0, row.character);
    }
    EXPECT_NE(windowScript().rect.right - windowScript().rect.left, before.right - before.left) << "a step was taken";
    // The window's move reaches the host as any move does; of the keys only Alt's own.
    Messages keys;
    for (const doubles::HostMessage &call : doubles::hostProcedureCalls()) {
        EXPECT_NE(call.message, (UINT)WM_SYSCOMMAND);
        if (call.message >= WM_KEYDOWN && call.message <= WM_SYSCHAR) {
            keys.push_back(call.message);
            EXPECT_EQ(call.wParam, (WPARAM)VK_MENU);
        }
    }
    EXPECT_EQ(keys, (Messages{WM_SYSKEYDOWN, row.keyUpAfterAlt ? (UINT)WM_KEYUP : (UINT)WM_SYSKEYUP}));
}

INSTANTIATE_TEST_SUITE_P(Rows, ScaleKeyTakenTest, ::testing::ValuesIn(kTaken), rowName<TakenRow>);

struct PassedOnRow {
    const char *name;
    const char *windowed;
    const char *variable;
    const char *value;
    bool withAlt;
};

const PassedOnRow kPassedOn[] = {
    {"0 switches the key off", "1", "PIXWELL_SCALEUPKEY", "0", true},
    {"another key set", "1", "PIXWELL_SCALEUPKEY", "112", true},
    {"without Alt", "1", "PIXWELL_SCALEDOWNKEY", "34", false},
    {"full screen", "0", "PIXWELL_SCALEUPKEY", "33", true},
};

class ScaleKeyPassedOnTest : public ScaleKeysTest, public ::testing::WithParamInterface<PassedOnRow> {};

TEST_P(ScaleKeyPassedOnTest, TheHostGetsTheKeystrokeAndNothingChanges)
{
    const PassedOnRow &row = GetParam();
    setScale("2");
    setSetting("PIXWELL_WINDOWED", row.windowed);
    setSetting(row.variable, row.value);
    open();
    const RECT before = windowScript().rect;
    if (row.withAlt) {
        pressWithAlt(VK_PRIOR);
        EXPECT_EQ(doubles::hostProcedureMessages(), (Messages{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSKEYUP}));
    } else {
        doubles::deliverMessage(window, WM_KEYDOWN, VK_NEXT, 0);
        doubles::deliverMessage(window, WM_KEYUP, VK_NEXT, 0);
        EXPECT_EQ(doubles::hostProcedureMessages(), (Messages{WM_KEYDOWN, WM_KEYUP}));
    }
    expectWindowAt(before);
}

INSTANTIATE_TEST_SUITE_P(Rows, ScaleKeyPassedOnTest, ::testing::ValuesIn(kPassedOn), rowName<PassedOnRow>);

struct BorderlessRow {
    const char *name;
    const char *fit;
    std::vector<UINT> keys;
    bool filled;
};

// On a 1000x700 monitor the 32x20 frame is 992x620 at x31, or fills the width at 1000x625.
const BorderlessRow kBorderless[] = {
    {"up fills the monitor", "0", {VK_PRIOR}, true},
    {"up when filled stays filled", "1", {VK_PRIOR}, true},
    {"down goes to the whole scale", "1", {VK_NEXT}, false},
    {"down when whole stays whole", "0", {VK_NEXT}, false},
    {"up then down", "0", {VK_PRIOR, VK_NEXT}, false},
};

class BorderlessStepTest : public ScaleKeysTest, public ::testing::WithParamInterface<BorderlessRow> {};

TEST_P(BorderlessStepTest, UpFillsTheMonitorAndDownShowsTheWholeScale)
{
    const BorderlessRow &row = GetParam();
    setSetting("PIXWELL_WINDOWED", "2");
    setSetting("PIXWELL_FIT", row.fit);
    windowScript().monitor = RECT{0, 0, 1000, 700};
    open();
    for (UINT key : row.keys)
        pressWithAlt(key);
    EXPECT_EQ(windowScript().rect.right, 1000) << "the window stays over the monitor";
    EXPECT_EQ(windowScript().rect.bottom, 700);
    if (row.filled)
        expectPictureAt(0, 37, 1000, 625);
    else
        expectPictureAt(4, 40, 992, 620);
}

INSTANTIATE_TEST_SUITE_P(Rows, BorderlessStepTest, ::testing::ValuesIn(kBorderless), rowName<BorderlessRow>);

TEST_F(ScaleKeysTest, FillingTheMonitorLeavesTheWindowAtItsWholeScale)
{
    setScale("2");
    windowScript().monitor = RECT{0, 0, 1000, 700};
    open();
    const LPARAM altDown = (LPARAM)(KF_ALTDOWN << 16);
    doubles::deliverMessage(window, WM_SYSKEYDOWN, VK_RETURN, altDown);
    doubles::deliverMessage(window, WM_SYSKEYUP, VK_RETURN, altDown);
    pressWithAlt(VK_PRIOR);
    expectPictureAt(0, 37, 1000, 625);
    doubles::deliverMessage(window, WM_SYSKEYDOWN, VK_RETURN, altDown);
    doubles::deliverMessage(window, WM_SYSKEYUP, VK_RETURN, altDown);
    resizeClientTo(100, 70);
    expectPictureAt(2, 5, 96, 60);
}

} // namespace
