// The window and borderless backends with each platform call they make failing in turn: on
// every call, and each call of a life alone, through whole lives of two modes with palette,
// locks, copies, retraces (the platform's or the library's) and repaints, a click that
// confines the cursor to the picture, another program resizing the window, Alt+Enter there and
// back, the screenshot key in each mode, the window remembered in the settings file at DDClose,
// and in one life the window destroyed under the display. Whatever fails, only the documented
// texts show, a status of 1 comes with its box, nothing is written outside a block, no
// screenshot file is left cut short, and DDClose leaves nothing held: no frame, open file,
// resampler, bitmap, device context, object, timer or timer period, nor the cursor; the window still reaches
// its own procedure, and gets it back with its style and place wherever the library could
// read and set them.
#include "alt_enter.h"
#include "display_backends.h"
#include "reliability.h"

#include "settings_double.h"
#include "time_double.h"

#include <gtest/gtest.h>
#include <pixwell.h>

#include <algorithm>
#include <iostream>

namespace {

const HWND kWindow = reinterpret_cast<HWND>(0x1234);
const int kWidth = 8, kHeight = 4;
const RECT kHostRect = {10, 5, 50, 40};
// A small monitor keeps the borderless picture, and so each of the many lives, cheap; no whole
// scale of the frame fills it either.
const RECT kMonitor = {0, 0, 70, 48};
const RECT kWorkArea = {0, 0, 70, 44};
// Where another program puts the window: no whole scale of the frame fills it, so fit=1 resamples.
const RECT kResizedRect = {3, 3, 41, 46};

const char *const kOperations[] = {
    "DirectDrawCreate",  "IDirectDraw::SetCooperativeLevel", "IDirectDraw::WaitForVerticalBlank",
    "VirtualAlloc",      "GetDC",                            "CreateCompatibleDC",
    "CreateDIBSection",  "BitBlt",                           "StretchDIBits",
    "PatBlt",            "PeekMessageA",                     "GetWindowLongA",
    "SetWindowLongA",    "GetWindowLongPtrA",                "SetWindowLongPtrA",
    "GetMenu",           "AdjustWindowRectEx",               "GetWindowRect",
    "GetClientRect",     "SetWindowPos",                     "GetWindowPlacement",
    "SetWindowPlacement", "GetMonitorInfoA",                 "BeginPaint",
    "MessageBoxA",       "QueryPerformanceFrequency",        "QueryPerformanceCounter",
    "EnumDisplaySettingsA", "CreateWaitableTimerExW",        "SetWaitableTimer",
    "WaitForSingleObject", "timeBeginPeriod",          "ClipCursor",
    "CreateDirectoryA",  "CreateFileA",                      "WriteFile",
    "WritePrivateProfileStringA", "MonitorFromRect",
};
// Failing, these leave the library unable to read or put back the window's style and place.
const std::set<std::string> kShapeOperations = {"GetWindowLongA", "SetWindowLongA", "GetWindowRect",
                                                "SetWindowPos"};

const LONG kCaptioned = (LONG)(WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);

struct Life {
    const char *name;
    const char *windowed, *scale, *border, *fit;
    LONG hostStyle;
    bool hasMenu;
    int depths[2];
    bool windowDestroyed;  // after both modes, before the last exports and DDClose
    DWORD blankRate;       // 0: the platform's wait returns at once and the library keeps the time
    bool highResolutionTimers;
};

const Life kLives[] = {
    {"window at the largest scale", "1", "0", "0", "0", (LONG)WS_CAPTION, false, {8, 16}, false, 60, true},
    {"window at scale 1", "1", "1", "0", "0", (LONG)WS_CAPTION, true, {32, 8}, false, 0, true},
    {"window at scale 2", "1", "2", "0", "0", kCaptioned, false, {24, 32}, false, 0, false},
    {"popup given a border", "1", "2", "1", "0", (LONG)WS_POPUP, true, {16, 8}, false, 0, true},
    {"window fitted fractionally", "1", "1", "1", "1", (LONG)WS_POPUP, false, {15, 32}, false, 60, true},
    {"borderless", "2", "0", "1", "0", (LONG)WS_POPUP, false, {8, 24}, false, 0, true},
    {"borderless fitted", "2", "1", "0", "1", kCaptioned, false, {32, 16}, false, 0, false},
    {"window destroyed under the display", "1", "2", "1", "0", (LONG)WS_POPUP, false, {8, 32}, true, 0, true},
};

void PrintTo(const Life &life, std::ostream *out)
{
    *out << life.name;
}

BYTE source[kWidth * kHeight * 4];
PALETTEENTRY table[256];

void prepare(const Life &life)
{
    reliability::loadDisplayLibrary();
    std::map<std::string, std::string> &environment = doubles::settingsScript().environment;
    environment["PIXWELL_WINDOWED"] = life.windowed;
    environment["PIXWELL_SCALE"] = life.scale;
    environment["PIXWELL_BORDER"] = life.border;
    environment["PIXWELL_FIT"] = life.fit;
    environment["PIXWELL_LOCKCURSOR"] = "1";
    environment["PIXWELL_SAVEWINDOW"] = "1";
    // Where the window was left last time, which the first shaping puts it.
    doubles::settingsScript().files["C:\\games\\host\\Pixwell.ini"] = "[window]\nleft=2\ntop=1\n";
    doubles::directDrawScript().blankRate = life.blankRate;
    doubles::timeScript().highResolutionTimers = life.highResolutionTimers;
    doubles::WindowScript &window = doubles::windowScript();
    window.style = life.hostStyle;
    window.hasMenu = life.hasMenu;
    window.rect = kHostRect;
    window.monitor = kMonitor;
    window.workArea = kWorkArea;
}

struct Outcome {
    std::vector<int> statuses;  // as the exports answered them, in order
    bool modeSet;               // at least once: the library shaped the window
};

Outcome live(const Life &life)
{
    Outcome outcome = {{}, false};
    std::vector<int> &statuses = outcome.statuses;
    statuses.push_back(DDInit(kWindow));
    for (int depth : life.depths) {
        statuses.push_back(DDSetGraphicsMode(kWidth, kHeight, depth));
        outcome.modeSet |= statuses.back() == 0;
        DDSetPalette(table);
        statuses.push_back(DDLockSurface());
        DDCopyToSurfaceMMX(-3, 2, source, kWidth, kHeight);
        DDUnlockSurface();
        DDSetColor(3, &table[9]);
        DDWaitRetrace();
        doubles::deliverMessage(kWindow, WM_PAINT);
        DDPixelFormatInfo();
        doubles::deliverMessage(kWindow, WM_KEYUP, VK_SNAPSHOT);
        const RECT client = doubles::clientRect();
        doubles::deliverMessage(kWindow, WM_LBUTTONDOWN, 0, MAKELPARAM(client.right / 2, client.bottom / 2));
    }
    // Another program sizes the window, then the user switches to borderless and back.
    SetWindowPos(kWindow, NULL, kResizedRect.left, kResizedRect.top, kResizedRect.right - kResizedRect.left,
                 kResizedRect.bottom - kResizedRect.top, SWP_NOZORDER | SWP_NOACTIVATE);
    reliability::pressAltEnter(kWindow, reliability::AltEnter{0, true});
    doubles::deliverMessage(kWindow, WM_PAINT);
    reliability::pressAltEnter(kWindow, reliability::AltEnter{1, false});
    doubles::deliverMessage(kWindow, WM_PAINT);
    if (life.windowDestroyed) {
        doubles::destroyWindow(kWindow);
        statuses.push_back(DDLockSurface());
        DDCopyToSurface(0, 0, source, kWidth, kHeight);
        DDUnlockSurface();
        DDSetPalette(table);
        DDWaitRetrace();
        statuses.push_back(DDSetGraphicsMode(kWidth, kHeight, 8));
    }
    DDClose();
    return outcome;
}

// How often the life calls each operation when nothing fails.
std::map<std::string, int> callsInALife(const Life &life)
{
    prepare(life);
    live(life);
    std::map<std::string, int> calls;
    for (const std::string &operation : doubles::platformOperations())
        ++calls[operation];
    return calls;
}

struct Fault {
    std::string operation;
    int call;  // the one call that fails, counted from 0; kEveryCall for all of them
};

std::string describe(const Fault &fault)
{
    return fault.operation + (fault.call == doubles::kEveryCall ? " failing always"
                                                                : " failing at call " + std::to_string(fault.call));
}

// Every call on its own, and all of them; a call the life does not make fails as the first would.
std::vector<Fault> faultsOf(const Life &life)
{
    const std::map<std::string, int> calls = callsInALife(life);
    std::vector<Fault> faults;
    for (const char *operation : kOperations) {
        faults.push_back(Fault{operation, doubles::kEveryCall});
        const auto found = calls.find(operation);
        const int made = found == calls.end() ? 1 : found->second;
        for (int call = 0; call < made; ++call)
            faults.push_back(Fault{operation, call});
    }
    return faults;
}

void injectFault(const Fault &fault)
{
    if (fault.call == doubles::kEveryCall)
        doubles::failOperation(fault.operation, doubles::kEveryCall);
    else
        doubles::failOperationCall(fault.operation, fault.call);
}

class WindowedFaultTest : public ::testing::TestWithParam<Life> {};

TEST_P(WindowedFaultTest, AnyFailingCallShowsOnlyItsTextAndDDCloseLeavesNothing)
{
    const Life &life = GetParam();
    for (int i = 0; i < 256; ++i)
        table[i] = PALETTEENTRY{(BYTE)i, (BYTE)(255 - i), (BYTE)(i / 3), 0};
    int injected = 0;
    for (const Fault &fault : faultsOf(life)) {
        SCOPED_TRACE(describe(fault));
        prepare(life);
        injectFault(fault);
        ++injected;

        const Outcome outcome = live(life);
        const std::vector<int> &statuses = outcome.statuses;
        doubles::stopFailing();
        const std::vector<std::string> texts = reliability::messageTexts();
        for (const std::string &text : texts)
            EXPECT_EQ(reliability::kWindowedTexts.count(text), 1u) << text;
        EXPECT_EQ((size_t)std::count(statuses.begin(), statuses.end(), 1), texts.size())
            << reliability::joined(texts);
        EXPECT_TRUE(std::all_of(statuses.begin(), statuses.end(), [](int status) { return status <= 1; }));

        EXPECT_TRUE(reliability::nothingHeld());
        EXPECT_TRUE(reliability::nothingWrittenOutsideThePicture());
        EXPECT_TRUE(reliability::onlyWholeScreenshots());
        EXPECT_EQ(doubles::callsOnReleasedObjects(), 0);
        // Only a failed release itself can leave the cursor confined.
        if (fault.operation != "ClipCursor") {
            EXPECT_FALSE(doubles::windowScript().cursorClipped) << "DDClose lets the cursor go";
        }
        if (life.windowDestroyed)
            continue;
        doubles::clearHostProcedureMessages();
        doubles::deliverMessage(kWindow, WM_PAINT);
        EXPECT_EQ(doubles::hostProcedureMessages(), (std::vector<UINT>{(UINT)WM_PAINT}))
            << "the window's messages still reach its own procedure";
        if (!reliability::kProcedureOperations.count(fault.operation)) {
            EXPECT_EQ(doubles::currentProcedure(), doubles::hostProcedure());
        }
        if (!kShapeOperations.count(fault.operation)) {
            // Without a mode the library never touched the window: it stays where the other program put it.
            const RECT expected = outcome.modeSet ? kHostRect : kResizedRect;
            const RECT rect = doubles::windowScript().rect;
            EXPECT_EQ(doubles::windowScript().style, life.hostStyle) << "DDClose gives the style back";
            EXPECT_TRUE(rect.left == expected.left && rect.top == expected.top && rect.right == expected.right &&
                        rect.bottom == expected.bottom)
                << "DDClose puts the window back where it was";
        }
    }
    std::cout << "windowed, " << life.name << ": " << injected << " faults injected\n";
}

INSTANTIATE_TEST_SUITE_P(Lives, WindowedFaultTest, ::testing::ValuesIn(kLives), rowName<Life>);

} // namespace
