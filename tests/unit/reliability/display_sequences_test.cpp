// The display library driven through long seeded random sequences of its exports, in
// any order and any state, while the platform now and then fails a call, loses the
// surface or hands out surfaces of other shapes; odd seeds play a platform whose vertical
// blank wait returns at once. After every step the state is one the library documents,
// every object it holds is alive and nothing else is, a timer or timer period is held only
// while the library keeps the retrace's time, nothing was written outside the surface, and
// each status result agrees with the messages shown.
#include "reliability.h"

#include "display/display_state.h"
#include "display/retrace.h"
#include "ddraw_double.h"
#include "platform_calls.h"
#include "time_double.h"
#include "user_double.h"

#include <gtest/gtest.h>
#include <pixwell.h>

#include <set>

using reliability::Random;

namespace {

const HWND kWindows[] = {reinterpret_cast<HWND>(0x1234), reinterpret_cast<HWND>(0x5678)};
const int kDepths[] = {8, 8, 15, 16, 24, 32};
const int kLostLocks[] = {0, 1, 3, 100};
const LONG kPaddings[] = {0, 4, 24};
const char *const kFailable[] = {
    "DirectDrawCreate",           "IDirectDraw::SetCooperativeLevel",   "IDirectDraw::SetDisplayMode",
    "IDirectDraw::CreateSurface", "IDirectDraw::CreatePalette",         "IDirectDrawSurface::Lock",
    "IDirectDrawSurface::Restore", "IDirectDrawSurface::SetPalette",    "IDirectDrawSurface::Unlock",
    "IDirectDrawSurface::GetPixelFormat", "IDirectDrawPalette::SetEntries", "IDirectDrawPalette::GetEntries",
    "GetFocus",                   "MessageBoxA",                        "QueryPerformanceCounter",
    "CreateWaitableTimerExW",     "SetWaitableTimer",                   "WaitForSingleObject",
    "timeBeginPeriod",
};
const std::set<std::string> kTexts = {"Couldn't init DirectDraw", "Couldn't set DirectDraw cooperative level",
                                      "Couldn't set display mode", "Couldn't create primary surface",
                                      "Couldn't lock surface"};

// Large enough for the largest block a step copies: 40 x 20 pixels of 4 bytes.
BYTE source[40 * 20 * 4];
BYTE plot[16 * 16];
PALETTEENTRY table[256];

class DisplaySequenceTest : public ::testing::TestWithParam<uint64_t> {
protected:
    reliability::Trail trail;
    bool everCreated = false;

    void SetUp() override
    {
        displayState = DisplayState();
        retraceState = RetraceState();
        doubles::resetPlatform();
        doubles::directDrawScript().blankRate = GetParam() % 2 ? 0 : 60;
        for (size_t i = 0; i < sizeof source; ++i)
            source[i] = (BYTE)(i * 7 + 1);
        for (int i = 0; i < 256; ++i)
            table[i] = PALETTEENTRY{(BYTE)i, (BYTE)(i / 2), (BYTE)(255 - i), 0};
    }

    // Objects alive: those the library holds, and an old palette the surface still holds.
    static int expectedLive()
    {
        IDirectDrawPalette *attached = doubles::attachedPalette();
        return (displayState.directDraw != NULL) + (displayState.primary != NULL) + (displayState.palette != NULL) +
               (attached != NULL && attached != displayState.palette);
    }

    ::testing::AssertionResult documentedState()
    {
        const DisplayState &s = displayState;
        if (doubles::callsOnReleasedObjects() != 0)
            return ::testing::AssertionFailure() << "a call reached a released object";
        if (s.primary && !s.directDraw)
            return ::testing::AssertionFailure() << "a primary surface without its DirectDraw object";
        if (s.palette && !s.directDraw)
            return ::testing::AssertionFailure() << "a palette without its DirectDraw object";
        if (s.surfaceLocked && !s.primary)
            return ::testing::AssertionFailure() << "locked without a surface";
        const int timing = doubles::liveTimers() + doubles::heldTimerPeriods();
        if (timing > 1 || (timing && (!s.directDraw || retraceState.keeper != kLibraryKeepsTime)))
            return ::testing::AssertionFailure() << "a timer or timer period held while the library keeps no time";
        if (everCreated && !s.primaryCreated)
            return ::testing::AssertionFailure() << "primaryCreated was cleared";
        everCreated = s.primaryCreated != FALSE;
        if (s.primaryCreated && s.bytesPerPixel != (LONG)((s.modeDepth + 1) >> 3))
            return ::testing::AssertionFailure()
                   << "expected " << ((s.modeDepth + 1) >> 3) << " bytes per pixel for depth " << s.modeDepth
                   << ", got " << s.bytesPerPixel;
        if (doubles::liveDirectDrawObjects() != expectedLive())
            return ::testing::AssertionFailure() << "expected " << expectedLive() << " live objects, got "
                                                 << doubles::liveDirectDrawObjects();
        if (!doubles::primarySurfaceGuardsIntact())
            return ::testing::AssertionFailure() << "a write landed outside the surface";
        for (const doubles::PlatformCall &call : doubles::platformCalls()) {
            if (call.operation != "MessageBoxA")
                continue;
            const char *text = (const char *)(uintptr_t)call.arguments[1];
            const char *caption = (const char *)(uintptr_t)call.arguments[2];
            if (call.arguments[0] != 0 || std::string(caption) != "Error" || call.arguments[3] != 0 ||
                !kTexts.count(text))
                return ::testing::AssertionFailure() << "a message box other than the documented ones: " << text;
        }
        return ::testing::AssertionSuccess();
    }

    // A status export answers 1 exactly when it asked for one message, 0 when it asked for none.
    static ::testing::AssertionResult statusAgreesWithMessages(int result)
    {
        const size_t messages = reliability::messageTexts().size();
        if ((result == 0 && messages == 0) || (result == 1 && messages == 1))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "result " << result << " with " << messages << " messages";
    }

    void platformEvent(Random &random)
    {
        doubles::DirectDrawScript &script = doubles::directDrawScript();
        switch (random.below(6)) {
        case 0:
            doubles::failOperation(random.pick(kFailable), 1);
            trail.add("platform: one call fails");
            break;
        case 1:
            doubles::failOperation(random.pick(kFailable), doubles::kEveryCall);
            trail.add("platform: a call keeps failing");
            break;
        case 2:
            doubles::stopFailing();
            trail.add("platform: calls work again");
            break;
        case 3:
            // Taken by the next surface: lost for a few locks, or for longer than the library waits.
            script.lostLocks = random.pick(kLostLocks);
            trail.add("platform: next surface loses " + std::to_string(script.lostLocks) + " locks");
            break;
        case 4:
            script.bottomUp = random.percent(30);
            script.pitchPadding = random.pick(kPaddings);
            trail.add("platform: next surface bottom-up " + std::to_string(script.bottomUp) + ", padding " +
                      std::to_string(script.pitchPadding));
            break;
        default:
            doubles::setFocusWindow(random.percent(50) ? random.pick(kWindows) : NULL);
            trail.add("platform: focus moves");
            break;
        }
    }

    void step(Random &random)
    {
        doubles::resetLogOnly();
        const HWND window = random.pick(kWindows);
        switch (random.below(17)) {
        case 0: {
            int result = DDInit(window);
            trail.add("DDInit -> " + std::to_string(result));
            ASSERT_TRUE(statusAgreesWithMessages(result)) << trail.text();
            ASSERT_TRUE(result != 0 || displayState.directDraw != NULL) << trail.text();
            break;
        }
        case 1:
        case 2: {
            const int width = random.range(1, 32), height = random.range(1, 16), depth = random.pick(kDepths);
            int result = DDSetGraphicsMode(width, height, depth);
            trail.add("DDSetGraphicsMode(" + std::to_string(width) + ", " + std::to_string(height) + ", " +
                      std::to_string(depth) + ") -> " + std::to_string(result));
            ASSERT_TRUE(statusAgreesWithMessages(result)) << trail.text();
            ASSERT_TRUE(result != 0 || (displayState.primary != NULL && displayState.modeWidth == (DWORD)width &&
                                        displayState.modeHeight == (DWORD)height &&
                                        displayState.modeDepth == (DWORD)depth))
                << trail.text();
            break;
        }
        case 3: {
            ASSERT_EQ(DDPixelFormatInfo(), &displayState.pixelFormat) << trail.text();
            trail.add("DDPixelFormatInfo");
            break;
        }
        case 4:
        case 5: {
            int result = DDLockSurface();
            trail.add("DDLockSurface -> " + std::to_string(result));
            ASSERT_TRUE(statusAgreesWithMessages(result)) << trail.text();
            ASSERT_TRUE(result != 0 || displayState.surfaceLocked) << trail.text();
            break;
        }
        case 6:
            DDUnlockSurface();
            trail.add("DDUnlockSurface");
            ASSERT_FALSE(displayState.surfaceLocked) << trail.text();
            break;
        case 7:
            ASSERT_EQ(DDGetSurfacePointer(), displayState.surfaceDesc.lpSurface) << trail.text();
            ASSERT_EQ(DDGetSurfacePitch(), displayState.surfaceDesc.lPitch) << trail.text();
            trail.add("DDGetSurfacePointer, DDGetSurfacePitch");
            break;
        case 8:
            DDWaitRetrace();
            trail.add("DDWaitRetrace");
            break;
        case 9: {
            int result = DDGotFocus(window);
            trail.add("DDGotFocus -> " + std::to_string(result));
            ASSERT_TRUE(result == 0 || result == 1) << trail.text();
            break;
        }
        case 10:
            DDClose();
            trail.add("DDClose");
            ASSERT_EQ(doubles::liveDirectDrawObjects(), 0) << "DDClose releases everything" << trail.text();
            break;
        case 11:
        case 12: {
            const int x = random.range(-40, 60), y = random.range(-20, 30);
            const int width = random.range(-2, 40), height = random.range(-2, 20);
            const bool mmx = random.percent(50);
            (mmx ? DDCopyToSurfaceMMX : DDCopyToSurface)(x, y, source, width, height);
            trail.add(std::string(mmx ? "DDCopyToSurfaceMMX(" : "DDCopyToSurface(") + std::to_string(x) + ", " +
                      std::to_string(y) + ", " + std::to_string(width) + ", " + std::to_string(height) + ")");
            ASSERT_TRUE(reliability::operations().empty()) << "the copies make no platform call" << trail.text();
            break;
        }
        case 13: {
            const int x = random.range(-3, 18), y = random.range(-3, 18);
            PutPixel8_safe(plot, 16, 16, x, y, random.range(0, 0x1FF));
            PutPixel8(plot, 16, 16, random.below(16), random.below(16), random.range(0, 0x1FF));
            trail.add("PutPixel8_safe, PutPixel8");
            break;
        }
        case 14:
            DDSetPalette(table);
            trail.add("DDSetPalette");
            ASSERT_TRUE(reliability::messageTexts().empty()) << trail.text();
            break;
        case 15: {
            PALETTEENTRY entry = {1, 2, 3, 0};
            const int index = random.below(256);
            if (random.percent(50))
                DDSetColor(index, &entry);
            else
                DDGetColor(index, &entry);
            trail.add("DDSetColor or DDGetColor(" + std::to_string(index) + ")");
            ASSERT_TRUE(reliability::messageTexts().empty()) << trail.text();
            break;
        }
        default:
            platformEvent(random);
            break;
        }
        ASSERT_TRUE(documentedState()) << trail.text();
    }
};

TEST_P(DisplaySequenceTest, AnyOrderOfExportsKeepsADocumentedStateAndBalancedObjects)
{
    Random random(GetParam());
    const int steps = reliability::sequenceSteps();
    for (int i = 0; i < steps; ++i) {
        SCOPED_TRACE("seed " + std::to_string(GetParam()) + ", step " + std::to_string(i));
        step(random);
        if (HasFatalFailure())
            return;
    }
    doubles::stopFailing();
    DDClose();
    EXPECT_EQ(doubles::liveDirectDrawObjects(), 0) << "DDClose at the end releases everything";
    EXPECT_EQ(doubles::liveTimers() + doubles::heldTimerPeriods(), 0) << "and gives back the timer and its period";
    EXPECT_EQ(doubles::callsOnReleasedObjects(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, DisplaySequenceTest, ::testing::ValuesIn(reliability::sequenceSeeds()),
                         reliability::seedName);

} // namespace
