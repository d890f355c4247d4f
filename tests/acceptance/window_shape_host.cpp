// Windowed mode as a user handles the window, under Wine on a 1600x1200 desktop: a popup host
// gets a caption and a sizing border; another program sizes its window and the frame shows at
// the new whole scale, centred, pixel for pixel with black bars, before the host draws again;
// maximised likewise; DDClose gives the popup its style and place back; borderless covers the
// desktop at the largest whole scale; Alt+Enter sent by the X server switches to borderless
// and back to the same place and style, and the host's procedure sees none of it, nor a
// system menu; Alt+Page Up and Alt+Page Down step the window's whole scale around its centre,
// and the host sees nothing of them either.
//
//   window_shape_acceptance                      the checks above
//   window_shape_acceptance --fit                borderless with fit=1 on a 16:9 desktop
//   window_shape_acceptance --size HWND W H      another program sizing the host's window
//   window_shape_acceptance --toggle-around CMD  Alt+Enter round trips around another host (the demo)
#include "other_host.h"

#include <pixwell.h>

#include <math.h>
#include <stdlib.h>

namespace {

// Odd sizes, so that no scale lines up by chance.
const int kWidth = 201, kHeight = 151;
const char kFitFlag[] = "--fit";
const char kSizeFlag[] = "--size";
const char kToggleAroundFlag[] = "--toggle-around";
const char kAltEnter[] = "xdotool keydown Alt_L keydown Return keyup Return keyup Alt_L";
const char kAltPageUp[] = "xdotool keydown Alt_L key Prior keyup Alt_L";
const char kAltPageDown[] = "xdotool keydown Alt_L key Next keyup Alt_L";
// Wine can put a frame on the X screen a moment after it was drawn: look again for a while.
const int kScreenLooks = 10;
const DWORD kScreenLookPauseMs = 200;
const DWORD kToggledRunsMs = 700;
const int kDemoRoundTrips = 2;
// A blend of two neighbours may round either way.
const int kBlendTolerance = 3;

// What the host's own window procedure saw of Alt+Enter and the scale keys.
struct Seen {
    int returnKeys, returnCharacters, keyMenus, menuLoops, pageKeys;
};
Seen seen;

LRESULT CALLBACK recordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        seen.returnKeys += wParam == VK_RETURN;
        seen.pageKeys += wParam == VK_PRIOR || wParam == VK_NEXT;
        break;
    case WM_CHAR:
    case WM_SYSCHAR:
        seen.returnCharacters += wParam == '\r';
        break;
    case WM_ENTERMENULOOP:
        ++seen.menuLoops;
        break;
    case WM_SYSCOMMAND:
        // Counted, and never let into the system menu's modal loop, which would stall the test.
        if ((wParam & 0xFFF0) == SC_KEYMENU) {
            ++seen.keyMenus;
            return 0;
        }
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND createPopupHost()
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = recordingProcedure;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.lpszClassName = "ShapeHost";
    windowClass.hCursor = LoadCursor(NULL, IDC_ARROW);
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "ShapeHost", "Pixwell window shape", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, NULL,
                                  NULL, windowClass.hInstance, NULL);
    SetForegroundWindow(window);
    SetFocus(window);
    host::pumpMessages();
    return window;
}

void setSettings(const char *windowed, const char *scale, const char *fit)
{
    SetEnvironmentVariableA("PIXWELL_WINDOWED", windowed);
    SetEnvironmentVariableA("PIXWELL_SCALE", scale);
    SetEnvironmentVariableA("PIXWELL_FIT", fit);
}

DWORD patternColour(int x, int y)
{
    return (DWORD)((x * 5) & 0xFF) << 16 | (DWORD)((y * 3) & 0xFF) << 8 | (DWORD)((x ^ y) & 0xFF);
}

void drawPattern(int width, int height)
{
    const int locked = DDLockSurface();
    host::checkEqual(0, locked, "DDLockSurface");
    // Without a frame there is nothing to draw into; the failed checks say why.
    if (locked != 0)
        return;
    BYTE *row = (BYTE *)DDGetSurfacePointer();
    for (int y = 0; y < height; ++y, row += DDGetSurfacePitch())
        for (int x = 0; x < width; ++x)
            ((DWORD *)row)[x] = patternColour(x, y);
    DDUnlockSurface();
}

void openPatternedDisplay(HWND window, int width, int height)
{
    host::checkEqual(0, DDInit(window), "DDInit");
    host::checkEqual(0, DDSetGraphicsMode(width, height, 32), "DDSetGraphicsMode");
    drawPattern(width, height);
    host::pumpMessages();
}

// What the client area must show at one pixel; rgb as the screenshot holds it.
typedef void (*ExpectedPixel)(const host::ClientArea &area, int x, int y, int rgb[3]);

// The frame at the largest whole scale that fits, centred, black around it.
void wholeScalePixel(const host::ClientArea &area, int x, int y, int rgb[3])
{
    const int across = area.width / kWidth, down = area.height / kHeight;
    const int scale = across < down ? across : down;
    const int left = (area.width - kWidth * scale) / 2, top = (area.height - kHeight * scale) / 2;
    const bool inside = x >= left && y >= top && x < left + kWidth * scale && y < top + kHeight * scale;
    const DWORD colour = inside ? patternColour((x - left) / scale, (y - top) / scale) : 0;
    rgb[0] = (int)(colour >> 16 & 0xFF);
    rgb[1] = (int)(colour >> 8 & 0xFF);
    rgb[2] = (int)(colour & 0xFF);
}

int mismatches(const std::vector<BYTE> &shot, const host::ClientArea &area, ExpectedPixel expected, int tolerance,
               char *first, size_t firstSize)
{
    int count = 0;
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x) {
            int want[3];
            expected(area, x, y, want);
            const BYTE *got = &shot[((size_t)y * area.width + x) * 3];
            bool close = true;
            for (int c = 0; c < 3; ++c)
                close = close && abs(got[c] - want[c]) <= tolerance;
            if (!close && ++count == 1)
                snprintf(first, firstSize, "at %d,%d expected %d,%d,%d, got %d,%d,%d", x, y, want[0], want[1], want[2],
                         got[0], got[1], got[2]);
        }
    return count;
}

// Every pixel of the client area, looked at again for a while until it matches.
void checkClientArea(const char *what, HWND window, ExpectedPixel expected, int tolerance = 0)
{
    char first[160] = "";
    int wrong = -1;
    for (int look = 0; look < kScreenLooks && wrong != 0; ++look) {
        if (look > 0)
            host::pumpFor(kScreenLookPauseMs);
        const host::ClientArea area = host::clientArea(window);
        std::vector<BYTE> shot = host::takeScreenshotOf(what, area.origin.x, area.origin.y, area.width, area.height);
        if (shot.empty())
            return;
        wrong = mismatches(shot, area, expected, tolerance, first, sizeof first);
    }
    host::check(wrong == 0, what, "%d pixels differ, first %s", wrong, first);
}

bool sameRect(const RECT &a, const RECT &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

RECT windowRect(HWND window)
{
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
}

RECT desktopRect()
{
    return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

LONG styleOf(HWND window)
{
    return GetWindowLongA(window, GWL_STYLE);
}

// The other program: sizes the host's window and goes.
int sizeWindow(HWND window, int width, int height)
{
    return SetWindowPos(window, NULL, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE) ? 0 : 1;
}

void sizeFromAnotherProgram(HWND window, int width, int height)
{
    char self[MAX_PATH], command[MAX_PATH + 96];
    GetModuleFileNameA(NULL, self, sizeof self);
    snprintf(command, sizeof command, "\"%s\" %s %llu %d %d", self, kSizeFlag, (unsigned long long)(ULONG_PTR)window,
             width, height);
    HANDLE other = host::startProcess(command, NULL);
    host::check(other && host::settle([other] { return !host::running(other); }), "another program sized the window");
    if (other)
        CloseHandle(other);
    host::pumpMessages();
}

void checkCaptionAndResizing(HWND window)
{
    setSettings("1", "2", "0");
    const LONG hostStyle = styleOf(window);
    const RECT hostRect = windowRect(window);
    openPatternedDisplay(window, kWidth, kHeight);
    const LONG style = styleOf(window);
    const LONG wanted = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    host::check((style & wanted) == wanted, "a caption and a sizing border", "style %08lx", (unsigned long)style);
    const host::ClientArea area = host::clientArea(window);
    host::checkEqual(kWidth * 2, area.width, "client width at x2");
    host::checkEqual(kHeight * 2, area.height, "client height at x2");
    checkClientArea("at x2 with a caption", window, wholeScalePixel);

    const RECT outer = windowRect(window);
    const int frameWidth = outer.right - outer.left - area.width, frameHeight = outer.bottom - outer.top - area.height;
    // A client area of 700x500: x3, 48 columns and 23 rows of black on each side.
    sizeFromAnotherProgram(window, 700 + frameWidth, 500 + frameHeight);
    host::checkEqual(700, host::clientArea(window).width, "client width after another program sized it");
    checkClientArea("resized by another program", window, wholeScalePixel);

    PostMessageA(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    host::check(host::settle([window] { return IsZoomed(window) != FALSE; }), "maximised");
    host::pumpFor(100);
    checkClientArea("maximised", window, wholeScalePixel);
    PostMessageA(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    host::check(host::settle([window] { return !IsZoomed(window); }), "restored");

    DDClose();
    host::pumpMessages();
    host::checkEqual((DWORD)hostStyle, (DWORD)styleOf(window), "the host's own style after DDClose");
    const RECT back = windowRect(window);
    host::check(sameRect(back, hostRect), "the host's own place after DDClose", "%ld,%ld-%ld,%ld", back.left,
                back.top, back.right, back.bottom);
}

void checkBorderless(HWND window)
{
    setSettings("2", "1", "0");
    openPatternedDisplay(window, kWidth, kHeight);
    const RECT rect = windowRect(window);
    host::check(sameRect(rect, desktopRect()), "borderless covers the desktop", "%ld,%ld-%ld,%ld", rect.left,
                rect.top, rect.right, rect.bottom);
    host::check(!(styleOf(window) & (WS_CAPTION | WS_THICKFRAME)), "borderless has no caption or border");
    checkClientArea("borderless at the largest whole scale", window, wholeScalePixel);
    DDClose();
    host::pumpMessages();
}

bool pressAltEnter()
{
    return host::rigRequest(kAltEnter);
}

void checkAltEnter(HWND window)
{
    setSettings("1", "2", "0");
    openPatternedDisplay(window, kWidth, kHeight);
    const RECT windowed = windowRect(window);
    const LONG windowedStyle = styleOf(window);
    const void *frame = DDGetSurfacePointer();
    seen = Seen();

    host::check(pressAltEnter(), "Alt+Enter sent");
    host::check(host::settle([window] { return sameRect(windowRect(window), desktopRect()); }),
                "Alt+Enter makes the window borderless");
    host::check(!(styleOf(window) & WS_CAPTION), "no caption while borderless");
    checkClientArea("borderless after Alt+Enter", window, wholeScalePixel);

    host::check(pressAltEnter(), "Alt+Enter sent again");
    host::check(host::settle([&] { return sameRect(windowRect(window), windowed); }),
                "Alt+Enter brings the window back to its place and size");
    host::checkEqual((DWORD)windowedStyle, (DWORD)styleOf(window), "the window's style after Alt+Enter twice");
    checkClientArea("the window again after Alt+Enter", window, wholeScalePixel);
    host::pumpFor(300);
    host::check(DDGetSurfacePointer() == frame && DDLockSurface() == 0, "the same frame, and it locks");
    DDUnlockSurface();
    host::checkEqual(0, seen.returnKeys, "Return keys the host saw");
    host::checkEqual(0, seen.returnCharacters, "Return characters the host saw");
    host::checkEqual(0, seen.keyMenus, "system menu commands the host got");
    host::checkEqual(0, seen.menuLoops, "menu loops the host entered");
    DDClose();
    host::pumpMessages();
}

POINT centreOf(const RECT &rect)
{
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// One scale key, then the client area at `scale` with the window's centre where it was.
void checkScaleStep(HWND window, const char *keys, int scale, const char *what)
{
    const POINT centre = centreOf(windowRect(window));
    host::check(host::rigRequest(keys), what, "keys sent");
    host::check(host::settle([window, scale] { return host::clientArea(window).width == kWidth * scale; }), what,
                "client width %d, not %d", host::clientArea(window).width, kWidth * scale);
    host::checkEqual(kHeight * scale, host::clientArea(window).height, what);
    const POINT now = centreOf(windowRect(window));
    host::check(abs(now.x - centre.x) <= 1 && abs(now.y - centre.y) <= 1, what, "centre %ld,%ld, was %ld,%ld", now.x,
                now.y, centre.x, centre.y);
    checkClientArea(what, window, wholeScalePixel);
}

void checkScaleKeys(HWND window)
{
    setSettings("1", "2", "0");
    openPatternedDisplay(window, kWidth, kHeight);
    seen = Seen();
    checkScaleStep(window, kAltPageUp, 3, "Alt+Page Up: x3 around the same centre");
    checkScaleStep(window, kAltPageDown, 2, "Alt+Page Down: x2 again");
    checkScaleStep(window, kAltPageDown, 1, "Alt+Page Down: x1");
    host::pumpFor(300);
    host::checkEqual(0, seen.pageKeys, "Page keys the host saw");
    host::checkEqual(0, seen.keyMenus, "system menu commands the host got after the scale keys");
    host::checkEqual(0, seen.menuLoops, "menu loops the host entered after the scale keys");
    DDClose();
    host::pumpMessages();
}

// The share of frame pixel `index` in screen pixel `i` when `from` pixels fill `to`.
double share(int from, int to, int i, int index)
{
    const double start = (double)i * from / to, end = (double)(i + 1) * from / to;
    const double overlap = fmin(end, index + 1.0) - fmax(start, (double)index);
    return overlap > 0 ? overlap * to / from : 0;
}

// 640x480 filling the height of 1920x1080: 1440x1080 from x=240, each pixel the frame's
// pixels it covers in proportion.
const int kFitWidth = 640, kFitHeight = 480, kFitLeft = 240, kFitPictureWidth = 1440;

void fitPixel(const host::ClientArea &area, int x, int y, int rgb[3])
{
    rgb[0] = rgb[1] = rgb[2] = 0;
    if (x < kFitLeft || x >= kFitLeft + kFitPictureWidth)
        return;
    const int px = x - kFitLeft;
    double sum[3] = {0, 0, 0};
    const int firstX = px * kFitWidth / kFitPictureWidth, firstY = y * kFitHeight / area.height;
    for (int sy = firstY; sy <= firstY + 1 && sy < kFitHeight; ++sy)
        for (int sx = firstX; sx <= firstX + 1 && sx < kFitWidth; ++sx) {
            const double weight =
                share(kFitWidth, kFitPictureWidth, px, sx) * share(kFitHeight, area.height, y, sy);
            const DWORD colour = patternColour(sx, sy);
            sum[0] += weight * (colour >> 16 & 0xFF);
            sum[1] += weight * (colour >> 8 & 0xFF);
            sum[2] += weight * (colour & 0xFF);
        }
    for (int c = 0; c < 3; ++c)
        rgb[c] = (int)lround(sum[c]);
}

int checkFit()
{
    HWND window = createPopupHost();
    setSettings("2", "1", "1");
    openPatternedDisplay(window, kFitWidth, kFitHeight);
    host::check(sameRect(windowRect(window), desktopRect()), "borderless covers the 16:9 desktop");
    host::checkEqual(1080, host::clientArea(window).height, "desktop height");
    checkClientArea("fit fills the height keeping 4:3", window, fitPixel, kBlendTolerance);
    DDClose();
    DestroyWindow(window);
    return host::summary();
}

// The user presses Alt+Enter around another host (the demo) while it draws, twice there and
// back; the host must keep running, then finish by itself and pass its own frame check.
int toggleAround(const char *command)
{
    host::OtherHost other;
    if (host::startOtherHost(command, &other)) {
        for (int trip = 0; trip < 2 * kDemoRoundTrips; ++trip) {
            host::check(pressAltEnter(), "Alt+Enter sent to the host");
            Sleep(kToggledRunsMs);
            host::check(host::running(other.process), "host still running after Alt+Enter");
        }
    }
    host::finishOtherHost(&other);
    return host::summary();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 4 && !strcmp(argv[1], kSizeFlag))
        return sizeWindow((HWND)(ULONG_PTR)strtoull(argv[2], NULL, 10), atoi(argv[3]), atoi(argv[4]));
    if (argc > 2 && !strcmp(argv[1], kToggleAroundFlag))
        return toggleAround(strstr(GetCommandLineA(), kToggleAroundFlag) + sizeof kToggleAroundFlag);
    if (argc > 1 && !strcmp(argv[1], kFitFlag))
        return checkFit();

    HWND window = createPopupHost();
    checkCaptionAndResizing(window);
    checkBorderless(window);
    checkAltEnter(window);
    checkScaleKeys(window);
    DestroyWindow(window);
    return host::summary();
}
