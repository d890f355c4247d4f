#include "window_shape.h"

#include "remembered_window.h"
#include "window_placement.h"
#include "windowed_state.h"

namespace {

// The styles that make a window's frame; the rest (visible, maximized, clipping) stay as they are.
const LONG kFrameStyles = (LONG)(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
const LONG kCaptionStyles = (LONG)(WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
const LONG kEdgeExStyles = (LONG)(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE);

bool hasCaption(LONG style)
{
    return ((DWORD)style & WS_CAPTION) == WS_CAPTION;
}

LONG withFrame(LONG current, LONG frame)
{
    return (current & ~kFrameStyles) | (frame & kFrameStyles);
}

// The host's styles from before the library changed anything, or the window's own until then.
LONG hostStyle(HWND window)
{
    const HostWindow &host = windowedState.host;
    return host.window ? host.style : GetWindowLongA(window, GWL_STYLE);
}

// The first shaping notes how the host made its window, for DDClose to give back.
void noteHostWindow(HWND window)
{
    HostWindow &host = windowedState.host;
    if (host.window)
        return;
    host.style = GetWindowLongA(window, GWL_STYLE);
    host.exStyle = GetWindowLongA(window, GWL_EXSTYLE);
    if (GetWindowRect(window, &host.rect))
        host.window = window;
}

// Only styles that change are set: each change makes the window lay out its frame again.
bool setStyles(HWND window, LONG style, LONG exStyle)
{
    bool changed = false;
    if (GetWindowLongA(window, GWL_STYLE) != style) {
        SetWindowLongA(window, GWL_STYLE, style);
        changed = true;
    }
    if (GetWindowLongA(window, GWL_EXSTYLE) != exStyle) {
        SetWindowLongA(window, GWL_EXSTYLE, exStyle);
        changed = true;
    }
    return changed;
}

void showAsWindow(HWND window, int clientWidth, int clientHeight)
{
    const bool changed = setStyles(window, windowStyleFor(window), windowExStyleFor(window));
    placeWindow(window, clientWidth, clientHeight, changed ? SWP_FRAMECHANGED : 0);
    takeRememberedMaximized(window);
}

// The monitor's whole rectangle, not its work area: the taskbar is covered too.
void coverMonitor(HWND window)
{
    const LONG style = withFrame(GetWindowLongA(window, GWL_STYLE), (LONG)WS_POPUP);
    const bool changed = setStyles(window, style, windowExStyleFor(window) & ~kEdgeExStyles);
    const RECT monitor = monitorRectOf(window);
    SetWindowPos(window, HWND_TOP, monitor.left, monitor.top, monitor.right - monitor.left,
                 monitor.bottom - monitor.top, SWP_NOACTIVATE | SWP_NOOWNERZORDER | (changed ? SWP_FRAMECHANGED : 0));
}

} // namespace

LONG windowStyleFor(HWND window)
{
    const LONG host = hostStyle(window);
    const LONG frame = windowedState.settings.border && !hasCaption(host) ? (host & kFrameStyles) | kCaptionStyles
                                                                          : host;
    return withFrame(GetWindowLongA(window, GWL_STYLE), frame);
}

LONG windowExStyleFor(HWND window)
{
    const HostWindow &host = windowedState.host;
    return host.window ? host.exStyle : GetWindowLongA(window, GWL_EXSTYLE);
}

void shapeWindow(HWND window, int clientWidth, int clientHeight)
{
    noteHostWindow(window);
    windowedState.beforeBorderless.saved = FALSE;
    if (windowedState.borderless)
        coverMonitor(window);
    else
        showAsWindow(window, clientWidth, clientHeight);
}

void toggleBorderless(HWND window, int clientWidth, int clientHeight)
{
    WindowedPlacement &before = windowedState.beforeBorderless;
    if (!windowedState.borderless) {
        before.placement.length = sizeof(WINDOWPLACEMENT);
        before.saved = GetWindowPlacement(window, &before.placement);
        before.style = GetWindowLongA(window, GWL_STYLE);
        before.exStyle = GetWindowLongA(window, GWL_EXSTYLE);
        windowedState.borderless = TRUE;
        coverMonitor(window);
        return;
    }
    windowedState.borderless = FALSE;
    if (!before.saved) {
        showAsWindow(window, clientWidth, clientHeight);
        return;
    }
    setStyles(window, before.style, before.exStyle);
    SetWindowPlacement(window, &before.placement);
    SetWindowPos(window, NULL, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    before.saved = FALSE;
}

void restoreHostWindow()
{
    HostWindow &host = windowedState.host;
    if (!host.window)
        return;
    const bool changed = setStyles(host.window, host.style, host.exStyle);
    SetWindowPos(host.window, NULL, host.rect.left, host.rect.top, host.rect.right - host.rect.left,
                 host.rect.bottom - host.rect.top, SWP_NOZORDER | SWP_NOACTIVATE | (changed ? SWP_FRAMECHANGED : 0));
    host.window = NULL;
}

void forgetHostWindow()
{
    windowedState.host.window = NULL;
}
