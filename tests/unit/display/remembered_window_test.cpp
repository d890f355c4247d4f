// The window remembered (savewindow=1): DDClose writes its place, client size, maximised state
// and mode into Pixwell.ini's [window] section, leaving the rest of the file, and the next
// DDInit puts the window back there; the variables win, a place no monitor shows gives the
// centre, and a file that cannot be written is no error.
#include "windowed_fixture.h"
#include "tests/unit/row_name.h"

#include <string>

using doubles::settingsScript;
using doubles::windowScript;

namespace {

const char kIni[] = "C:\\games\\host\\Pixwell.ini";
const LONG kPopup = (LONG)(WS_POPUP | WS_VISIBLE);
const int kFrameWidth = 32, kFrameHeight = 20;

class RememberedWindowTest : public WindowedTest {
protected:
    void SetUp() override
    {
        WindowedTest::SetUp();
        // The file decides, as a player's would: the fixture's variables would win over it.
        settingsScript().environment.erase("PIXWELL_WINDOWED");
        settingsScript().environment.erase("PIXWELL_SCALE");
        windowScript().style = kPopup;
    }

    void writeIni(const std::string &text) { settingsScript().files[kIni] = text; }
    const std::string &ini() { return settingsScript().files[kIni]; }

    void open()
    {
        ASSERT_EQ(DDInit(window), 0);
        ASSERT_EQ(DDSetGraphicsMode(kFrameWidth, kFrameHeight, 8), 0);
    }

    // The player moves the window and sizes it, without a border, to that rectangle.
    void moveTo(const RECT &rect)
    {
        SetWindowPos(window, NULL, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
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

const char kDisplay[] = "[display]\nwindowed=1\nscale=2\nsavewindow=1\n";

TEST_F(RememberedWindowTest, ComesBackWhereThePlayerLeftIt)
{
    writeIni(std::string("; the player's note\n") + kDisplay + "mousemap=1\n");
    open();
    moveTo({100, 120, 170, 165});
    DDClose();
    EXPECT_EQ(ini(), std::string("; the player's note\n") + kDisplay +
                         "mousemap=1\n[window]\nborderless=0\nleft=100\ntop=120\nwidth=70\nheight=45\nmaximized=0\n")
        << "the user's lines kept, the window's added";

    windowScript().rect = {0, 0, 10, 10};
    open();
    expectWindowAt({100, 120, 170, 165});
    EXPECT_EQ(windowedState.scale, 2) << "the largest whole scale in the remembered client area";
    expectPictureAt(3, 2, 64, 40);
}

struct RestoreRow {
    const char *name;
    const char *window;  // the [window] section's lines
    const char *saveWindow;
    const char *scaleVariable;
    const char *windowedVariable;
    RECT rect;
    bool borderless = false;
    bool maximized = false;
};

// The work area is 1600x1160; x2 of the frame is 64x40, centred at 768,560.
const RestoreRow kRestoreRows[] = {
    {"place and size", "left=-10\ntop=30\nwidth=96\nheight=60\n", "1", nullptr, nullptr, {-10, 30, 86, 90}},
    {"not asked to remember", "left=-10\ntop=30\nwidth=96\nheight=60\n", "0", nullptr, nullptr, {768, 560, 832, 600}},
    {"a place no monitor shows", "left=1600\ntop=30\nwidth=96\nheight=60\n", "1", nullptr, nullptr,
     {752, 550, 848, 610}},
    {"a size smaller than the frame", "left=5\ntop=6\nwidth=31\nheight=60\n", "1", nullptr, nullptr,
     {5, 6, 69, 46}},
    {"the scale variable over the size", "left=5\ntop=6\nwidth=96\nheight=60\n", "1", "1", nullptr,
     {5, 6, 37, 26}},
    {"half a place", "left=5\nwidth=96\nheight=60\n", "1", nullptr, nullptr, {752, 550, 848, 610}},
    {"a place of letters", "left=five\ntop=6\n", "1", nullptr, nullptr, {768, 560, 832, 600}},
    {"maximised", "left=5\ntop=6\nwidth=96\nheight=60\nmaximized=1\n", "1", nullptr, nullptr,
     {0, 0, 1600, 1160}, false, true},
    {"borderless", "left=5\ntop=6\nwidth=96\nheight=60\nborderless=1\n", "1", nullptr, nullptr,
     {0, 0, 1600, 1200}, true},
    {"the windowed variable over borderless", "left=5\ntop=6\nborderless=1\n", "1", nullptr, "1",
     {5, 6, 69, 46}},
};

class RestoreTest : public RememberedWindowTest, public ::testing::WithParamInterface<RestoreRow> {};

TEST_P(RestoreTest, PutsTheWindowBack)
{
    const RestoreRow &row = GetParam();
    writeIni(std::string("[display]\nwindowed=1\nscale=2\nsavewindow=") + row.saveWindow + "\n[window]\n" +
             row.window);
    if (row.scaleVariable)
        setScale(row.scaleVariable);
    if (row.windowedVariable)
        setSetting("PIXWELL_WINDOWED", row.windowedVariable);
    open();
    expectWindowAt(row.rect);
    EXPECT_EQ(windowedState.borderless, row.borderless);
    EXPECT_EQ(windowScript().maximized, row.maximized);
}

INSTANTIATE_TEST_SUITE_P(Rows, RestoreTest, ::testing::ValuesIn(kRestoreRows), rowName<RestoreRow>);

TEST_F(RememberedWindowTest, AHiddenWindowIsNotShownMaximised)
{
    windowScript().style = (LONG)WS_POPUP;
    writeIni(std::string(kDisplay) + "[window]\nmaximized=1\n");
    open();
    EXPECT_FALSE(windowScript().maximized);
}

TEST_F(RememberedWindowTest, WritesNothingWhenNothingChanged)
{
    writeIni(std::string(kDisplay) + "[window]\nborderless=0\nleft=5\ntop=6\nwidth=70\nheight=45\nmaximized=0\n");
    open();
    DDClose();
    EXPECT_TRUE(doubles::profileWrites().empty());

    open();
    moveTo({7, 6, 77, 51});
    DDClose();
    EXPECT_EQ(doubles::profileWrites(), std::vector<std::string>{std::string(kIni) + " [window] left=7"});
}

TEST_F(RememberedWindowTest, RemembersTheWindowBehindBorderlessAndMaximised)
{
    writeIni(kDisplay);
    open();
    moveTo({50, 60, 114, 100});
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    GetWindowPlacement(window, &placement);
    placement.showCmd = SW_SHOWMAXIMIZED;
    SetWindowPlacement(window, &placement);
    doubles::deliverMessage(window, WM_SYSKEYDOWN, VK_RETURN, (LPARAM)(KF_ALTDOWN << 16));
    doubles::deliverMessage(window, WM_SYSKEYUP, VK_RETURN, (LPARAM)(KF_ALTDOWN << 16));
    ASSERT_TRUE(windowedState.borderless);
    DDClose();
    EXPECT_EQ(ini(), std::string(kDisplay) +
                         "[window]\nborderless=1\nleft=50\ntop=60\nwidth=64\nheight=40\nmaximized=1\n");
}

TEST_F(RememberedWindowTest, StartedBorderlessKeepsTheLastWindow)
{
    writeIni(std::string(kDisplay) + "[window]\nborderless=1\nleft=5\ntop=6\n");
    open();
    DDClose();
    EXPECT_TRUE(doubles::profileWrites().empty());
}

TEST_F(RememberedWindowTest, AFileThatCannotBeWrittenIsNoError)
{
    writeIni(kDisplay);
    doubles::failOperation("WritePrivateProfileStringA");
    open();
    DDClose();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(ini(), kDisplay);
    open();
    expectWindowAt({768, 560, 832, 600});
}

TEST_F(RememberedWindowTest, FullScreenRemembersNothing)
{
    writeIni("[display]\nwindowed=0\nsavewindow=1\n");
    ASSERT_EQ(DDInit(window), 0);
    DDClose();
    EXPECT_TRUE(doubles::profileWrites().empty());
}

} // namespace
