// The exclusive backend: the exact platform calls of each export, its error reports, the
// state after each transition and the release of every object.
#include "display_fixture.h"

using doubles::arg;
using doubles::directDrawScript;
using doubles::platformCalls;
using doubles::platformOperations;
using Ops = std::vector<std::string>;

namespace {

TEST_F(DisplayTest, InitCreatesTheObjectAndTakesTheFullScreenExclusively)
{
    ASSERT_EQ(DDInit(window), 0);

    ASSERT_EQ(platformOperations(), (Ops{"DirectDrawCreate", "IDirectDraw::SetCooperativeLevel"}));
    const auto &create = platformCalls()[0].arguments;
    EXPECT_EQ(create[0], 0u) << "the active display driver";
    EXPECT_NE(create[1], 0u) << "a slot for the object";
    EXPECT_EQ(create[2], 0u) << "no outer object";
    const auto &level = platformCalls()[1].arguments;
    EXPECT_EQ(level[1], arg(window));
    EXPECT_EQ(level[2], 0x11u);
    EXPECT_TRUE(messages().empty());
}

TEST_F(DisplayTest, SetGraphicsModeSetsTheModeAndCreatesThePrimarySurface)
{
    ASSERT_EQ(DDInit(window), 0);
    doubles::resetLogOnly();
    ASSERT_EQ(DDSetGraphicsMode(640, 480, 8), 0);

    // Then the window lends its procedure to the screenshot key.
    ASSERT_EQ(platformOperations(),
              (Ops{"IDirectDraw::SetDisplayMode", "IDirectDraw::CreateSurface", "SetWindowLongPtrA"}));
    const auto &mode = platformCalls()[0].arguments;
    EXPECT_EQ(mode[1], 640u);
    EXPECT_EQ(mode[2], 480u);
    EXPECT_EQ(mode[3], 8u);
    const auto &create = platformCalls()[1].arguments;
    EXPECT_NE(create[1], 0u) << "the surface description";
    EXPECT_NE(create[2], 0u) << "a slot for the surface";
    EXPECT_EQ(create[3], 0u);
    EXPECT_EQ(create[4], sizeof(DDSURFACEDESC)) << "dwSize";
    EXPECT_EQ(create[5], (uint64_t)DDSD_CAPS);
    EXPECT_EQ(create[6], (uint64_t)DDSCAPS_PRIMARYSURFACE);
    EXPECT_NE(exclusiveState.primary, nullptr);
}

// Each failing step of the mode and the lock, the text it shows and what the export answers;
// DDInit's, which every backend shares, are in backend_contract_test.cpp.
struct ErrorRow {
    const char *step;
    void (*fail)(doubles::DirectDrawScript &);
    int (*run)(HWND);
    const char *text;
};

int initAndSetMode(HWND window)
{
    if (DDInit(window) != 0)
        return -1;
    return DDSetGraphicsMode(640, 480, 8);
}
int initModeAndLock(HWND window)
{
    if (DDInit(window) != 0 || DDSetGraphicsMode(640, 480, 8) != 0)
        return -1;
    return DDLockSurface();
}

const ErrorRow kErrorRows[] = {
    {"display mode", [](doubles::DirectDrawScript &s) { s.setDisplayMode = kFailure; }, initAndSetMode,
     "Couldn't set display mode"},
    {"primary surface", [](doubles::DirectDrawScript &s) { s.createSurface = kFailure; }, initAndSetMode,
     "Couldn't create primary surface"},
    {"lock", [](doubles::DirectDrawScript &s) { s.lock = kFailure; }, initModeAndLock, "Couldn't lock surface"},
};

TEST_F(DisplayTest, EachFailingStepShowsItsTextInAnOwnerlessErrorBoxAndReturnsOne)
{
    for (const ErrorRow &row : kErrorRows) {
        SetUp();
        row.fail(directDrawScript());
        EXPECT_EQ(row.run(window), 1) << row.step;
        ASSERT_EQ(doubles::messageBoxes().size(), 1u) << row.step;
        const doubles::MessageBoxShown &box = doubles::messageBoxes()[0];
        EXPECT_EQ(box.text, row.text) << row.step;
        EXPECT_EQ(box.caption, "Error") << row.step;
        EXPECT_EQ(box.owner, nullptr) << row.step;
        EXPECT_EQ(box.type, (UINT)MB_OK) << row.step;
        DDClose();
        EXPECT_EQ(doubles::liveDirectDrawObjects(), 0) << row.step;
    }
}

TEST_F(DisplayTest, FailedDisplayModeKeepsThePreviousModeAndSurface)
{
    openMode(640, 480, 16);
    IDirectDrawSurface *surface = exclusiveState.primary;
    directDrawScript().setDisplayMode = kFailure;

    EXPECT_EQ(DDSetGraphicsMode(800, 600, 32), 1);
    EXPECT_EQ(exclusiveState.primary, surface);
    EXPECT_EQ(displayState.bytesPerPixel, 2);
    EXPECT_EQ(displayState.modeWidth, 640u);
    EXPECT_EQ(platformOperations(), (Ops{"IDirectDraw::SetDisplayMode", "MessageBoxA"}));
}

TEST_F(DisplayTest, FailedSurfaceCreationLeavesNoSurfaceAndThePreviousMode)
{
    openMode(640, 480, 16);
    directDrawScript().createSurface = kFailure;

    EXPECT_EQ(DDSetGraphicsMode(320, 200, 8), 1);
    EXPECT_EQ(exclusiveState.primary, nullptr);
    EXPECT_EQ(displayState.bytesPerPixel, 2);
    EXPECT_EQ(displayState.modeWidth, 640u);
    EXPECT_EQ(displayState.modeHeight, 480u);
    EXPECT_EQ(platformOperations(), (Ops{"IDirectDraw::SetDisplayMode", "IDirectDrawSurface::Release",
                                         "IDirectDraw::CreateSurface", "MessageBoxA"}));
}

TEST_F(DisplayTest, ASecondModeReleasesThePreviousSurfaceBeforeCreatingTheNext)
{
    openMode(640, 480, 8);
    IDirectDrawSurface *first = exclusiveState.primary;
    ASSERT_EQ(DDSetGraphicsMode(800, 600, 16), 0);

    ASSERT_EQ(platformOperations(), (Ops{"IDirectDraw::SetDisplayMode", "IDirectDrawSurface::Release",
                                         "IDirectDraw::CreateSurface"}));
    EXPECT_EQ(platformCalls()[1].arguments[0], arg(first));
    EXPECT_EQ(displayState.bytesPerPixel, 2);
}

TEST_F(DisplayTest, LockPassesTheSharedDescriptionAndWaits)
{
    openMode(640, 480, 8);
    ASSERT_EQ(DDLockSurface(), 0);

    ASSERT_EQ(platformOperations(), (Ops{"IDirectDrawSurface::Lock"}));
    const auto &lock = platformCalls()[0].arguments;
    EXPECT_EQ(lock[1], 0u) << "whole surface";
    EXPECT_NE(lock[2], 0u) << "the surface description";
    EXPECT_EQ(lock[3], (uint64_t)DDLOCK_WAIT);
    EXPECT_EQ(lock[4], 0u) << "no event";
    EXPECT_EQ(lock[5], sizeof(DDSURFACEDESC)) << "dwSize as the mode set it";

    doubles::SurfaceMemory memory = doubles::primarySurfaceMemory();
    EXPECT_EQ(DDGetSurfacePointer(), memory.firstRow);
    EXPECT_EQ(DDGetSurfacePitch(), memory.pitch);
    EXPECT_GT(DDGetSurfacePitch(), 640) << "the double's pitch is wider than the row";
}

TEST_F(DisplayTest, LockRestoresALostSurfaceAndLocksAgain)
{
    directDrawScript().lostLocks = 2;
    openMode(640, 480, 8);

    EXPECT_EQ(DDLockSurface(), 0);
    EXPECT_EQ(platformOperations(), (Ops{"IDirectDrawSurface::Lock", "IDirectDrawSurface::Restore",
                                         "IDirectDrawSurface::Lock", "IDirectDrawSurface::Restore",
                                         "IDirectDrawSurface::Lock"}));
    EXPECT_TRUE(messages().empty());
}

TEST_F(DisplayTest, LockGivesUpOnASurfaceThatStaysLost)
{
    directDrawScript().lostLocks = 1000;
    openMode(640, 480, 8);

    EXPECT_EQ(DDLockSurface(), 1);
    EXPECT_EQ(messages(), (Ops{"Couldn't lock surface"}));
    int locks = 0;
    for (const std::string &op : platformOperations())
        locks += op == "IDirectDrawSurface::Lock";
    EXPECT_GT(locks, 1);
    EXPECT_LE(locks, 32) << "the repetition is bounded";
}

TEST_F(DisplayTest, UnlockPassesTheAddressTheLockProduced)
{
    openMode(640, 480, 8);
    ASSERT_EQ(DDLockSurface(), 0);
    void *locked = DDGetSurfacePointer();
    DDUnlockSurface();

    ASSERT_EQ(platformOperations().back(), "IDirectDrawSurface::Unlock");
    EXPECT_EQ(platformCalls().back().arguments[1], arg(locked));
}

// The first wait is timed to judge the platform's; one that waits adds nothing from then on.
TEST_F(DisplayTest, WaitRetraceWaitsForTheBlankToBegin)
{
    openMode(640, 480, 8);
    DDWaitRetrace();
    ASSERT_EQ(platformOperations(), (Ops{"QueryPerformanceFrequency", "QueryPerformanceCounter",
                                         "IDirectDraw::WaitForVerticalBlank", "QueryPerformanceCounter"}));
    EXPECT_EQ(platformCalls()[2].arguments[1], (uint64_t)DDWAITVB_BLOCKBEGIN);
    EXPECT_EQ(platformCalls()[2].arguments[2], 0u);

    doubles::resetLogOnly();
    DDWaitRetrace();
    ASSERT_EQ(platformOperations(), (Ops{"IDirectDraw::WaitForVerticalBlank"}));
    EXPECT_EQ(platformCalls()[0].arguments[1], (uint64_t)DDWAITVB_BLOCKBEGIN);
}

TEST_F(DisplayTest, PixelFormatInfoAsksTheSurfaceAndAlwaysReturnsTheSameRecord)
{
    directDrawScript().pixelFormat.dwRGBBitCount = 16;
    directDrawScript().pixelFormat.dwRBitMask = 0xF800;
    openMode(640, 480, 16);

    DDPIXELFORMAT *first = DDPixelFormatInfo();
    ASSERT_EQ(platformOperations(), (Ops{"IDirectDrawSurface::GetPixelFormat"}));
    EXPECT_EQ(platformCalls()[0].arguments[1], arg(&displayState.pixelFormat));
    EXPECT_EQ(first->dwSize, sizeof(DDPIXELFORMAT));
    EXPECT_EQ(first->dwRGBBitCount, 16u);
    EXPECT_EQ(first->dwRBitMask, 0xF800u);
    EXPECT_EQ(DDPixelFormatInfo(), first);
}

TEST_F(DisplayTest, GotFocusComparesTheFocusedWindowByIdentity)
{
    displayState.surfaceDesc.dwFlags = 0x77;
    doubles::setFocusWindow(reinterpret_cast<HWND>(0x9999));
    EXPECT_EQ(DDGotFocus(window), 0);
    EXPECT_EQ(displayState.surfaceDesc.dwFlags, 0x77u) << "untouched without the focus";

    doubles::setFocusWindow(window);
    EXPECT_EQ(DDGotFocus(window), 1);
    EXPECT_EQ(displayState.surfaceDesc.dwSize, sizeof(DDSURFACEDESC));
    EXPECT_EQ(displayState.surfaceDesc.dwFlags, (DWORD)DDSD_PITCH);
    EXPECT_EQ(platformOperations(), (Ops{"GetFocus", "GetFocus"}));
}

TEST_F(DisplayTest, CloseReleasesTheSurfaceThenTheObjectOnce)
{
    openMode(640, 480, 8);
    DDClose();
    DDClose();

    // The window's own procedure back first.
    EXPECT_EQ(platformOperations(), (Ops{"GetWindowLongPtrA", "SetWindowLongPtrA", "IDirectDrawSurface::Release",
                                         "IDirectDraw::Release"}));
    EXPECT_EQ(exclusiveState.primary, nullptr);
    EXPECT_EQ(displayState.directDraw, nullptr);
}

TEST_F(DisplayTest, InitWhileOpenReleasesWhatIsHeldFirst)
{
    openMode(640, 480, 8);
    ASSERT_EQ(DDInit(window), 0);

    EXPECT_EQ(platformOperations(), (Ops{"GetWindowLongPtrA", "SetWindowLongPtrA", "IDirectDrawSurface::Release",
                                         "IDirectDraw::Release", "DirectDrawCreate", "IDirectDraw::SetCooperativeLevel"}));
    EXPECT_EQ(doubles::liveDirectDrawObjects(), 1);
    EXPECT_EQ(exclusiveState.primary, nullptr);
}

} // namespace
