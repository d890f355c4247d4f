// Windowed mode with each platform call it makes failing in turn, on every call and on the
// first only, through a whole life: two modes, palette, locks, copies, retraces (the platform's
// or the library's) and a repaint.
// Whatever fails, only the documented texts show, a status of 1 comes with its box, and
// DDClose leaves nothing held: no frame, bitmap, device context, object, timer or timer
// period, and the window with its own procedure.
#include "reliability.h"

#include "display/display_state.h"
#include "display/retrace.h"
#include "display/windowed/windowed_state.h"
#include "ddraw_double.h"
#include "gdi_double.h"
#include "memory_double.h"
#include "settings_double.h"
#include "time_double.h"
#include "user_double.h"
#include "window_double.h"

#include <gtest/gtest.h>
#include <pixwell.h>

#include <set>

namespace {

const HWND kWindow = reinterpret_cast<HWND>(0x1234);

const char *const kOperations[] = {
    "DirectDrawCreate", "IDirectDraw::SetCooperativeLevel", "IDirectDraw::WaitForVerticalBlank",
    "VirtualAlloc",     "GetDC",                            "CreateCompatibleDC",
    "CreateDIBSection", "BitBlt",                           "StretchDIBits",
    "PeekMessageA",     "GetWindowLongA",                   "GetWindowLongPtrA",
    "SetWindowLongPtrA", "GetMenu",                         "AdjustWindowRectEx",
    "GetWindowRect",    "SetWindowPos",                     "GetMonitorInfoA",
    "BeginPaint",       "MessageBoxA",                      "QueryPerformanceFrequency",
    "QueryPerformanceCounter", "EnumDisplaySettingsA",      "CreateWaitableTimerExW",
    "SetWaitableTimer", "WaitForSingleObject",              "timeBeginPeriod",
};
const std::set<std::string> kTexts = {"Couldn't init DirectDraw", "Couldn't set DirectDraw cooperative level",
                                      "Couldn't set display mode", "Couldn't lock surface"};

struct Life {
    const char *scale;
    int depths[2];
    DWORD blankRate;  // 0: the platform's wait returns at once and the library keeps the time
    bool highResolutionTimers;
};

const Life kLives[] = {{"0", {8, 16}, 60, true}, {"1", {32, 8}, 0, true}, {"2", {24, 32}, 0, false}};

BYTE source[20 * 10 * 4];
PALETTEENTRY table[256];

// The statuses the exports answered, in order.
std::vector<int> live(const Life &life)
{
    std::vector<int> statuses;
    statuses.push_back(DDInit(kWindow));
    for (int depth : life.depths) {
        statuses.push_back(DDSetGraphicsMode(20, 10, depth));
        DDSetPalette(table);
        statuses.push_back(DDLockSurface());
        DDCopyToSurfaceMMX(-3, 2, source, 20, 10);
        DDUnlockSurface();
        DDSetColor(3, &table[9]);
        DDWaitRetrace();
        doubles::deliverMessage(kWindow, WM_PAINT);
        DDPixelFormatInfo();
    }
    DDClose();
    return statuses;
}

TEST(WindowedFaultTest, AnyFailingCallShowsOnlyItsTextAndDDCloseLeavesNothing)
{
    int injected = 0;
    for (const Life &life : kLives)
        for (const char *operation : kOperations)
            for (int times : {doubles::kEveryCall, 1}) {
                SCOPED_TRACE(std::string(operation) + (times == 1 ? " failing once" : " failing always") +
                             ", scale " + life.scale);
                displayState = DisplayState();
                windowedState = WindowedState();
                retraceState = RetraceState();
                doubles::resetPlatform();
                doubles::directDrawScript().blankRate = life.blankRate;
                doubles::timeScript().highResolutionTimers = life.highResolutionTimers;
                doubles::settingsScript().environment["PIXWELL_WINDOWED"] = "1";
                doubles::settingsScript().environment["PIXWELL_SCALE"] = life.scale;
                doubles::windowScript().style = 0x00C00000;
                doubles::failOperation(operation, times);
                ++injected;

                const std::vector<int> statuses = live(life);
                doubles::stopFailing();
                const std::vector<std::string> texts = reliability::messageTexts();
                for (const std::string &text : texts)
                    EXPECT_EQ(kTexts.count(text), 1u) << text;
                int failures = 0;
                for (int status : statuses)
                    failures += status;
                EXPECT_EQ((size_t)failures, texts.size()) << reliability::joined(texts);

                EXPECT_EQ(doubles::liveVirtualBlocks(), 0);
                EXPECT_EQ(doubles::liveGdiObjects(), 0);
                EXPECT_EQ(doubles::heldWindowDcs(), 0);
                EXPECT_EQ(doubles::liveDirectDrawObjects(), 0);
                EXPECT_EQ(doubles::callsOnReleasedObjects(), 0);
                EXPECT_EQ(doubles::liveTimers(), 0);
                EXPECT_EQ(doubles::heldTimerPeriods(), 0);
                // Without reading the procedure back the library cannot tell it is still its own.
                if (std::string(operation) != "GetWindowLongPtrA") {
                    EXPECT_EQ(GetWindowLongPtrA(kWindow, GWLP_WNDPROC), (LONG_PTR)doubles::hostProcedure());
                }
            }
    std::cout << "windowed: " << injected << " faults injected\n";
}

} // namespace
