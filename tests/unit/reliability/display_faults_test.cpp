// Every platform call the display library can make fails in turn (on every call, and on
// the first only) under every export in every state. A failure the library examines has
// the documented effect of kExamined: result, message and state. Any other failure, and
// any failure of a call the export does not make, leaves the library on the path it
// takes without the fault: same calls, same result, same message, same state. After
// each run DDClose must release every object once.
#include "reliability.h"

#include "display/display_state.h"
#include "display/exclusive/exclusive_state.h"
#include "display/library_state.h"
#include "display/retrace.h"
#include "ddraw_double.h"
#include "platform_calls.h"
#include "time_double.h"
#include "user_double.h"

#include <gtest/gtest.h>
#include <pixwell.h>

#include <ctype.h>
#include <string.h>

#include <algorithm>
#include <iostream>

using reliability::joined;

namespace {

const HWND kWindow = reinterpret_cast<HWND>(0x1234);
const int kWidth = 16, kHeight = 8;

// Release is left out: it answers a count, not a result, and cannot fail; so are CloseHandle
// of the library's own timer and timeEndPeriod of the period it began, which fail only for a
// handle or a period the library does not hold, and Sleep, which answers nothing.
const char *const kOperations[] = {
    "DirectDrawCreate",
    "IDirectDraw::SetCooperativeLevel",
    "IDirectDraw::SetDisplayMode",
    "IDirectDraw::CreateSurface",
    "IDirectDraw::CreatePalette",
    "IDirectDraw::WaitForVerticalBlank",
    "IDirectDrawSurface::GetPixelFormat",
    "IDirectDrawSurface::Lock",
    "IDirectDrawSurface::Restore",
    "IDirectDrawSurface::Unlock",
    "IDirectDrawSurface::SetPalette",
    "IDirectDrawPalette::SetEntries",
    "IDirectDrawPalette::GetEntries",
    "GetFocus",
    "GetForegroundWindow",
    "MessageBoxA",
    "QueryPerformanceFrequency",
    "QueryPerformanceCounter",
    "EnumDisplaySettingsA",
    "CreateWaitableTimerExW",
    "SetWaitableTimer",
    "WaitForSingleObject",
    "timeBeginPeriod",
};
const int kModes[] = {doubles::kEveryCall, 1};

PALETTEENTRY table[256];
PALETTEENTRY entry = {1, 2, 3, 0};
BYTE source[64 * 4];
BYTE plotBuffer[4 * 4];

// What the module state looks like, apart from addresses that differ from run to run.
struct Shape {
    bool directDraw, primary, palette, locked;
    bool sameDirectDraw, samePrimary, samePalette;  // as before the export
    DWORD modeWidth, modeHeight, modeDepth;
    LONG bytesPerPixel;

    bool operator==(const Shape &o) const
    {
        return directDraw == o.directDraw && primary == o.primary && palette == o.palette && locked == o.locked &&
               sameDirectDraw == o.sameDirectDraw &&
               samePrimary == o.samePrimary && samePalette == o.samePalette && modeWidth == o.modeWidth &&
               modeHeight == o.modeHeight && modeDepth == o.modeDepth && bytesPerPixel == o.bytesPerPixel;
    }
};

std::ostream &operator<<(std::ostream &out, const Shape &s)
{
    return out << "{object " << s.directDraw << (s.sameDirectDraw ? "=" : "*") << ", primary " << s.primary
               << (s.samePrimary ? "=" : "*") << ", palette " << s.palette << (s.samePalette ? "=" : "*")
               << ", locked " << s.locked << ", mode " << s.modeWidth << "x"
               << s.modeHeight << "x" << s.modeDepth << ", bpp " << s.bytesPerPixel << "}";
}

// The platform objects the library holds, to tell whether an export replaced one.
struct Held {
    IDirectDraw *directDraw;
    IDirectDrawSurface *primary;
    IDirectDrawPalette *palette;
};

Held heldNow()
{
    return Held{displayState.directDraw, exclusiveState.primary, exclusiveState.palette};
}

Shape shapeNow(const Held &before)
{
    const DisplayState &now = displayState;
    const Held held = heldNow();
    return Shape{held.directDraw != NULL,
                 held.primary != NULL,
                 held.palette != NULL,
                 now.surfaceLocked != FALSE,
                 held.directDraw == before.directDraw,
                 held.primary == before.primary,
                 held.palette == before.palette,
                 now.modeWidth,
                 now.modeHeight,
                 now.modeDepth,
                 now.bytesPerPixel};
}

struct State {
    const char *name;
    void (*reach)();
};

void PrintTo(const State &state, std::ostream *out)
{
    *out << state.name;
}

void setMode() { DDSetGraphicsMode(kWidth, kHeight, 8); }

const State kStates[] = {
    {"closed", [] {}},
    {"open", [] { DDInit(kWindow); }},
    {"cooperative level refused",
     [] {
         doubles::directDrawScript().cooperativeLevel = DDERR_GENERIC;
         DDInit(kWindow);
         doubles::directDrawScript().cooperativeLevel = DD_OK;
     }},
    {"surface refused",
     [] {
         DDInit(kWindow);
         doubles::directDrawScript().createSurface = DDERR_GENERIC;
         setMode();
         doubles::directDrawScript().createSurface = DD_OK;
     }},
    {"mode set",
     [] {
         DDInit(kWindow);
         setMode();
     }},
    {"palette set",
     [] {
         DDInit(kWindow);
         setMode();
         DDSetPalette(table);
     }},
    {"locked",
     [] {
         DDInit(kWindow);
         setMode();
         DDSetPalette(table);
         DDLockSurface();
     }},
    {"surface lost twice",
     [] {
         doubles::directDrawScript().lostLocks = 2;
         DDInit(kWindow);
         setMode();
     }},
    {"second mode over a palette",
     [] {
         DDInit(kWindow);
         setMode();
         DDSetPalette(table);
         DDSetGraphicsMode(kWidth, kHeight, 16);
     }},
    {"retrace trusted",
     [] {
         DDInit(kWindow);
         setMode();
         DDWaitRetrace();
     }},
    {"blank that returns at once",
     [] {
         doubles::directDrawScript().blankRate = 0;
         DDInit(kWindow);
         setMode();
     }},
    {"retrace kept by the library",
     [] {
         doubles::directDrawScript().blankRate = 0;
         DDInit(kWindow);
         setMode();
         DDWaitRetrace();
     }},
    {"retrace kept without a high-resolution timer",
     [] {
         doubles::directDrawScript().blankRate = 0;
         doubles::timeScript().highResolutionTimers = false;
         DDInit(kWindow);
         setMode();
         DDWaitRetrace();
     }},
    {"closed after use",
     [] {
         DDInit(kWindow);
         setMode();
         DDSetPalette(table);
         DDLockSurface();
         DDClose();
     }},
};

// Results as numbers; an address counts as 1 when it is the one the export must hand out.
struct Export {
    const char *name;
    long long (*call)();
};

const Export kExports[] = {
    {"DDInit", [] { return (long long)DDInit(kWindow); }},
    {"DDSetGraphicsMode", [] { return (long long)DDSetGraphicsMode(kWidth, kHeight, 8); }},
    {"DDPixelFormatInfo", [] { return (long long)(DDPixelFormatInfo() == &displayState.pixelFormat); }},
    {"DDLockSurface", [] { return (long long)DDLockSurface(); }},
    {"DDUnlockSurface", [] { return (DDUnlockSurface(), 0LL); }},
    {"DDGetSurfacePointer",
     [] { return (long long)(DDGetSurfacePointer() == displayState.surfaceDesc.lpSurface); }},
    {"DDGetSurfacePitch", [] { return (long long)(DDGetSurfacePitch() == displayState.surfaceDesc.lPitch); }},
    {"DDWaitRetrace", [] { return (DDWaitRetrace(), 0LL); }},
    {"DDGotFocus", [] { return (long long)DDGotFocus(kWindow); }},
    {"DDClose", [] { return (DDClose(), 0LL); }},
    {"DDCopyToSurface", [] { return (DDCopyToSurface(1, 1, source, 4, 2), 0LL); }},
    {"DDCopyToSurfaceMMX", [] { return (DDCopyToSurfaceMMX(1, 1, source, 4, 2), 0LL); }},
    {"PutPixel8", [] { return (PutPixel8(plotBuffer, 4, 4, 1, 1, 7), 0LL); }},
    {"PutPixel8_safe", [] { return (PutPixel8_safe(plotBuffer, 4, 4, 1, 1, 7), 0LL); }},
    {"DDSetPalette", [] { return (DDSetPalette(table), 0LL); }},
    {"DDSetColor", [] { return (DDSetColor(5, &entry), 0LL); }},
    {"DDGetColor", [] { return (DDGetColor(5, &entry), 0LL); }},
};

// A failure the library examines, under the export that examines it: its result, the
// message it shows (or none), and the state it leaves, from the state before the call.
struct Examined {
    const char *exportName;
    const char *operation;
    long long result;
    const char *message;
    void (*after)(Shape &);
};

void unchanged(Shape &) {}

const Examined kExamined[] = {
    {"DDInit", "DirectDrawCreate", 1, "Couldn't init DirectDraw",
     [](Shape &s) {
         s.sameDirectDraw = !s.directDraw;
         s.samePrimary = !s.primary;
         s.samePalette = !s.palette;
         s.directDraw = s.primary = s.palette = s.locked = false;
     }},
    {"DDInit", "IDirectDraw::SetCooperativeLevel", 1, "Couldn't set DirectDraw cooperative level",
     [](Shape &s) {
         // A new object, held for DDClose, with nothing hanging off it.
         s.samePrimary = !s.primary;
         s.samePalette = !s.palette;
         s.directDraw = true;
         s.sameDirectDraw = false;
         s.primary = s.palette = s.locked = false;
     }},
    {"DDSetGraphicsMode", "IDirectDraw::SetDisplayMode", 1, "Couldn't set display mode", unchanged},
    {"DDSetGraphicsMode", "IDirectDraw::CreateSurface", 1, "Couldn't create primary surface",
     [](Shape &s) {
         s.samePrimary = !s.primary;
         s.primary = s.locked = false;
     }},
    {"DDLockSurface", "IDirectDrawSurface::Lock", 1, "Couldn't lock surface", unchanged},
    {"DDSetPalette", "IDirectDraw::CreatePalette", 0, nullptr, unchanged},
    {"DDGotFocus", "GetFocus", 0, nullptr, unchanged},
    // The retrace's timing takes another path without the call, and leaves the display as it was:
    // a failed wait returns at once, which is what hands the cadence to the library; without a
    // counter the platform's wait is trusted; a timer that fails leaves the sleep to Sleep.
    {"DDWaitRetrace", "IDirectDraw::WaitForVerticalBlank", 0, nullptr, unchanged},
    {"DDWaitRetrace", "QueryPerformanceFrequency", 0, nullptr, unchanged},
    {"DDWaitRetrace", "QueryPerformanceCounter", 0, nullptr, unchanged},
    {"DDWaitRetrace", "CreateWaitableTimerExW", 0, nullptr, unchanged},
    {"DDWaitRetrace", "SetWaitableTimer", 0, nullptr, unchanged},
    {"DDWaitRetrace", "WaitForSingleObject", 0, nullptr, unchanged},
};

const Examined *examined(const char *exportName, const std::string &operation)
{
    for (const Examined &row : kExamined)
        if (row.exportName == std::string(exportName) && operation == row.operation)
            return &row;
    return nullptr;
}

struct Outcome {
    long long result;
    std::vector<std::string> operations;
    std::vector<std::string> messages;
    Shape before, after;
};

class DisplayFaultTest : public ::testing::TestWithParam<State> {
protected:
    static int injected, reached;

    static void TearDownTestSuite()
    {
        std::cout << "display: " << injected << " faults injected, " << reached << " of them on a call made\n";
    }

    void SetUp() override
    {
        for (int i = 0; i < 256; ++i)
            table[i] = PALETTEENTRY{(BYTE)i, (BYTE)(255 - i), (BYTE)(i * 3), 0};
        for (size_t i = 0; i < sizeof source; ++i)
            source[i] = (BYTE)(i * 11 + 5);
    }

    // The state reached afresh, then one export with the operation failing (or none).
    Outcome run(const Export &call, const char *failing, int times)
    {
        resetDisplayLibrary();
        doubles::resetPlatform();
        doubles::setFocusWindow(kWindow);
        GetParam().reach();
        doubles::resetLogOnly();
        if (failing)
            doubles::failOperation(failing, times);

        const Held before = heldNow();
        Outcome outcome;
        outcome.before = shapeNow(before);
        outcome.result = call.call();
        outcome.after = shapeNow(before);
        outcome.operations = reliability::operations();
        outcome.messages = reliability::messageTexts();
        doubles::stopFailing();

        EXPECT_EQ(doubles::callsOnReleasedObjects(), 0) << "no call reaches a released object";
        EXPECT_TRUE(doubles::primarySurfaceGuardsIntact()) << "nothing written outside the surface";
        DDClose();
        EXPECT_EQ(doubles::liveDirectDrawObjects(), 0) << "DDClose releases every object that is left";
        EXPECT_EQ(doubles::callsOnReleasedObjects(), 0) << "DDClose releases each object once";
        EXPECT_TRUE(displayState.directDraw == NULL && exclusiveState.primary == NULL) << "DDClose clears the slots";
        EXPECT_EQ(doubles::liveTimers(), 0) << "DDClose closes the timer";
        EXPECT_EQ(doubles::heldTimerPeriods(), 0) << "DDClose gives the timer period back";
        return outcome;
    }
};
int DisplayFaultTest::injected = 0;
int DisplayFaultTest::reached = 0;

TEST_P(DisplayFaultTest, EachFailingCallHasItsDocumentedEffectOrNone)
{
    for (const Export &call : kExports) {
        const Outcome baseline = run(call, nullptr, 0);
        for (const char *operation : kOperations) {
            for (int times : kModes) {
                SCOPED_TRACE(std::string(GetParam().name) + ", " + call.name + ", " + operation + " failing " +
                             (times == doubles::kEveryCall ? "on every call" : "once"));
                ++injected;
                const Outcome got = run(call, operation, times);
                // A failure can only strike a call the export makes without it.
                const bool reachesIt = std::find(baseline.operations.begin(), baseline.operations.end(),
                                                 operation) != baseline.operations.end();
                const Examined *row = reachesIt ? examined(call.name, operation) : nullptr;
                if (reachesIt)
                    ++reached;
                if (!row) {
                    EXPECT_EQ(got.operations, baseline.operations) << "the library goes on as without the fault";
                    EXPECT_EQ(got.result, baseline.result);
                    EXPECT_EQ(got.messages, baseline.messages) << joined(got.messages);
                    EXPECT_EQ(got.after, baseline.after);
                    continue;
                }
                Shape expected = got.before;
                row->after(expected);
                EXPECT_EQ(got.result, row->result);
                EXPECT_EQ(got.messages, row->message ? std::vector<std::string>{row->message}
                                                     : std::vector<std::string>{})
                    << joined(got.messages);
                EXPECT_EQ(got.after, expected) << "state before: " << got.before;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(States, DisplayFaultTest, ::testing::ValuesIn(kStates),
                         rowName<State>);

} // namespace
