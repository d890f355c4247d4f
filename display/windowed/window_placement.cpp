#include "window_placement.h"

#include "remembered_window.h"
#include "windowed_state.h"

namespace {

MONITORINFO monitorOf(HWND window)
{
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor))
        monitor.rcMonitor = monitor.rcWork = RECT{0, 0, 0, 0};
    return monitor;
}

// The whole window around a client area of that size, frame and menu included.
RECT windowAround(HWND window, int clientWidth, int clientHeight, LONG style, LONG exStyle)
{
    RECT rect = {0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&rect, (DWORD)style, GetMenu(window) != NULL, (DWORD)exStyle);
    return rect;
}

// Where the window starts so that it is centred, but never above or left of the work area,
// where its caption could not be reached.
LONG centred(LONG workStart, LONG workEnd, LONG size)
{
    const LONG start = workStart + (workEnd - workStart - size) / 2;
    return start < workStart ? workStart : start;
}

// Where the window starts so that its centre stays put, inside the work area where it fits and
// never above or left of it where it does not.
LONG keptCentre(LONG workStart, LONG workEnd, LONG centre, LONG size)
{
    LONG start = centre - size / 2;
    if (start + size > workEnd)
        start = workEnd - size;
    return start < workStart ? workStart : start;
}

} // namespace

int chooseScale(HWND window, int width, int height, int requestedScale, LONG style, LONG exStyle)
{
    int scale = requestedScale;
    if (scale == kFitScale) {
        const RECT work = monitorOf(window).rcWork;
        for (scale = kMaxScale; scale > 1; --scale) {
            if (width * scale > kMaxSide || height * scale > kMaxSide)
                continue;
            const RECT outer = windowAround(window, width * scale, height * scale, style, exStyle);
            const bool fits = outer.right - outer.left <= work.right - work.left &&
                              outer.bottom - outer.top <= work.bottom - work.top;
            if (fits)
                break;
        }
    }
    if (width * scale > kMaxSide || height * scale > kMaxSide)
        return 0;
    return scale;
}

void placeWindow(HWND window, int clientWidth, int clientHeight, UINT extraFlags)
{
    const RECT work = monitorOf(window).rcWork;
    const RECT outer = windowAround(window, clientWidth, clientHeight, GetWindowLongA(window, GWL_STYLE),
                                    GetWindowLongA(window, GWL_EXSTYLE));
    const LONG outerWidth = outer.right - outer.left, outerHeight = outer.bottom - outer.top;
    POINT at = {centred(work.left, work.right, outerWidth), centred(work.top, work.bottom, outerHeight)};
    takeRememberedPlace(outerWidth, outerHeight, &at);
    SetWindowPos(window, NULL, at.x, at.y, outerWidth, outerHeight, SWP_NOZORDER | SWP_NOACTIVATE | extraFlags);
}

void resizeAroundCentre(HWND window, int clientWidth, int clientHeight)
{
    RECT now;
    if (!GetWindowRect(window, &now))
        return;
    const RECT work = monitorOf(window).rcWork;
    const RECT outer = windowAround(window, clientWidth, clientHeight, GetWindowLongA(window, GWL_STYLE),
                                    GetWindowLongA(window, GWL_EXSTYLE));
    const LONG outerWidth = outer.right - outer.left, outerHeight = outer.bottom - outer.top;
    SetWindowPos(window, NULL, keptCentre(work.left, work.right, (now.left + now.right) / 2, outerWidth),
                 keptCentre(work.top, work.bottom, (now.top + now.bottom) / 2, outerHeight), outerWidth, outerHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT monitorRectOf(HWND window)
{
    return monitorOf(window).rcMonitor;
}

RECT workAreaOf(HWND window)
{
    return monitorOf(window).rcWork;
}
