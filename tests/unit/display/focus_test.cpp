// Coming back after the user switched to another program: a surface lost to the desktop's
// mode is recovered by setting the host's mode again, but only while its window is in front.
#include "display_fixture.h"

using doubles::arg;
using doubles::directDrawScript;
using doubles::platformCalls;
using doubles::platformOperations;
using Ops = std::vector<std::string>;

namespace {

const HWND kOtherProgram = reinterpret_cast<HWND>(0x9999);

class FocusTest : public DisplayTest {
protected:
    PALETTEENTRY table[256] = {};

    // A mode with a palette, then the user switches away.
    void openModeAndSwitchAway(int width, int height, int depth, bool dropPalette = false)
    {
        ASSERT_EQ(DDInit(window), 0);
        ASSERT_EQ(DDSetGraphicsMode(width, height, depth), 0);
        if (depth == 8)
            DDSetPalette(table);
        doubles::takeDisplayAway(dropPalette);
        doubles::resetLogOnly();
    }

    int count(const std::string &operation) const
    {
        const Ops ops = platformOperations();
        return (int)std::count(ops.begin(), ops.end(), operation);
    }
};

struct Mode {
    int width, height, depth;
};

class FocusModeTest : public FocusTest, public ::testing::WithParamInterface<Mode> {};

TEST_P(FocusModeTest, BackInFrontTheLockSetsTheLastModeAgainAndLocks)
{
    const Mode mode = GetParam();
    openModeAndSwitchAway(mode.width, mode.height, mode.depth);
    doubles::setForegroundWindow(window);

    EXPECT_EQ(DDLockSurface(), 0);
    Ops expected = {"IDirectDrawSurface::Lock", "IDirectDrawSurface::Restore", "GetForegroundWindow",
                    "IDirectDraw::SetDisplayMode", "IDirectDrawSurface::Restore"};
    if (mode.depth == 8) {
        expected.push_back("IDirectDrawSurface::SetPalette");
        expected.push_back("IDirectDrawPalette::Release"); // the surface's earlier reference to it
    }
    expected.push_back("IDirectDrawSurface::Lock");
    EXPECT_EQ(platformOperations(), expected);
    const auto &setMode = platformCalls()[3].arguments;
    EXPECT_EQ(setMode[1], (uint64_t)mode.width);
    EXPECT_EQ(setMode[2], (uint64_t)mode.height);
    EXPECT_EQ(setMode[3], (uint64_t)mode.depth);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(DDGetSurfacePointer(), doubles::primarySurfaceMemory().firstRow);
}

INSTANTIATE_TEST_SUITE_P(Modes, FocusModeTest,
                         ::testing::Values(Mode{640, 480, 8}, Mode{320, 200, 16}, Mode{800, 600, 32}));

TEST_F(FocusTest, WhileAnotherProgramIsInFrontTheModeIsNeverSet)
{
    for (HWND inFront : {kOtherProgram, (HWND)NULL}) {
        SCOPED_TRACE(inFront ? "another program in front" : "no window in front");
        doubles::resetPlatform();
        resetDisplayLibrary();
        openModeAndSwitchAway(640, 480, 8);
        doubles::setForegroundWindow(inFront);

        EXPECT_EQ(DDLockSurface(), 1);
        EXPECT_EQ(count("IDirectDraw::SetDisplayMode"), 0);
        EXPECT_EQ(messages(), (Ops{"Couldn't lock surface"}));
        EXPECT_LE(count("IDirectDrawSurface::Lock"), 32) << "the repetition is bounded";
        DDClose();
    }
}

TEST_F(FocusTest, AModeThatCannotBeSetEndsInTheBoundedReport)
{
    openModeAndSwitchAway(640, 480, 8);
    doubles::setForegroundWindow(window);
    doubles::failOperation("IDirectDraw::SetDisplayMode");

    EXPECT_EQ(DDLockSurface(), 1);
    EXPECT_EQ(messages(), (Ops{"Couldn't lock surface"}));
    EXPECT_GT(count("IDirectDraw::SetDisplayMode"), 1) << "each round tries again";
    EXPECT_LE(count("IDirectDrawSurface::Lock"), 32) << "the repetition is bounded";
    EXPECT_EQ(count("IDirectDrawSurface::SetPalette"), 0);
}

TEST_F(FocusTest, APaletteTheSurfaceLostIsAttachedAgain)
{
    openModeAndSwitchAway(640, 480, 8, /*dropPalette=*/true);
    ASSERT_EQ(doubles::attachedPalette(), nullptr);
    doubles::setForegroundWindow(window);

    ASSERT_EQ(DDLockSurface(), 0);
    EXPECT_EQ(doubles::attachedPalette(), exclusiveState.palette);
    ASSERT_NE(exclusiveState.palette, nullptr);
}

TEST_F(FocusTest, APaletteOfAnEarlierModeIsNotAttachedToTheNewSurface)
{
    ASSERT_EQ(DDInit(window), 0);
    ASSERT_EQ(DDSetGraphicsMode(640, 480, 8), 0);
    DDSetPalette(table);
    ASSERT_EQ(DDSetGraphicsMode(640, 480, 8), 0);
    doubles::takeDisplayAway();
    doubles::setForegroundWindow(window);
    doubles::resetLogOnly();

    ASSERT_EQ(DDLockSurface(), 0);
    EXPECT_EQ(count("IDirectDrawSurface::SetPalette"), 0) << "the host had not attached it to this surface";
    EXPECT_EQ(doubles::attachedPalette(), nullptr);
}

TEST_F(FocusTest, ALostSurfaceWhoseModeIsStillSetIsOnlyRestored)
{
    directDrawScript().lostLocks = 1;
    ASSERT_EQ(DDInit(window), 0);
    ASSERT_EQ(DDSetGraphicsMode(640, 480, 8), 0);
    doubles::setForegroundWindow(window);
    doubles::resetLogOnly();

    EXPECT_EQ(DDLockSurface(), 0);
    EXPECT_EQ(platformOperations(),
              (Ops{"IDirectDrawSurface::Lock", "IDirectDrawSurface::Restore", "IDirectDrawSurface::Lock"}));
}

} // namespace
