// The host's window while windowed: a caption and sizing border given to a captionless window
// and its own style given back; the picture laid out again at once when another program, the
// user or a maximise changes the client area (whole scales, centred, black bars, fit, scaled
// down when smaller); borderless over the monitor's whole rectangle; Alt+Enter swallowed and
// switching to borderless and back to the same place, or passed on when turned off or full
// screen; a window destroyed under the display.
#include "windowed_fixture.h"
#include "tests/unit/row_name.h"

using doubles::platformCalls;
using doubles::windowPicture;
using doubles::windowScript;
using Messages = std::vector<UINT>;

namespace {

const LONG kVisible = 0x10000000;
const LONG kPopup = (LONG)WS_POPUP | kVisible;
const LONG kCaptionStyles = (LONG)(WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
const LONG kOverlapped = kCaptionStyles | kVisible;
const int kFrameWidth = 32, kFrameHeight = 20;

// Each frame pixel's colour is a function of its place, so any misplaced pixel shows.
DWORD colourAt(int x, int y)
{
    return (DWORD)((x * 7 + 1) & 0xFF) << 16 | (DWORD)((y * 11 + 2) & 0xFF) << 8 | 0x33;
}

class WindowShapeTest : public WindowedTest {
protected:
    const doubles::PlatformCall *last(const std::string &operation) const
    {
        const doubles::PlatformCall *found = nullptr;
        for (const doubles::PlatformCall &call : platformCalls())
            if (call.operation == operation)
                found = &call;
        return found;
    }

    std::vector<LONG> stylesSet() const
    {
        std::vector<LONG> styles;
        for (const doubles::PlatformCall &call : platformCalls())
            if (call.operation == "SetWindowLongA" && (int)call.arguments[1] == GWL_STYLE)
                styles.push_back((LONG)call.arguments[2]);
        return styles;
    }

    int frameWidth = kFrameWidth, frameHeight = kFrameHeight;

    // A 32-bit frame drawn with colourAt and shown.
    void openPatternedFrame()
    {
        ASSERT_EQ(DDInit(window), 0);
        ASSERT_EQ(DDSetGraphicsMode(frameWidth, frameHeight, 32), 0);
        drawPattern(0);
        DDUnlockSurface();
        doubles::resetLogOnly();
        doubles::clearHostProcedureMessages();
    }

    // The frame locked and drawn with colourAt, `shift` pixels along both ways.
    void drawPattern(int shift)
    {
        ASSERT_EQ(DDLockSurface(), 0);
        BYTE *row = (BYTE *)DDGetSurfacePointer();
        for (int y = 0; y < frameHeight; ++y, row += DDGetSurfacePitch())
            for (int x = 0; x < frameWidth; ++x)
                ((DWORD *)row)[x] = colourAt(x + shift, y + shift);
    }

    // Another program sizes the window; the double's window has no frame with border=0.
    void resizeClientTo(int width, int height)
    {
        SetWindowPos(window, NULL, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    }

    // The client area against the frame shown at `scale`, at x, y, black around it.
    void expectWholeScalePicture(int x, int y, int scale)
    {
        const doubles::WindowPicture &picture = windowPicture();
        const RECT client = doubles::clientRect();
        ASSERT_EQ(picture.width, client.right);
        ASSERT_EQ(picture.height, client.bottom);
        int mismatches = 0;
        for (int py = 0; py < picture.height; ++py)
            for (int px = 0; px < picture.width; ++px) {
                const bool inside = px >= x && py >= y && px < x + frameWidth * scale &&
                                    py < y + frameHeight * scale;
                const DWORD want = inside ? colourAt((px - x) / scale, (py - y) / scale) : 0;
                if ((picture.at(px, py) & 0xFFFFFF) != want && ++mismatches == 1)
                    ADD_FAILURE() << "at " << px << "," << py << " expected " << std::hex << want << ", got "
                                  << picture.at(px, py);
            }
        EXPECT_EQ(mismatches, 0);
    }

    // Alt held, Return pressed and released, Alt released, as the platform delivers them.
    void pressAltEnter(bool repeat = false)
    {
        const LPARAM altDown = (LPARAM)((KF_ALTDOWN | (repeat ? KF_REPEAT : 0)) << 16);
        doubles::deliverMessage(window, WM_SYSKEYDOWN, VK_MENU, (LPARAM)(KF_ALTDOWN << 16));
        doubles::deliverMessage(window, WM_SYSKEYDOWN, VK_RETURN, altDown);
        doubles::deliverMessage(window, WM_SYSCHAR, '\r', altDown);
        doubles::deliverMessage(window, WM_SYSKEYUP, VK_RETURN, (LPARAM)(KF_ALTDOWN << 16));
        doubles::deliverMessage(window, WM_SYSKEYUP, VK_MENU, 0);
    }
};

struct StyleRow {
    const char *name;
    LONG hostStyle;
    const char *border;
    LONG shownStyle;
};

const StyleRow kStyles[] = {
    {"popup gets a caption", kPopup, "1", kPopup | kCaptionStyles},
    {"popup keeps its style without border", kPopup, "0", kPopup},
    {"a window with a caption keeps its own", kOverlapped, "1", kOverlapped},
    {"a dialog frame without caption gets one", kPopup | (LONG)0x00400000, "1", kPopup | kCaptionStyles},
};

class WindowStyleTest : public WindowShapeTest, public ::testing::WithParamInterface<StyleRow> {};

TEST_P(WindowStyleTest, TheWindowGetsACaptionOnlyWhereItHasNoneAndDDCloseGivesItsStyleBack)
{
    const StyleRow &row = GetParam();
    windowScript().style = row.hostStyle;
    windowScript().rect = RECT{10, 20, 650, 500};
    setSetting("PIXWELL_BORDER", row.border);
    setScale("2");
    ASSERT_EQ(DDInit(window), 0);
    ASSERT_EQ(DDSetGraphicsMode(320, 200, 8), 0);
    EXPECT_EQ(windowScript().style, row.shownStyle);
    const RECT client = doubles::clientRect();
    EXPECT_EQ(client.right, 640) << "the client area is the scaled frame, whatever the frame around it";
    EXPECT_EQ(client.bottom, 400);
    const bool changed = row.shownStyle != row.hostStyle;
    EXPECT_EQ(last("SetWindowPos")->arguments[6] & SWP_FRAMECHANGED, changed ? (uint64_t)SWP_FRAMECHANGED : 0u);

    DDClose();
    EXPECT_EQ(windowScript().style, row.hostStyle);
    EXPECT_EQ(windowScript().rect.left, 10);
    EXPECT_EQ(windowScript().rect.top, 20);
    EXPECT_EQ(windowScript().rect.right, 650);
    EXPECT_EQ(windowScript().rect.bottom, 500);
}

INSTANTIATE_TEST_SUITE_P(Rows, WindowStyleTest, ::testing::ValuesIn(kStyles), rowName<StyleRow>);

struct ResizeRow {
    const char *name;
    int clientWidth, clientHeight;
    int x, y, scale;
};

// The frame is 32x20, shown first at x2 in a client area of 64x40.
const ResizeRow kResizes[] = {
    {"larger: whole scale 3 centred", 100, 70, 2, 5, 3},
    {"wider only: the scale the height allows", 300, 41, 118, 0, 2},
    {"maximised to the work area", 1600, 1160, 0, 80, 50},
    {"just short of scale 2 is scale 1", 63, 40, 15, 10, 1},
};

class ResizeTest : public WindowShapeTest, public ::testing::WithParamInterface<ResizeRow> {};

TEST_P(ResizeTest, ANewClientAreaShowsTheFrameAtTheLargestWholeScaleAtOnce)
{
    const ResizeRow &row = GetParam();
    setScale("2");
    openPatternedFrame();
    const void *pixels = DDGetSurfacePointer();
    const int pitch = DDGetSurfacePitch();
    resizeClientTo(row.clientWidth, row.clientHeight);
    expectWholeScalePicture(row.x, row.y, row.scale);
    EXPECT_EQ(DDGetSurfacePointer(), pixels) << "the host's frame stays";
    EXPECT_EQ(DDGetSurfacePitch(), pitch);
    EXPECT_EQ(displayState.modeWidth, (DWORD)kFrameWidth);
}

INSTANTIATE_TEST_SUITE_P(Rows, ResizeTest, ::testing::ValuesIn(kResizes), rowName<ResizeRow>);

TEST_F(WindowShapeTest, AClientAreaSmallerThanTheFrameShowsItScaledDownKeepingItsAspect)
{
    openPatternedFrame();
    resizeClientTo(16, 20);  // half the frame's width: 16x10, 5 rows of black above and below
    const doubles::WindowPicture &picture = windowPicture();
    ASSERT_EQ(picture.width, 16);
    ASSERT_EQ(picture.height, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool bar = y < 5 || y >= 15;
            if (bar)
                EXPECT_EQ(picture.at(x, y), 0u) << x << "," << y;
            else
                EXPECT_NE(picture.at(x, y), doubles::kUnpainted) << x << "," << y;
        }
    // Halving samples between each pair: green falls between the two rows' values.
    const DWORD green = (picture.at(0, 5) >> 8) & 0xFF;
    EXPECT_GT(green, (colourAt(0, 0) >> 8) & 0xFF);
    EXPECT_LT(green, (colourAt(0, 1) >> 8) & 0xFF);
}

TEST_F(WindowShapeTest, FitFillsTheClientAreaAsFarAsTheAspectAllows)
{
    setSetting("PIXWELL_FIT", "1");
    openPatternedFrame();
    resizeClientTo(200, 100);  // 32x20 fills the height: 160x100, 20 columns of black each side
    expectPictureAt(20, 0, 160, 100);
    const doubles::WindowPicture &picture = windowPicture();
    EXPECT_EQ(picture.at(19, 50), 0u);
    EXPECT_EQ(picture.at(180, 50), 0u);
    // Pixel 0 of the frame covers columns 20 to 24 whole; the first blend comes at the edge to pixel 1.
    EXPECT_EQ(picture.at(20, 0) & 0xFFFFFF, colourAt(0, 0));
    EXPECT_EQ(picture.at(24, 0) & 0xFFFFFF, colourAt(0, 0));
}

TEST_F(WindowShapeTest, AMinimizedWindowKeepsThePictureUntilItHasAClientAreaAgain)
{
    setScale("2");
    openPatternedFrame();
    resizeClientTo(0, 0);
    EXPECT_EQ(count("BitBlt"), 0);
    EXPECT_EQ(count("CreateDIBSection"), 0);
    resizeClientTo(64, 40);
    EXPECT_EQ(count("CreateDIBSection"), 0) << "the same size as before: the same picture";
    resizeClientTo(96, 60);
    expectWholeScalePicture(0, 0, 3);
}

TEST_F(WindowShapeTest, BorderlessCoversTheMonitorsWholeRectangleAtTheLargestWholeScale)
{
    setSetting("PIXWELL_WINDOWED", "2");
    setScale("1");  // the window's only
    windowScript().style = kOverlapped;
    windowScript().exStyle = (LONG)WS_EX_WINDOWEDGE;
    windowScript().monitor = RECT{0, 0, 1000, 600};
    windowScript().workArea = RECT{0, 0, 1000, 560};
    openPatternedFrame();
    EXPECT_EQ(windowScript().style, kVisible | (LONG)WS_POPUP) << "no caption, no sizing border";
    EXPECT_EQ(windowScript().exStyle, 0) << "no edge";
    EXPECT_EQ(windowScript().rect.left, 0);
    EXPECT_EQ(windowScript().rect.top, 0);
    EXPECT_EQ(windowScript().rect.right, 1000);
    EXPECT_EQ(windowScript().rect.bottom, 600) << "the taskbar's part of the monitor too";
    expectWholeScalePicture(20, 0, 30);
    EXPECT_EQ(count("IDirectDraw::SetDisplayMode"), 0);
    DDClose();
    EXPECT_EQ(windowScript().style, kOverlapped);
    EXPECT_EQ(windowScript().exStyle, (LONG)WS_EX_WINDOWEDGE);
}

TEST_F(WindowShapeTest, BorderlessWithFitFillsTheHeightOfAWideMonitor)
{
    setSetting("PIXWELL_WINDOWED", "2");
    setSetting("PIXWELL_FIT", "1");
    windowScript().monitor = RECT{0, 0, 1920, 1080};
    ASSERT_EQ(DDInit(window), 0);
    ASSERT_EQ(DDSetGraphicsMode(640, 480, 16), 0);
    EXPECT_GT(count("BitBlt"), 1) << "a picture this size goes in bands";
    expectPictureAt(240, 0, 1440, 1080);
    EXPECT_EQ(windowPicture().at(239, 540), 0u);
    EXPECT_EQ(windowPicture().at(1680, 540), 0u);
}

// Pictures of many bands: each band lands in its place, and none shows another's pixels.
TEST_F(WindowShapeTest, APictureOfManyBandsShowsEveryFrameRowInItsPlace)
{
    frameWidth = 200;
    frameHeight = 150;
    setScale("3");
    openPatternedFrame();
    drawPattern(0);
    DDUnlockSurface();
    EXPECT_GT(count("BitBlt"), 1);
    expectWholeScalePicture(0, 0, 3);
}

// A fractional scale keeps the two frame rows it last resampled; a frame of two rows is all
// kept, so the next picture must not take them from the frame before.
TEST_F(WindowShapeTest, AtAFractionalScaleEachPictureComesFromItsOwnFrameOnly)
{
    frameWidth = 30;
    frameHeight = 2;
    setSetting("PIXWELL_FIT", "1");
    openPatternedFrame();
    resizeClientTo(1000, 700);  // 1000x67, at y 316
    drawPattern(9);
    DDUnlockSurface();
    const RECT picture = lastPicture();
    ASSERT_EQ(picture.right - picture.left, 1000);
    ASSERT_EQ(picture.bottom - picture.top, 67);
    std::vector<ResampleStep> columns(1000), rows(67);
    planResampling(frameWidth, 1000, columns.data());
    planResampling(frameHeight, 67, rows.data());
    int mismatches = 0;
    for (int y = 0; y < 67; ++y)
        for (int x = 0; x < 1000; ++x) {
            if (columns[x].weight || rows[y].weight)
                continue;  // a blend of two; the resampler's own tests check those
            const DWORD want = colourAt(columns[x].index + 9, rows[y].index + 9);
            const DWORD got = windowPicture().at(x, picture.top + y) & 0xFFFFFF;
            if (got != want && ++mismatches == 1)
                ADD_FAILURE() << "at " << x << "," << y << " expected " << std::hex << want << ", got " << got;
        }
    EXPECT_EQ(mismatches, 0);
}

// Between presents the host draws into its frame; a repaint shows the frame it last presented.
TEST_F(WindowShapeTest, ThePaintMessageShowsTheFrameLastPresentedNotTheOneBeingDrawn)
{
    setScale("2");
    openPatternedFrame();
    drawPattern(3);  // locked, not yet presented
    doubles::resetLogOnly();
    doubles::deliverMessage(window, WM_PAINT);
    EXPECT_GT(count("BitBlt"), 0) << "the picture drawn again";
    expectWholeScalePicture(0, 0, 2);
    DDUnlockSurface();
}

// Whichever way a picture is drawn, straight from the frame or through the bitmap, a repaint
// while the host is halfway through the next frame shows exactly what the last present showed.
struct RepaintRow {
    const char *name;
    int depth;
    const char *scale;
};

const RepaintRow kRepaintRows[] = {
    {"8 bits at x1", 8, "1"},   {"24 bits at x1", 24, "1"}, {"32 bits at x1", 32, "1"},
    {"16 bits at x1", 16, "1"}, {"8 bits at x2", 8, "2"},   {"24 bits at x3", 24, "3"},
};

class RepaintTest : public WindowShapeTest, public ::testing::WithParamInterface<RepaintRow> {
protected:
    // Every byte of the frame, so that each depth's pixels differ from one pattern to the next.
    void fillFrame(int seed)
    {
        ASSERT_EQ(DDLockSurface(), 0);
        BYTE *row = (BYTE *)DDGetSurfacePointer();
        const int rowBytes = frameWidth * (GetParam().depth + 7) / 8;
        for (int y = 0; y < frameHeight; ++y, row += DDGetSurfacePitch())
            for (int x = 0; x < rowBytes; ++x)
                row[x] = (BYTE)(x * 37 + y * 11 + seed);
    }
};

TEST_P(RepaintTest, ThePaintMessageShowsWhatTheLastPresentShowed)
{
    setScale(GetParam().scale);
    ASSERT_EQ(DDInit(window), 0);
    ASSERT_EQ(DDSetGraphicsMode(frameWidth, frameHeight, GetParam().depth), 0);
    PALETTEENTRY palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = PALETTEENTRY{(BYTE)i, (BYTE)(255 - i), (BYTE)(i * 3), 0};
    DDSetPalette(palette);
    fillFrame(0);
    DDUnlockSurface();
    const doubles::WindowPicture presented = windowPicture();

    fillFrame(100);  // locked, not yet presented
    doubles::deliverMessage(window, WM_PAINT);
    EXPECT_TRUE(windowPicture().pixels == presented.pixels) << "the repaint shows the frame being drawn";

    DDUnlockSurface();
    EXPECT_FALSE(windowPicture().pixels == presented.pixels) << "the second frame differs once presented";
    const doubles::WindowPicture second = windowPicture();
    doubles::deliverMessage(window, WM_PAINT);
    EXPECT_TRUE(windowPicture().pixels == second.pixels);
}

INSTANTIATE_TEST_SUITE_P(Rows, RepaintTest, ::testing::ValuesIn(kRepaintRows), rowName<RepaintRow>);

TEST_F(WindowShapeTest, AltEnterSwitchesToBorderlessAndBackToTheSamePlaceWithoutTheHostSeeingIt)
{
    windowScript().style = kPopup;
    windowScript().monitor = RECT{0, 0, 1000, 600};
    setSetting("PIXWELL_BORDER", "1");
    setScale("2");
    windowScript().altReleaseOpensMenu = true;
    openPatternedFrame();
    const RECT windowed = windowScript().rect;
    const LONG windowedStyle = windowScript().style;
    const void *pixels = DDGetSurfacePointer();

    pressAltEnter();
    EXPECT_EQ(windowScript().rect.right, 1000);
    EXPECT_EQ(windowScript().rect.bottom, 600);
    EXPECT_EQ(windowScript().style, kPopup);
    expectWholeScalePicture(20, 0, 30);

    doubles::resetLogOnly();
    pressAltEnter();
    EXPECT_EQ(windowScript().rect.left, windowed.left);
    EXPECT_EQ(windowScript().rect.top, windowed.top);
    EXPECT_EQ(windowScript().rect.right, windowed.right);
    EXPECT_EQ(windowScript().rect.bottom, windowed.bottom);
    EXPECT_EQ(windowScript().style, windowedStyle);
    expectWholeScalePicture(0, 0, 2);
    EXPECT_EQ(DDGetSurfacePointer(), pixels);

    // Only Alt's own key down and up reach the host, and no menu command: its loop would stall.
    const Messages seen = doubles::hostProcedureMessages();
    for (UINT message : seen)
        EXPECT_NE(message, (UINT)WM_SYSCOMMAND);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), (UINT)WM_SYSKEYDOWN), 2) << "Alt, twice";
    EXPECT_EQ(std::count(seen.begin(), seen.end(), (UINT)WM_SYSKEYUP), 2) << "Alt, twice";
    EXPECT_EQ(std::count(seen.begin(), seen.end(), (UINT)WM_SYSCHAR), 0);
}

TEST_F(WindowShapeTest, AHeldReturnTogglesOnce)
{
    openPatternedFrame();
    pressAltEnter();
    const RECT borderless = windowScript().rect;
    pressAltEnter(true);
    EXPECT_EQ(windowScript().rect.right, borderless.right);
    EXPECT_EQ(windowScript().rect.bottom, borderless.bottom);
}

TEST_F(WindowShapeTest, StartedBorderlessAltEnterGoesToTheWindowTheScaleAsksFor)
{
    setSetting("PIXWELL_WINDOWED", "2");
    setSetting("PIXWELL_BORDER", "1");
    setScale("3");
    windowScript().style = kPopup;
    openPatternedFrame();
    pressAltEnter();
    EXPECT_EQ(windowScript().style, kPopup | kCaptionStyles);
    const RECT client = doubles::clientRect();
    EXPECT_EQ(client.right, kFrameWidth * 3);
    EXPECT_EQ(client.bottom, kFrameHeight * 3);
    expectWholeScalePicture(0, 0, 3);
}

TEST_F(WindowShapeTest, ANewModeWhileBorderlessStaysBorderless)
{
    windowScript().monitor = RECT{0, 0, 1000, 600};
    openPatternedFrame();
    pressAltEnter();
    ASSERT_EQ(DDSetGraphicsMode(100, 100, 8), 0);
    EXPECT_EQ(windowScript().rect.right, 1000);
    EXPECT_EQ(windowScript().rect.bottom, 600);
    EXPECT_EQ(last("BitBlt")->arguments[3], 600u) << "100x100 at x6";
    pressAltEnter();
    const RECT client = doubles::clientRect();
    EXPECT_EQ(client.right, 100) << "the window sized for the new frame, not the old place";
    EXPECT_EQ(client.bottom, 100);
}

struct PassedOnRow {
    const char *name;
    const char *windowed;
    const char *toggle;
};

const PassedOnRow kPassedOn[] = {{"toggle off", "1", "0"}, {"full screen", "0", "1"}};

class AltEnterPassedOnTest : public WindowShapeTest, public ::testing::WithParamInterface<PassedOnRow> {};

TEST_P(AltEnterPassedOnTest, TheHostGetsTheKeystrokeAndNothingChanges)
{
    const PassedOnRow &row = GetParam();
    setSetting("PIXWELL_WINDOWED", row.windowed);
    setSetting("PIXWELL_TOGGLE", row.toggle);
    ASSERT_EQ(DDInit(window), 0);
    ASSERT_EQ(DDSetGraphicsMode(kFrameWidth, kFrameHeight, 8), 0);
    const RECT before = windowScript().rect;
    doubles::clearHostProcedureMessages();
    pressAltEnter();
    EXPECT_EQ(doubles::hostProcedureMessages(),
              (Messages{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP, WM_SYSKEYUP}));
    EXPECT_EQ(windowScript().rect.right, before.right);
    EXPECT_EQ(windowScript().rect.bottom, before.bottom);
}

INSTANTIATE_TEST_SUITE_P(Rows, AltEnterPassedOnTest, ::testing::ValuesIn(kPassedOn), rowName<PassedOnRow>);

TEST_F(WindowShapeTest, AfterTheWindowIsDestroyedEveryExportWorksOnTheFrameOrFailsAsUsual)
{
    openPatternedFrame();
    PALETTEENTRY table[256] = {};
    // The window's last message, while it still exists; after it every call on it fails.
    doubles::deliverMessage(window, WM_NCDESTROY);
    windowScript().destroyed = true;
    EXPECT_EQ(doubles::heldWindowDcs(), 0) << "the window's device context went with it";
    doubles::resetLogOnly();

    EXPECT_EQ(DDLockSurface(), 0);
    const BYTE block[4 * 4 * 4] = {1, 2, 3};
    DDCopyToSurface(1, 1, block, 4, 4);
    EXPECT_EQ(((BYTE *)DDGetSurfacePointer())[DDGetSurfacePitch() + 4], 1);
    DDUnlockSurface();
    DDSetPalette(table);
    DDSetColor(1, &table[2]);
    DDWaitRetrace();
    DDPixelFormatInfo();
    EXPECT_EQ(DDGotFocus(window), 0);
    EXPECT_EQ(count("BitBlt") + count("StretchDIBits") + count("PatBlt"), 0) << "nothing drawn on a window gone";
    EXPECT_TRUE(messages().empty());

    EXPECT_EQ(DDSetGraphicsMode(64, 48, 8), 1);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Couldn't set display mode"}));
    doubles::resetLogOnly();
    DDClose();
    EXPECT_EQ(count("SetWindowPos") + count("SetWindowLongA") + count("SetWindowLongPtrA"), 0)
        << "nothing given back to a window that is gone";
    EXPECT_EQ(DDGetSurfacePointer(), nullptr);
}

} // namespace
