#include "remembered_window.h"

#include "window_placement.h"
#include "windowed_state.h"

#include "platform/settings.h"

namespace {

// Further than any desktop reaches; a corner past it is no place.
const int kPlaceLimit = 1000000;

// The library's own record, so no variable stands for them.
const IntegerSetting kLeft = {"Pixwell.ini", "window", "left", NULL, -kPlaceLimit, kPlaceLimit};
const IntegerSetting kTop = {"Pixwell.ini", "window", "top", NULL, -kPlaceLimit, kPlaceLimit};
const IntegerSetting kWidth = {"Pixwell.ini", "window", "width", NULL, 1, kMaxSide};
const IntegerSetting kHeight = {"Pixwell.ini", "window", "height", NULL, 1, kMaxSide};
const IntegerSetting kMaximized = {"Pixwell.ini", "window", "maximized", NULL, 0, 1};
const IntegerSetting kBorderless = {"Pixwell.ini", "window", "borderless", NULL, 0, 1};

const int kAbsent = -kPlaceLimit - 1;

// The window's rectangle and client size as a window, also while it is maximised, minimised or
// borderless: from its placement, whose normal rectangle is in the coordinates of the work area.
bool windowAsWindow(HWND window, const WINDOWPLACEMENT &placement, LONG style, LONG exStyle, RECT *outer,
                    int *clientWidth, int *clientHeight)
{
    const RECT work = workAreaOf(window), monitor = monitorRectOf(window);
    const RECT normal = placement.rcNormalPosition;
    const LONG dx = work.left - monitor.left, dy = work.top - monitor.top;
    *outer = RECT{normal.left + dx, normal.top + dy, normal.right + dx, normal.bottom + dy};
    RECT frame = {0, 0, 0, 0};
    if (!AdjustWindowRectEx(&frame, (DWORD)style, GetMenu(window) != NULL, (DWORD)exStyle))
        return false;
    *clientWidth = (outer->right - outer->left) - (frame.right - frame.left);
    *clientHeight = (outer->bottom - outer->top) - (frame.bottom - frame.top);
    return *clientWidth > 0 && *clientHeight > 0;
}

bool isMaximized(const WINDOWPLACEMENT &placement)
{
    return placement.showCmd == SW_SHOWMAXIMIZED ||
           (placement.showCmd == SW_SHOWMINIMIZED && (placement.flags & WPF_RESTORETOMAXIMIZED));
}

} // namespace

void readRememberedWindow(bool modeFromEnvironment, bool scaleFromEnvironment, BOOL *startBorderless)
{
    RememberedWindow &remembered = windowedState.remembered;
    remembered = RememberedWindow();
    if (!windowedState.settings.saveWindow)
        return;
    const int borderless = readFileSetting(kBorderless, kAbsent);
    if (borderless != kAbsent && !modeFromEnvironment)
        *startBorderless = borderless;
    remembered.clientWidth = readFileSetting(kWidth, kAbsent);
    remembered.clientHeight = readFileSetting(kHeight, kAbsent);
    remembered.haveSize = !scaleFromEnvironment && remembered.clientWidth != kAbsent &&
                          remembered.clientHeight != kAbsent;
    remembered.place.x = readFileSetting(kLeft, kAbsent);
    remembered.place.y = readFileSetting(kTop, kAbsent);
    remembered.havePlace = remembered.place.x != kAbsent && remembered.place.y != kAbsent;
    remembered.maximized = readFileSetting(kMaximized, 0);
}

bool takeRememberedSize(int frameWidth, int frameHeight, int *clientWidth, int *clientHeight, int *scale)
{
    RememberedWindow &remembered = windowedState.remembered;
    if (!remembered.haveSize)
        return false;
    remembered.haveSize = FALSE;
    // Remembered for a smaller mode, the window would cut this one's picture down.
    if (remembered.clientWidth < frameWidth || remembered.clientHeight < frameHeight)
        return false;
    const int across = remembered.clientWidth / frameWidth, down = remembered.clientHeight / frameHeight;
    const int whole = across < down ? across : down;
    *scale = whole < kMaxScale ? whole : kMaxScale;
    *clientWidth = remembered.clientWidth;
    *clientHeight = remembered.clientHeight;
    return true;
}

bool takeRememberedPlace(LONG outerWidth, LONG outerHeight, POINT *place)
{
    RememberedWindow &remembered = windowedState.remembered;
    if (!remembered.havePlace)
        return false;
    remembered.havePlace = FALSE;
    const RECT there = {remembered.place.x, remembered.place.y, remembered.place.x + outerWidth,
                        remembered.place.y + outerHeight};
    if (!MonitorFromRect(&there, MONITOR_DEFAULTTONULL))
        return false;
    *place = remembered.place;
    return true;
}

void takeRememberedMaximized(HWND window)
{
    RememberedWindow &remembered = windowedState.remembered;
    if (!remembered.maximized)
        return;
    remembered.maximized = FALSE;
    // Maximising shows the window, which is the host's to do.
    if (!((DWORD)GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE))
        return;
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    if (!GetWindowPlacement(window, &placement))
        return;
    placement.showCmd = SW_SHOWMAXIMIZED;
    SetWindowPlacement(window, &placement);
}

void rememberWindow(HWND window)
{
    if (!windowedState.settings.saveWindow || windowedState.windowGone || !windowedState.host.window)
        return;
    writeFileSetting(kBorderless, windowedState.borderless ? 1 : 0);
    WINDOWPLACEMENT placement = {};
    LONG style, exStyle;
    if (windowedState.borderless) {
        // Started borderless, the window has not been one this time: the file keeps the last.
        const WindowedPlacement &before = windowedState.beforeBorderless;
        if (!before.saved)
            return;
        placement = before.placement;
        style = before.style;
        exStyle = before.exStyle;
    } else {
        placement.length = sizeof placement;
        if (!GetWindowPlacement(window, &placement))
            return;
        style = GetWindowLongA(window, GWL_STYLE);
        exStyle = GetWindowLongA(window, GWL_EXSTYLE);
    }
    RECT outer;
    int clientWidth, clientHeight;
    if (!windowAsWindow(window, placement, style, exStyle, &outer, &clientWidth, &clientHeight))
        return;
    writeFileSetting(kLeft, outer.left);
    writeFileSetting(kTop, outer.top);
    writeFileSetting(kWidth, clientWidth);
    writeFileSetting(kHeight, clientHeight);
    writeFileSetting(kMaximized, isMaximized(placement) ? 1 : 0);
}
