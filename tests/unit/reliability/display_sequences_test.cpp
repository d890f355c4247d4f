// The display library driven through long seeded random sequences of its exports, in any
// order and any state, full screen, windowed and borderless, while the platform now and then
// fails a call, loses the surface or hands out surfaces of other shapes, and the window is
// moved, resized, minimised, repainted, switched with Alt+Enter or destroyed under the library.
// After every step the state is one the library documents, it holds exactly the objects its
// state names, nothing was written outside the picture, each status result agrees with the
// messages shown, and nothing done to the window changed what the host sees; odd seeds play a
// platform whose vertical blank wait returns at once, and a timer or timer period is held only
// while the library keeps the retrace's time. Copies at positions and sizes far outside, or of
// blocks no host can hold, write nothing.
#include "alt_enter.h"
#include "display_backends.h"
#include "reliability.h"

#include "settings_double.h"
#include "user_double.h"

#include <gtest/gtest.h>
#include <pixwell.h>

#include <limits.h>

#include <algorithm>
#include <tuple>

using reliability::DisplayBackendChoice;
using reliability::HostView;
using reliability::Random;

namespace {

// Plain numbers cast to handles. Each step picks either of the two, so DDInit and DDGotFocus may
// get a window other than the one the library already holds.
const HWND kWindows[] = {reinterpret_cast<HWND>(0x1234), reinterpret_cast<HWND>(0x5678)};
// 8 stands twice, so modes with a palette come up more often than each of the other depths. 15 is
// the depth whose byte count has to be rounded up.
const int kDepths[] = {8, 8, 15, 16, 24, 32};
const int kLostLocks[] = {0, 1, 3, 100};
const LONG kPaddings[] = {0, 4, 24};
// The spelling matters: the same strings go to failOperation and into the fixture's failing set,
// where they are looked up in kProcedureOperations. Both the Long and the LongPtr names are listed
// because in a 32-bit build the LongPtr calls are macros for the Long ones.
const char *const kFailable[] = {
    "DirectDrawCreate",           "IDirectDraw::SetCooperativeLevel",   "IDirectDraw::SetDisplayMode",
    "IDirectDraw::CreateSurface", "IDirectDraw::CreatePalette",         "IDirectDrawSurface::Lock",
    "IDirectDrawSurface::Restore", "IDirectDrawSurface::SetPalette",    "IDirectDrawSurface::Unlock",
    "IDirectDrawSurface::GetPixelFormat", "IDirectDrawPalette::SetEntries", "IDirectDrawPalette::GetEntries",
    "GetFocus",                   "MessageBoxA",                        "VirtualAlloc",
    "GetDC",                      "CreateCompatibleDC",                 "CreateDIBSection",
    "BitBlt",                     "StretchDIBits",                      "PatBlt",
    "GetWindowLongA",             "SetWindowLongA",                     "GetWindowLongPtrA",
    "SetWindowLongPtrA",          "AdjustWindowRectEx",                 "GetWindowRect",
    "GetClientRect",              "SetWindowPos",                       "GetWindowPlacement",
    "SetWindowPlacement",         "GetMonitorInfoA",                    "BeginPaint",
    "QueryPerformanceCounter",    "CreateWaitableTimerExW",             "SetWaitableTimer",
    "WaitForSingleObject",        "timeBeginPeriod",
};

// The windowed settings a seed runs with; the scale asks for the window only.
const char *const kScales[] = {"0", "1", "2", "3"};
const LONG kCaptionedWindow = (LONG)(WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
// WS_POPUP is the top bit of an unsigned value, which does not fit a positive LONG, so without the
// cast the braces would refuse it as a narrowing conversion.
const LONG kHostStyles[] = {(LONG)WS_POPUP, kCaptionedWindow, (LONG)(WS_POPUP | WS_CAPTION)};
// Small monitors, one left of and above the primary: every present converts and draws a
// whole client area, which must stay cheap over thousands of steps.
struct Monitor {
    // Right and bottom are exclusive, as in any RECT. Each work area has to hold the 80 x 60
    // window that chooseSettings puts in its corner; the tightest is the third, 100 wide and 80 -
    // 16 = 64 high.
    RECT monitor, workArea;
};
const Monitor kMonitors[] = {
    {{0, 0, 128, 96}, {0, 0, 128, 84}},
    {{-144, -40, 0, 56}, {-144, -40, 0, 44}},
    {{0, 0, 100, 80}, {0, 16, 100, 80}},
};

// Blocks that show nothing, however far their positions and sizes reach.
const int kFarBefore[] = {INT_MIN, INT_MIN + 1, -1000000};
const int kFarAfter[] = {INT_MAX, INT_MAX - 1, 1000000};
// Used for both axes first; hostileCopy then replaces one axis, or both, so that the block as a
// whole is still one that may not be drawn.
const int kAnyPositions[] = {INT_MIN, -1, 0, 3, INT_MAX};
const int kAnySizes[] = {INT_MIN, -1, 0, 1, INT_MAX};
const int kNoSizes[] = {INT_MIN, -1, 0};
// Partly shown, but of more bytes than any object has at 3 or 4 bytes a pixel.
const int kOversizedCorners[] = {0, -3, -100, INT_MIN + 20};
// Two sides of INT_MAX - 1 at 3 bytes a pixel come to about 1.38e19 bytes, more than a signed
// 64-bit count can hold, while 2 bytes a pixel stay just below 2^63. From the corner INT_MIN + 20
// a side of INT_MAX ends at 19, so a few columns or rows still reach the picture.
const int kOversizedSides[] = {INT_MAX, INT_MAX - 1};

// Large enough for the largest block a step copies: 40 x 20 pixels of 4 bytes.
BYTE source[40 * 20 * 4];
// Any byte read from a hostile block lies past the end of this one.
BYTE nothing[1];
BYTE plot[16 * 16];
PALETTEENTRY table[256];

typedef std::tuple<DisplayBackendChoice, uint64_t> Run;

// GoogleTest wants parameter names that are unique and made of letters, digits or underscores, so
// a backend's name must keep to those. The seed in the name is what it takes to run a failed
// sequence again.
std::string runName(const ::testing::TestParamInfo<Run> &info)
{
    return std::string(std::get<0>(info.param).name) + "Seed" + std::to_string(std::get<1>(info.param));
}

// The converted row that follows the frame's pixels in the same block: no copy may reach it.
std::vector<BYTE> scratchRow()
{
    const Frame &frame = windowedState.frame;
    // Without a frame the result is empty, so a copy made then compares empty with empty and
    // passes.
    if (!frame.pixels)
        return {};
    const BYTE *row = (const BYTE *)frame.convertedRow;
    // Returned by value: the caller keeps the bytes as they were before a copy and compares them
    // with a second call. The row has 4 bytes a pixel whatever the mode's depth, so a frame 32
    // wide gives 128 bytes.
    return std::vector<BYTE>(row, row + (size_t)frame.width * sizeof(DWORD));
}

// One test is one backend with one seed. The test body calls step over and over; a step performs
// one random action, checks what that action promises, then checks the rules that hold in every
// state. The helpers use ASSERT, which leaves only the helper itself, so their callers ask
// HasFatalFailure before going on.
class DisplaySequenceTest : public ::testing::TestWithParam<Run> {
protected:
    const DisplayBackendChoice &backend = std::get<0>(GetParam());
    // What was done so far, step by step; it is printed with a failure, since the cause may lie
    // many steps back.
    reliability::Trail trail;
    // Kept apart from the window script so that init can give a recreated window the style the run
    // began with.
    LONG hostStyle = 0;
    // Operations told to fail since calls last worked again. A name stays here even after its
    // single failure is used up, so procedureCanBePutBack errs towards not demanding anything.
    std::set<std::string> failing;
    // The run's settings and window, shown with any failure however long ago they were chosen.
    std::string runSettings;

    void SetUp() override
    {
        reliability::loadDisplayLibrary();
        // Odd seeds play Wine's vertical blank wait, which returns at once.
        doubles::directDrawScript().blankRate = std::get<1>(GetParam()) % 2 ? 0 : 60;
        // 7 is odd, so the values repeat only after 256 bytes and neighbours always differ.
        for (size_t i = 0; i < sizeof source; ++i)
            source[i] = (BYTE)(i * 7 + 1);
        // Red equals the index, so no two entries are alike: entry 200 is red 200, green 100, blue
        // 55.
        for (int i = 0; i < 256; ++i)
            table[i] = PALETTEENTRY{(BYTE)i, (BYTE)(i / 2), (BYTE)(255 - i), 0};
    }

    void setting(const char *variable, const std::string &value)
    {
        doubles::settingsScript().environment[variable] = value;
        runSettings += std::string(variable) + "=" + value + " ";
    }

    // The settings and the host's window for the whole run, drawn from its seed.
    void chooseSettings(Random &random)
    {
        setting("PIXWELL_WINDOWED", backend.windowed);
        if (reliability::presentsInAWindow(backend)) {
            setting("PIXWELL_SCALE", random.pick(kScales));
            setting("PIXWELL_BORDER", std::to_string(random.below(2)));
            setting("PIXWELL_FIT", std::to_string(random.below(2)));
            // On in most runs, because with the toggle off pressAltEnter expects each key to be
            // left to the host.
            setting("PIXWELL_TOGGLE", random.percent(80) ? "1" : "0");
        }
        doubles::WindowScript &window = doubles::windowScript();
        hostStyle = window.style = random.pick(kHostStyles);
        window.hasMenu = random.percent(30);
        const Monitor &monitor = random.pick(kMonitors);
        window.monitor = monitor.monitor;
        window.workArea = monitor.workArea;
        // Starts in the corner of the work area, not of the monitor; on the third monitor that is
        // row 16, not row 0.
        window.rect = RECT{monitor.workArea.left, monitor.workArea.top, monitor.workArea.left + 80,
                           monitor.workArea.top + 60};
        runSettings += "window style " + std::to_string((DWORD)hostStyle) + (window.hasMenu ? " with a menu" : "");
    }

    // Objects alive: those the library holds, and an old palette the surface still holds.
    static int expectedLive()
    {
        // DirectDraw surfaces keep a reference to the palette set on them, so one the library has
        // let go of lives on until the surface drops it. With a DirectDraw object, a primary, a
        // new palette and an older one still attached the count is 4; once the new one is attached
        // it is 3.
        IDirectDrawPalette *attached = doubles::attachedPalette();
        return (displayState.directDraw != NULL) + (exclusiveState.primary != NULL) + (exclusiveState.palette != NULL) +
               (attached != NULL && attached != exclusiveState.palette);
    }

    ::testing::AssertionResult documentedState()
    {
        // Returns the first broken rule instead of asserting, so that step can add the trail. The
        // rules must hold after any action, successful or not, and so may not assume that DDInit
        // or a mode change ever worked.
        const DisplayState &s = displayState;
        if (doubles::callsOnReleasedObjects() != 0)
            return ::testing::AssertionFailure() << "a call reached a released object";
        if (exclusiveState.primary && !s.directDraw)
            return ::testing::AssertionFailure() << "a primary surface without its DirectDraw object";
        if (exclusiveState.palette && !s.directDraw)
            return ::testing::AssertionFailure() << "a palette without its DirectDraw object";
        if (s.surfaceLocked && !exclusiveState.primary && !windowedState.frame.pixels)
            return ::testing::AssertionFailure() << "locked without a surface or frame";
        // Compared as truth values: the flag must be set exactly when one of the two backends has
        // something to draw into.
        if ((s.surfaceHeld != FALSE) != (exclusiveState.primary != NULL || windowedState.frame.pixels != NULL))
            return ::testing::AssertionFailure() << "surfaceHeld " << s.surfaceHeld << " disagrees with the backend";
        // Rounds up to whole bytes: 15 gives 16 >> 3 = 2, 24 gives 25 >> 3 = 3, and 0, before any
        // mode is set, gives 0.
        if (s.bytesPerPixel != (LONG)((s.modeDepth + 1) >> 3))
            return ::testing::AssertionFailure()
                   << "expected " << ((s.modeDepth + 1) >> 3) << " bytes per pixel for depth " << s.modeDepth
                   << ", got " << s.bytesPerPixel;
        if (doubles::liveDirectDrawObjects() != expectedLive())
            return ::testing::AssertionFailure() << "expected " << expectedLive() << " live objects, got "
                                                 << doubles::liveDirectDrawObjects();
        // A null pointer is accepted beside a live frame; only a pointer to something else is
        // wrong.
        if (windowedState.frame.pixels && s.surfaceDesc.lpSurface && s.surfaceDesc.lpSurface != windowedState.frame.pixels)
            return ::testing::AssertionFailure() << "the pointer handed out is not the frame's";
        if (windowedState.subclassedWindow && doubles::currentProcedure() == doubles::hostProcedure())
            return ::testing::AssertionFailure() << "the library counts the window as its own, but it is not";
        const ::testing::AssertionResult held = reliability::holdsOnlyWhatItNames();
        if (!held)
            return held;
        const ::testing::AssertionResult inside = reliability::nothingWrittenOutsideThePicture();
        if (!inside)
            return inside;
        // The log was cleared when the step began, so these are this step's calls. The arguments
        // follow MessageBoxA: owner, text, caption, type. The box must have no owner and type 0,
        // which is a plain OK button, and its text must be one of those listed for this backend.
        for (const doubles::PlatformCall &call : doubles::platformCalls()) {
            if (call.operation != "MessageBoxA")
                continue;
            const char *text = (const char *)(uintptr_t)call.arguments[1];
            const char *caption = (const char *)(uintptr_t)call.arguments[2];
            if (call.arguments[0] != 0 || std::string(caption) != "Error" || call.arguments[3] != 0 ||
                !reliability::documentedTexts(backend).count(text))
                return ::testing::AssertionFailure() << "a message box other than the documented ones: " << text;
        }
        return ::testing::AssertionSuccess();
    }

    // A status export answers 1 exactly when it asked for one message, 0 when it asked for none.
    static ::testing::AssertionResult statusAgreesWithMessages(int result)
    {
        // Counts the messages logged since the step began, so it is meaningful only when a single
        // export has been called since then. Result 1 with two messages fails, as does any result
        // other than 0 or 1.
        const size_t messages = reliability::messageTexts().size();
        if ((result == 0 && messages == 0) || (result == 1 && messages == 1))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "result " << result << " with " << messages << " messages";
    }

    // Once the window is gone, nothing reaches it or draws into it.
    static ::testing::AssertionResult windowLeftAlone()
    {
        // Looks at this step's log only; step calls it when the library already knew before the
        // step that the window was gone.
        for (const std::string &operation : doubles::platformOperations())
            if (reliability::kWindowOperations.count(operation))
                return ::testing::AssertionFailure() << operation << " after the window was destroyed";
        return ::testing::AssertionSuccess();
    }

    // The library needs a living window and working procedure calls to restore the host's
    // procedure. When either may be lacking, close does not insist on it.
    bool procedureCanBePutBack() const
    {
        for (const std::string &operation : failing)
            if (reliability::kProcedureOperations.count(operation))
                return false;
        return !doubles::windowScript().destroyed;
    }

    // Changes only the doubles and calls no export; the effect shows in whichever later step makes
    // the call, takes a surface or asks for the focus.
    void platformEvent(Random &random)
    {
        doubles::DirectDrawScript &script = doubles::directDrawScript();
        switch (random.below(6)) {
        case 0: {
            const char *operation = random.pick(kFailable);
            doubles::failOperation(operation, 1);
            failing.insert(operation);
            trail.add(std::string("platform: one call of ") + operation + " fails");
            break;
        }
        case 1: {
            const char *operation = random.pick(kFailable);
            doubles::failOperation(operation, doubles::kEveryCall);
            failing.insert(operation);
            trail.add(std::string("platform: ") + operation + " keeps failing");
            break;
        }
        case 2:
            doubles::stopFailing();
            failing.clear();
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

    // Another program moves or sizes the window, as the user does dragging its edge.
    void moveWindow(Random &random, HWND window)
    {
        // Positions reach past every monitor in kMonitors, and a width or height of 0 is possible,
        // so the library also meets windows that are out of sight or have nothing to draw into.
        const int x = random.range(-160, 160), y = random.range(-60, 120);
        const int width = random.range(0, 160), height = random.range(0, 120);
        // The second draw happens only when the first fails: 20% keep the size, 16% keep the
        // position and 64% change both.
        const UINT only = random.percent(20) ? SWP_NOSIZE : random.percent(20) ? SWP_NOMOVE : 0;
        SetWindowPos(window, NULL, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | only);
        trail.add("window: moved to " + std::to_string(x) + "," + std::to_string(y) + " size " +
                  std::to_string(width) + "x" + std::to_string(height) + " flags " + std::to_string(only));
    }

    void pressAltEnter(Random &random, HWND window)
    {
        // Braced initialisers are evaluated left to right, so the draws come in a fixed order and
        // a seed gives the same keys every time.
        const reliability::AltEnter keys = {random.percent(20) ? random.range(1, 3) : 0, random.percent(50)};
        // The library takes the key only while it shows a frame through its own procedure.
        const bool taken = windowedState.frame.pixels && windowedState.settings.toggle &&
                           doubles::currentProcedure() != doubles::hostProcedure();
        reliability::pressAltEnter(window, keys);
        trail.add("window: Alt+Enter, repeats " + std::to_string(keys.repeats) + (keys.wine ? ", Wine" : "") +
                  (taken ? ", taken" : ", left to the host"));
        // The host's messages were cleared at the start of windowEvent, so the comparison covers
        // this press alone.
        ASSERT_EQ(reliability::keyAndMenuMessages(doubles::hostProcedureMessages()),
                  taken ? reliability::altEnterTaken(keys) : reliability::altEnterLeftToHost(keys))
            << trail.text();
    }

    void windowEvent(Random &random)
    {
        // Before a DDInit has named a window, events go to the first handle.
        HWND window = displayState.window ? displayState.window : kWindows[0];
        if (doubles::windowScript().destroyed) {
            trail.add("window: gone, nothing happens to it");
            return;
        }
        // Taken before the event and compared after it: whatever the window goes through, the
        // values the host can see must come out equal.
        const HostView before = HostView::now();
        doubles::clearHostProcedureMessages();
        switch (random.below(10)) {
        case 0:
        case 1:
        case 2:
            moveWindow(random, window);
            break;
        case 3:
            // Minimised: no client area at all until it comes back.
            SetWindowPos(window, NULL, -32000, -32000, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
            trail.add("window: minimised");
            break;
        case 4:
        case 5:
        case 6:
            pressAltEnter(random, window);
            break;
        default:
            // Three of the ten draws land here and a tenth of those destroy the window, about 3%
            // of window events, so that most sequences have time to do something with a living
            // window first.
            if (random.percent(10)) {
                doubles::destroyWindow(window);
                trail.add("window: destroyed");
            } else {
                doubles::deliverMessage(window, WM_ERASEBKGND);
                doubles::deliverMessage(window, WM_PAINT);
                trail.add("window: repainted");
            }
            break;
        }
        ASSERT_TRUE(reliability::messageTexts().empty()) << "the window's messages show no box" << trail.text();
        ASSERT_TRUE(HostView::now() == before) << "the host notices nothing of its window's life" << trail.text();
    }

    // Blocks beyond an edge, or partly shown and larger than memory: no byte is read or written.
    void hostileCopy(Random &random)
    {
        int x = random.pick(kAnyPositions), y = random.pick(kAnyPositions);
        int width = random.pick(kAnySizes), height = random.pick(kAnySizes);
        // Only at 3 or 4 bytes a pixel is a partly visible block too big by its byte count alone;
        // at smaller depths the step falls through to blocks that lie wholly outside.
        if (displayState.bytesPerPixel >= 3 && random.percent(30)) {
            x = random.pick(kOversizedCorners);
            y = random.pick(kOversizedCorners);
            width = random.pick(kOversizedSides);
            height = random.pick(kOversizedSides);
        } else {
            const bool across = random.percent(50);
            // References, so that one axis is overwritten with values that hide the block while
            // the other keeps its arbitrary ones. One hidden axis is enough for nothing to show.
            int &position = across ? x : y;
            int &size = across ? width : height;
            if (random.percent(50)) {
                position = random.pick(kFarBefore);
                // Ends right before the first row or column, or has no size at all.
                size = random.percent(50) ? (int)std::min<int64_t>(-(int64_t)position, INT_MAX) : random.pick(kNoSizes);
            } else {
                // The size stays as drawn: modes are at most 32 x 16, so from here on nothing is
                // visible whatever the size.
                position = random.pick(kFarAfter);
            }
        }
        const bool mmx = random.percent(50);
        const HostView before = HostView::now();
        (mmx ? DDCopyToSurfaceMMX : DDCopyToSurface)(x, y, nothing, width, height);
        trail.add(std::string(mmx ? "hostile DDCopyToSurfaceMMX(" : "hostile DDCopyToSurface(") +
                  std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(width) + ", " +
                  std::to_string(height) + ")");
        ASSERT_TRUE(HostView::now() == before) << "a hostile block wrote into the picture" << trail.text();
        // Holds for locked and unlocked surfaces alike: a refused block shows no message box and
        // does not try to lock or restore anything.
        ASSERT_TRUE(reliability::operations().empty()) << "the copies make no platform call" << trail.text();
    }

    void init(HWND window, Random &random)
    {
        // Half of the time DDInit is called with the window still gone, so both a dead and a newly
        // made window are tried.
        if (doubles::windowScript().destroyed && random.percent(50)) {
            doubles::recreateWindow();
            doubles::windowScript().style = hostStyle;
            trail.add("window: the host makes it again");
        }
        int result = DDInit(window);
        trail.add("DDInit -> " + std::to_string(result));
        ASSERT_TRUE(statusAgreesWithMessages(result)) << trail.text();
        // Success promises a DirectDraw object on every backend, windowed ones included. Failure
        // promises only its message.
        ASSERT_TRUE(result != 0 || displayState.directDraw != NULL) << trail.text();
    }

    void close()
    {
        DDClose();
        trail.add("DDClose");
        // Asked for even while platform calls keep failing and when DDInit was never called or
        // DDClose comes twice in a row.
        ASSERT_TRUE(reliability::nothingHeld()) << "DDClose releases everything" << trail.text();
        if (procedureCanBePutBack()) {
            ASSERT_EQ(doubles::currentProcedure(), doubles::hostProcedure())
                << "DDClose gives the window its own procedure back" << trail.text();
        }
    }

    void step(Random &random)
    {
        // Messages and platform calls are counted per step, so the log must be empty before the
        // action. The state of the library carries over.
        doubles::resetLogOnly();
        const HWND window = random.pick(kWindows);
        // Read before the action, because the action itself may destroy the window or, through
        // DDInit, take up a new one. The rules for a missing window apply to steps that began
        // without one.
        const bool windowGone = windowedState.windowGone != FALSE;
        switch (random.below(20)) {
        case 0:
            init(window, random);
            break;
        case 1:
        case 2: {
            // Small modes keep thousands of steps cheap, and the 40 x 20 source block is larger
            // than any of them, so one copy can cover the whole picture.
            const int width = random.range(1, 32), height = random.range(1, 16), depth = random.pick(kDepths);
            int result = DDSetGraphicsMode(width, height, depth);
            trail.add("DDSetGraphicsMode(" + std::to_string(width) + ", " + std::to_string(height) + ", " +
                      std::to_string(depth) + ") -> " + std::to_string(result));
            ASSERT_TRUE(statusAgreesWithMessages(result)) << trail.text();
            // A success must leave the requested mode in the state and something to draw into,
            // whichever backend supplies it. After a failure only documentedState applies.
            ASSERT_TRUE(result != 0 || (displayState.modeWidth == (DWORD)width &&
                                        displayState.modeHeight == (DWORD)height &&
                                        displayState.modeDepth == (DWORD)depth &&
                                        (exclusiveState.primary != NULL || windowedState.frame.pixels != NULL)))
                << trail.text();
            ASSERT_TRUE(!windowGone || result == 1) << "no new mode without a window" << trail.text();
            break;
        }
        case 3: {
            // Compares addresses: the export hands out the library's own structure and not a copy.
            ASSERT_EQ(DDPixelFormatInfo(), &displayState.pixelFormat) << trail.text();
            trail.add("DDPixelFormatInfo");
            break;
        }
        case 4:
        case 5: {
            int result = DDLockSurface();
            trail.add("DDLockSurface -> " + std::to_string(result));
            ASSERT_TRUE(statusAgreesWithMessages(result)) << trail.text();
            // Only one direction is checked, since a call that fails may find the surface locked
            // by an earlier step.
            ASSERT_TRUE(result != 0 || displayState.surfaceLocked) << trail.text();
            break;
        }
        case 6:
            DDUnlockSurface();
            trail.add("DDUnlockSurface");
            // Must hold even when the platform's Unlock fails or nothing was locked.
            ASSERT_FALSE(displayState.surfaceLocked) << trail.text();
            break;
        case 7:
            // Called in any state, locked or not; both exports must simply report what the surface
            // description holds.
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
            // Not checked against the messages, unlike the other status exports; only the range of
            // the result is.
            ASSERT_TRUE(result == 0 || result == 1) << trail.text();
            break;
        }
        case 10:
            close();
            break;
        case 11:
        case 12: {
            // Covers blocks inside, across each edge, wholly outside and of zero or negative size.
            // With x = -8 and width 40 the columns 0 to 31 are covered, the whole of the widest
            // mode; with x = -40 the same block ends at 0 and shows nothing.
            const int x = random.range(-40, 60), y = random.range(-20, 30);
            const int width = random.range(-2, 40), height = random.range(-2, 20);
            const bool mmx = random.percent(50);
            const std::vector<BYTE> scratch = scratchRow();
            (mmx ? DDCopyToSurfaceMMX : DDCopyToSurface)(x, y, source, width, height);
            trail.add(std::string(mmx ? "DDCopyToSurfaceMMX(" : "DDCopyToSurface(") + std::to_string(x) + ", " +
                      std::to_string(y) + ", " + std::to_string(width) + ", " + std::to_string(height) + ")");
            ASSERT_TRUE(reliability::operations().empty()) << "the copies make no platform call" << trail.text();
            ASSERT_EQ(scratchRow(), scratch) << "a copy ran on past the frame" << trail.text();
            break;
        }
        case 13: {
            // From 3 before the 16 x 16 plot to 3 past its last pixel. Only the _safe variant gets
            // such positions; PutPixel8 is given 0 to 15. Colours up to 0x1FF do not fit the byte
            // that is stored.
            const int x = random.range(-3, 18), y = random.range(-3, 18);
            PutPixel8_safe(plot, 16, 16, x, y, random.range(0, 0x1FF));
            PutPixel8(plot, 16, 16, random.below(16), random.below(16), random.range(0, 0x1FF));
            trail.add("PutPixel8_safe, PutPixel8");
            break;
        }
        case 14:
            DDSetPalette(table);
            trail.add("DDSetPalette");
            // No result reports a failure here, so a palette that cannot be set must pass without
            // a message box, also in modes that have no palette or before any mode is set.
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
        case 16:
            platformEvent(random);
            break;
        case 17:
        case 18:
            windowEvent(random);
            break;
        default:
            hostileCopy(random);
            break;
        }
        // A failed ASSERT in init, close or an event returned only from that helper; stopping here
        // keeps the first failure from being buried under the state checks.
        if (HasFatalFailure())
            return;
        if (windowGone) {
            ASSERT_TRUE(windowLeftAlone()) << trail.text();
        }
        ASSERT_TRUE(documentedState()) << trail.text();
    }
};

TEST_P(DisplaySequenceTest, AnyOrderOfExportsAndWindowEventsKeepsADocumentedStateAndBalancedObjects)
{
    // Everything random in the run comes from this one generator, so the seed decides the settings
    // and the steps.
    Random random(std::get<1>(GetParam()));
    chooseSettings(random);
    SCOPED_TRACE(runSettings);
    const int steps = reliability::sequenceSteps();
    for (int i = 0; i < steps; ++i) {
        SCOPED_TRACE(std::string(backend.name) + ", seed " + std::to_string(std::get<1>(GetParam())) + ", step " +
                     std::to_string(i));
        step(random);
        if (HasFatalFailure())
            return;
    }
    // The platform is made to work before the last close, so the host's procedure must come back
    // unless the window is destroyed. The set is cleared along with it because
    // procedureCanBePutBack reads the set, not the doubles.
    doubles::stopFailing();
    failing.clear();
    close();
    // documentedState last ran before this final close, so calls on objects it has already
    // released are checked once more.
    EXPECT_EQ(doubles::callsOnReleasedObjects(), 0);
}

// Every backend runs with every seed.
INSTANTIATE_TEST_SUITE_P(Runs, DisplaySequenceTest,
                         ::testing::Combine(::testing::ValuesIn(reliability::kDisplayBackends),
                                            ::testing::ValuesIn(reliability::sequenceSeeds())),
                         runName);

} // namespace
