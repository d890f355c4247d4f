// The windowed backend against the stand-in: no display mode is set, the frame's layout per
// depth, the window's size and place, refused sizes, what the window shows and when, and the
// window's paint message while windowed. What every backend does alike is in
// backend_contract_test.cpp.
#include "windowed_fixture.h"
#include "tests/unit/row_name.h"

#include <limits.h>

using doubles::platformCalls;
using doubles::platformOperations;
using doubles::windowScript;
using Ops = std::vector<std::string>;

namespace {

const LONG kCaptionStyle = 0x00C00000;

TEST_F(WindowedTest, TheModeIsAFrameOfOurOwnAndTheDisplayModeIsNeverSet)
{
    ASSERT_EQ(DDInit(window), 0);
    ASSERT_EQ(DDSetGraphicsMode(320, 200, 8), 0);
    EXPECT_EQ(count("IDirectDraw::SetDisplayMode"), 0);
    EXPECT_EQ(count("IDirectDraw::CreateSurface"), 0);
    EXPECT_EQ(doubles::liveVirtualBlocks(), 2) << "the frame, and the copy of it last shown for repaints";
    EXPECT_EQ(DDLockSurface(), 0);
    EXPECT_EQ(count("IDirectDraw::SetDisplayMode"), 0);
    EXPECT_TRUE(messages().empty());
}

struct LayoutRow {
    int depth;
    LONG pitch;  // for 13 pixels
    DWORD bitCount, flags, red, green, blue;
};

const LayoutRow kLayouts[] = {
    {8, 16, 8, DDPF_RGB | DDPF_PALETTEINDEXED8, 0, 0, 0},
    {15, 28, 16, DDPF_RGB, 0x7C00, 0x03E0, 0x001F},
    {16, 28, 16, DDPF_RGB, 0xF800, 0x07E0, 0x001F},
    {24, 40, 24, DDPF_RGB, 0xFF0000, 0x00FF00, 0x0000FF},
    {32, 52, 32, DDPF_RGB, 0xFF0000, 0x00FF00, 0x0000FF},
};

class FrameLayoutTest : public WindowedTest, public ::testing::WithParamInterface<LayoutRow> {};

TEST_P(FrameLayoutTest, LockHandsOutTheFrameInTheLayoutOfAFullScreenMode)
{
    const LayoutRow &row = GetParam();
    ASSERT_EQ(DDInit(window), 0);
    ASSERT_EQ(DDSetGraphicsMode(13, 7, row.depth), 0);
    ASSERT_EQ(DDLockSurface(), 0);
    EXPECT_EQ(DDGetSurfacePitch(), row.pitch);

    const DDPIXELFORMAT *format = DDPixelFormatInfo();
    EXPECT_EQ(format->dwSize, sizeof(DDPIXELFORMAT));
    EXPECT_EQ(format->dwFlags, row.flags);
    EXPECT_EQ(format->dwRGBBitCount, row.bitCount);
    EXPECT_EQ(format->dwRBitMask, row.red);
    EXPECT_EQ(format->dwGBitMask, row.green);
    EXPECT_EQ(format->dwBBitMask, row.blue);
}

INSTANTIATE_TEST_SUITE_P(Depths, FrameLayoutTest, ::testing::ValuesIn(kLayouts));

struct PlacementRow {
    const char *name;
    LONG style;
    bool menu;
    const char *scale;
    RECT workArea;
    int width, height;
    RECT placed;  // x, y, width, height given to SetWindowPos
    int clientWidth, clientHeight;
};

// The double's caption style adds 4 pixels left and right, 26 above and 4 below; a menu 20 more above.
const PlacementRow kPlacements[] = {
    {"popup at x2", 0, false, "2", {0, 0, 1600, 1160}, 320, 200, {480, 380, 640, 400}, 640, 400},
    {"popup fitting", 0, false, "0", {0, 0, 1600, 1160}, 320, 200, {0, 80, 1600, 1000}, 1600, 1000},
    {"caption fitting", kCaptionStyle, false, "0", {0, 0, 1600, 1160}, 320, 200, {156, 165, 1288, 830}, 1280, 800},
    {"caption and menu at x1", kCaptionStyle, true, "1", {0, 0, 1600, 1160}, 640, 480, {476, 315, 648, 530}, 640, 480},
    {"larger than the work area", 0, false, "3", {100, 50, 1700, 1210}, 640, 480, {100, 50, 1920, 1440}, 1920, 1440},
    {"fitting nowhere is x1", 0, false, "0", {0, 0, 1600, 1160}, 2000, 1500, {0, 0, 2000, 1500}, 2000, 1500},
};

class PlacementTest : public WindowedTest, public ::testing::WithParamInterface<PlacementRow> {};

TEST_P(PlacementTest, TheClientAreaIsTheScaledFrameCentredInTheWorkArea)
{
    const PlacementRow &row = GetParam();
    windowScript().style = row.style;
    windowScript().hasMenu = row.menu;
    windowScript().workArea = row.workArea;
    setScale(row.scale);
    ASSERT_EQ(DDInit(window), 0);
    doubles::resetLogOnly();
    ASSERT_EQ(DDSetGraphicsMode(row.width, row.height, 16), 0);

    const doubles::PlatformCall *placed = nullptr;
    for (const doubles::PlatformCall &call : platformCalls())
        if (call.operation == "SetWindowPos")
            placed = &call;
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->arguments[0], doubles::arg(window));
    EXPECT_EQ((LONG)placed->arguments[2], row.placed.left);
    EXPECT_EQ((LONG)placed->arguments[3], row.placed.top);
    EXPECT_EQ((LONG)placed->arguments[4], row.placed.right);
    EXPECT_EQ((LONG)placed->arguments[5], row.placed.bottom);
    EXPECT_EQ(placed->arguments[6], (uint64_t)(SWP_NOZORDER | SWP_NOACTIVATE)) << "the style and order stay";
    EXPECT_EQ(doubles::lastDibHeader().biWidth, row.clientWidth);
    EXPECT_LT(doubles::lastDibHeader().biHeight, 0) << "rows top first";
    expectPictureAt(0, 0, row.clientWidth, row.clientHeight);
}

INSTANTIATE_TEST_SUITE_P(Rows, PlacementTest, ::testing::ValuesIn(kPlacements), rowName<PlacementRow>);

TEST_F(WindowedTest, DDCloseGivesTheWindowItsPlaceBack)
{
    windowScript().rect = RECT{10, 20, 650, 500};
    ASSERT_EQ(DDInit(window), 0);
    ASSERT_EQ(DDSetGraphicsMode(320, 200, 8), 0);
    ASSERT_EQ(DDSetGraphicsMode(160, 100, 8), 0);
    DDClose();
    EXPECT_EQ(windowScript().rect.left, 10);
    EXPECT_EQ(windowScript().rect.top, 20);
    EXPECT_EQ(windowScript().rect.right, 650);
    EXPECT_EQ(windowScript().rect.bottom, 500);
}

struct RefusedRow {
    int width, height, depth;
    const char *scale;
};

// Sizes no frame can have, and depths no full-screen mode has: refused before any allocation.
const RefusedRow kRefused[] = {
    {0, 480, 8, "1"},         {640, 0, 8, "1"},         {-640, 480, 8, "1"}, {640, 480, 12, "1"},
    {640, 480, 0, "1"},       {16385, 1, 8, "1"},       {1, 20000, 32, "1"}, {INT_MAX, INT_MAX, 32, "1"},
    {INT_MIN, INT_MIN, 8, "1"}, {2000, 100, 8, "9"}, {100, 1100, 8, "16"},
};

TEST_F(WindowedTest, ImpossibleSizesAndDepthsShowTheBoxAndKeepTheFrame)
{
    for (const RefusedRow &row : kRefused) {
        SCOPED_TRACE(::testing::Message() << row.width << "x" << row.height << "x" << row.depth << " at x"
                                          << row.scale);
        SetUp();
        setScale(row.scale);
        ASSERT_EQ(DDInit(window), 0);
        ASSERT_EQ(DDSetGraphicsMode(32, 16, 8), 0);
        doubles::resetLogOnly();
        EXPECT_EQ(DDSetGraphicsMode(row.width, row.height, row.depth), 1);
        EXPECT_EQ(messages(), (std::vector<std::string>{"Couldn't set display mode"}));
        EXPECT_EQ(count("VirtualAlloc"), 0) << "refused before any allocation";
        EXPECT_EQ(count("SetWindowPos"), 0);
        EXPECT_EQ(DDLockSurface(), 0) << "the frame before stays";
        EXPECT_EQ(DDGetSurfacePitch(), 32);
        DDClose();
    }
}

TEST_F(WindowedTest, WithoutAWindowThereIsNoFrame)
{
    ASSERT_EQ(DDInit(NULL), 0);
    EXPECT_EQ(DDSetGraphicsMode(320, 200, 8), 1);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Couldn't set display mode"}));
    EXPECT_EQ(count("GetDC"), 0);
}

TEST_F(WindowedTest, WhenThePlatformRefusesMemoryOrBitmapTheBoxShowsAndNothingIsHeld)
{
    for (const char *operation : {"VirtualAlloc", "GetDC", "CreateCompatibleDC", "CreateDIBSection"}) {
        SCOPED_TRACE(operation);
        SetUp();
        ASSERT_EQ(DDInit(window), 0);
        doubles::failOperation(operation);
        EXPECT_EQ(DDSetGraphicsMode(320, 200, 16), 1);
        EXPECT_EQ(messages(), (std::vector<std::string>{"Couldn't set display mode"}));
        EXPECT_EQ(doubles::liveVirtualBlocks(), 0);
        EXPECT_EQ(doubles::liveGdiObjects(), 0);
        EXPECT_EQ(doubles::heldWindowDcs(), 0);
        EXPECT_EQ(DDLockSurface(), 1);
        doubles::stopFailing();
        DDClose();
    }
}

TEST_F(WindowedTest, AFrameIsNeverLostAndItsLockNeedsNoPlatformCall)
{
    openMode(64, 48, 8);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(DDLockSurface(), 0);
    EXPECT_TRUE(platformOperations().empty());
    EXPECT_TRUE(messages().empty());
}

PALETTEENTRY paletteEntry(int i)
{
    return PALETTEENTRY{(BYTE)i, (BYTE)(i * 3), (BYTE)(255 - i), 0};
}

DWORD colourOf(const PALETTEENTRY &entry)
{
    return (DWORD)entry.peRed << 16 | (DWORD)entry.peGreen << 8 | entry.peBlue;
}

class WindowedPaletteTest : public WindowedTest {
protected:
    PALETTEENTRY table[256];

    int scale = 2;

    // A 3x2 8-bit frame of indices 0..5 at the scale, with the palette set.
    void openFrame()
    {
        for (int i = 0; i < 256; ++i)
            table[i] = paletteEntry(i);
        setScale(scale == 1 ? "1" : "2");
        ASSERT_EQ(DDInit(window), 0);
        ASSERT_EQ(DDSetGraphicsMode(3, 2, 8), 0);
        ASSERT_EQ(DDLockSurface(), 0);
        BYTE *frame = (BYTE *)DDGetSurfacePointer();
        for (int i = 0; i < 6; ++i)
            frame[(i / 3) * DDGetSurfacePitch() + i % 3] = (BYTE)i;
        DDUnlockSurface();
        DDSetPalette(table);
        doubles::resetLogOnly();
    }

    void expectShown(const PALETTEENTRY *entries)
    {
        const doubles::WindowPicture &picture = doubles::windowPicture();
        ASSERT_EQ(picture.width, 3 * scale);
        ASSERT_EQ(picture.height, 2 * scale);
        for (int y = 0; y < 2 * scale; ++y)
            for (int x = 0; x < 3 * scale; ++x)
                EXPECT_EQ(picture.at(x, y), colourOf(entries[(y / scale) * 3 + x / scale])) << x << "," << y;
    }
};

TEST_F(WindowedPaletteTest, SetPaletteShowsTheFrameAtOnceThroughTheNewPalette)
{
    openFrame();
    expectShown(table);
}

TEST_F(WindowedPaletteTest, UnlockShowsTheFrameAndSendsTheDrawingOnBeforeReturning)
{
    openFrame();
    ASSERT_EQ(DDLockSurface(), 0);
    DDUnlockSurface();
    EXPECT_EQ(platformOperations(), (Ops{"GdiFlush", "BitBlt", "PeekMessageA"}));
    const auto &peek = platformCalls().back().arguments;
    EXPECT_EQ(peek[1], 0u) << "any window of the thread";
    EXPECT_EQ(peek[2], 0x7FFFu) << "a filter that matches no message";
    EXPECT_EQ(peek[3], 0x7FFFu);
    EXPECT_EQ(peek[4], (uint64_t)PM_NOREMOVE);
    const auto &blit = platformCalls()[1].arguments;
    EXPECT_EQ(blit[0], doubles::arg(doubles::windowDc()));
    EXPECT_EQ(blit[3], 6u);
    EXPECT_EQ(blit[4], 4u);
    EXPECT_EQ(blit[8], (uint64_t)SRCCOPY);
}

TEST_F(WindowedPaletteTest, SetColorShowsAtTheNextRetraceOnceForAllEntries)
{
    openFrame();
    for (int i = 0; i < 256; ++i) {
        table[i] = PALETTEENTRY{(BYTE)(255 - i), 7, (BYTE)i, 0};
        DDSetColor(i, &table[i]);
    }
    EXPECT_EQ(count("BitBlt"), 0) << "nothing shown before the retrace";
    DDWaitRetrace();
    EXPECT_EQ(count("IDirectDraw::WaitForVerticalBlank"), 1);
    EXPECT_EQ(count("BitBlt"), 1);
    expectShown(table);
    DDWaitRetrace();
    EXPECT_EQ(count("IDirectDraw::WaitForVerticalBlank"), 2);
    EXPECT_EQ(count("BitBlt"), 1) << "no change, nothing shown again";
}

TEST_F(WindowedPaletteTest, DrawnStraightAtScaleOneThePaletteGoesThroughTheColourTable)
{
    scale = 1;
    openFrame();
    expectShown(table);
    table[5] = PALETTEENTRY{200, 100, 50, 0};
    DDSetColor(5, &table[5]);
    DDWaitRetrace();
    EXPECT_EQ(count("StretchDIBits"), 1);
    expectShown(table);
    doubles::resetLogOnly();
    doubles::deliverMessage(window, WM_PAINT);
    EXPECT_EQ(count("StretchDIBits"), 1) << "the repaint uses the colours last shown";
    expectShown(table);
}

TEST_F(WindowedPaletteTest, SetColorShowsAtTheNextUnlockWhenThatComesFirst)
{
    openFrame();
    table[4] = PALETTEENTRY{1, 2, 3, 0};
    DDSetColor(4, &table[4]);
    ASSERT_EQ(DDLockSurface(), 0);
    DDUnlockSurface();
    expectShown(table);
}

TEST_F(WindowedPaletteTest, IndicesOutsideThePaletteAreIgnored)
{
    openFrame();
    const PALETTEENTRY red = {255, 0, 0, 0};
    DDSetColor(-1, &red);
    DDSetColor(256, &red);
    PALETTEENTRY entry = PALETTEENTRY{9, 9, 9, 9};
    DDGetColor(256, &entry);
    EXPECT_EQ(entry.peRed, 9);
    DDWaitRetrace();
    EXPECT_EQ(count("BitBlt"), 0);
}

TEST_F(WindowedTest, TheWindowPaintsTheLastFrameItselfAndPassesEverythingElseOn)
{
    setScale("1");
    ASSERT_EQ(DDInit(window), 0);
    ASSERT_EQ(DDSetGraphicsMode(4, 4, 32), 0);
    ASSERT_EQ(DDLockSurface(), 0);
    ((DWORD *)DDGetSurfacePointer())[5] = 0x123456;
    DDUnlockSurface();
    doubles::resetLogOnly();
    doubles::clearHostProcedureMessages();

    EXPECT_EQ(doubles::deliverMessage(window, WM_PAINT), 0);
    EXPECT_EQ(platformOperations(), (Ops{"BeginPaint", "StretchDIBits", "EndPaint"})) << "32 bits at x1: no copy";
    EXPECT_EQ(doubles::windowPicture().at(1, 1), 0x123456u);
    EXPECT_EQ(doubles::deliverMessage(window, WM_ERASEBKGND), 1);
    const UINT keyDown = 0x0100;
    doubles::deliverMessage(window, keyDown);
    EXPECT_EQ(doubles::hostProcedureMessages(), (std::vector<UINT>{keyDown}));

    DDClose();
    doubles::clearHostProcedureMessages();
    doubles::deliverMessage(window, WM_PAINT);
    EXPECT_EQ(doubles::hostProcedureMessages(), (std::vector<UINT>{(UINT)WM_PAINT})) << "the host paints again";
}

TEST_F(WindowedTest, AtScaleOne8And24And32BitFramesAreDrawnStraightAndOthersThroughTheBitmap)
{
    const Ops straight = {"StretchDIBits", "PeekMessageA"}, throughBitmap = {"GdiFlush", "BitBlt", "PeekMessageA"};
    const struct {
        int depth;
        const char *scale;
        const Ops &drawing;
        int bitmaps;
    } rows[] = {{32, "1", straight, 0},      {24, "1", straight, 0},      {8, "1", straight, 0},
                {32, "2", throughBitmap, 1}, {16, "1", throughBitmap, 1}, {15, "1", throughBitmap, 1}};
    for (const auto &row : rows) {
        SCOPED_TRACE(::testing::Message() << row.depth << "-bit at x" << row.scale);
        SetUp();
        setScale(row.scale);
        ASSERT_EQ(DDInit(window), 0);
        ASSERT_EQ(DDSetGraphicsMode(5, 3, row.depth), 0);
        EXPECT_EQ(count("CreateDIBSection"), row.bitmaps);
        doubles::resetLogOnly();
        ASSERT_EQ(DDLockSurface(), 0);
        DDUnlockSurface();
        EXPECT_EQ(platformOperations(), row.drawing);
        DDClose();
    }
}

TEST_F(WindowedTest, ADestroyedWindowGetsItsProcedureBackAtOnce)
{
    ASSERT_EQ(DDInit(window), 0);
    ASSERT_EQ(DDSetGraphicsMode(8, 8, 8), 0);
    doubles::clearHostProcedureMessages();
    doubles::deliverMessage(window, WM_NCDESTROY);
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_WNDPROC), (LONG_PTR)doubles::hostProcedure());
    EXPECT_EQ(doubles::hostProcedureMessages(), (std::vector<UINT>{(UINT)WM_NCDESTROY}));
}

} // namespace
