#include "window_double.h"

#include "display_modes_double.h"
#include "platform_calls.h"

#include <stdio.h>

namespace doubles {
namespace {

WindowScript script;
std::vector<UINT> hostMessages;
std::vector<HostMessage> hostCalls;
std::map<std::string, HANDLE> properties;
WNDPROC procedure = NULL;
int heldDcs = 0;
int windowDcTag;
int monitorTag;
int menuTag;

POINT screenPointOf(POINT client);

LRESULT WINAPI hostWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    hostMessages.push_back(message);
    hostCalls.push_back(HostMessage{message, wParam, lParam});
    if (script.altReleaseOpensMenu && message == WM_SYSKEYUP && wParam == VK_MENU)
        procedure(window, WM_SYSCOMMAND, SC_KEYMENU, 0);
    if (script.rightReleaseOpensContextMenu && message == WM_RBUTTONUP) {
        const POINT screen = screenPointOf(POINT{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)});
        procedure(window, WM_CONTEXTMENU, (WPARAM)window, MAKELPARAM(screen.x, screen.y));
    }
    return 0;
}

void resetWindow()
{
    script = WindowScript();
    hostMessages.clear();
    hostCalls.clear();
    properties.clear();
    procedure = hostWindowProcedure;
    heldDcs = 0;
}
ResetHook windowReset(resetWindow);

// The calls on a window that is gone fail, as they do on the platform.
bool windowCallFails()
{
    return lastCallFails() || script.destroyed;
}

void moveWindowTo(HWND window, const RECT &rect)
{
    script.rect = rect;
    procedure(window, WM_WINDOWPOSCHANGED, 0, 0);
}

} // namespace

WindowScript &windowScript()
{
    return script;
}

HDC windowDc()
{
    return reinterpret_cast<HDC>(&windowDcTag);
}

LRESULT deliverMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return procedure(window, message, wParam, lParam);
}

// What the window's frame and menu add on each side of the client area.
static RECT frameAround()
{
    RECT outer = {0, 0, 0, 0};
    if ((DWORD)script.style & (WS_CAPTION | WS_THICKFRAME))
        outer = script.frame;
    if (script.hasMenu)
        outer.top -= script.menuHeight;
    return outer;
}

namespace {

POINT screenPointOf(POINT client)
{
    const RECT outer = frameAround();
    return POINT{client.x + script.rect.left - outer.left, client.y + script.rect.top - outer.top};
}

} // namespace

RECT clientRect()
{
    const RECT outer = frameAround();
    const LONG width = (script.rect.right - script.rect.left) - (outer.right - outer.left);
    const LONG height = (script.rect.bottom - script.rect.top) - (outer.bottom - outer.top);
    return RECT{0, 0, width > 0 ? width : 0, height > 0 ? height : 0};
}

const std::vector<UINT> &hostProcedureMessages()
{
    return hostMessages;
}

const std::vector<HostMessage> &hostProcedureCalls()
{
    return hostCalls;
}

void clearHostProcedureMessages()
{
    hostMessages.clear();
    hostCalls.clear();
}

const std::map<std::string, HANDLE> &windowProperties()
{
    return properties;
}

WNDPROC hostProcedure()
{
    return hostWindowProcedure;
}

WNDPROC currentProcedure()
{
    return procedure;
}

void destroyWindow(HWND window)
{
    procedure(window, WM_NCDESTROY, 0, 0);
    script.destroyed = true;
}

void recreateWindow()
{
    script.destroyed = false;
    properties.clear();
    procedure = hostWindowProcedure;
}

int heldWindowDcs()
{
    return heldDcs;
}

} // namespace doubles

using namespace doubles;

extern "C" LONG WINAPI GetWindowLongA(HWND window, int index)
{
    recordCall("GetWindowLongA", {arg(window), (uint64_t)(int64_t)index});
    if (windowCallFails())
        return 0;
    return index == GWL_STYLE ? script.style : index == GWL_EXSTYLE ? script.exStyle : 0;
}

extern "C" LONG WINAPI SetWindowLongA(HWND window, int index, LONG value)
{
    recordCall("SetWindowLongA", {arg(window), (uint64_t)(int64_t)index, (uint64_t)(DWORD)value});
    if (windowCallFails() || (index != GWL_STYLE && index != GWL_EXSTYLE))
        return 0;
    LONG &field = index == GWL_STYLE ? script.style : script.exStyle;
    const LONG previous = field;
    field = value;
    return previous;
}

extern "C" LONG_PTR WINAPI GetWindowLongPtrA(HWND window, int index)
{
    recordCall("GetWindowLongPtrA", {arg(window), (uint64_t)(int64_t)index});
    if (lastCallFails() || index != GWLP_WNDPROC)
        return 0;
    return (LONG_PTR)procedure;
}

extern "C" LONG_PTR WINAPI SetWindowLongPtrA(HWND window, int index, LONG_PTR value)
{
    recordCall("SetWindowLongPtrA", {arg(window), (uint64_t)(int64_t)index, (uint64_t)value});
    if (windowCallFails() || index != GWLP_WNDPROC)
        return 0;
    WNDPROC previous = procedure;
    procedure = (WNDPROC)value;
    return (LONG_PTR)previous;
}

extern "C" LRESULT WINAPI CallWindowProcA(WNDPROC called, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    recordCall("CallWindowProcA", {(uint64_t)(uintptr_t)called, arg(window), message});
    return called(window, message, wParam, lParam);
}

extern "C" HMENU WINAPI GetMenu(HWND window)
{
    recordCall("GetMenu", {arg(window)});
    return script.hasMenu && !lastCallFails() ? reinterpret_cast<HMENU>(&menuTag) : NULL;
}

extern "C" BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle)
{
    recordCall("AdjustWindowRectEx", {arg(rect), style, (uint64_t)menu, exStyle});
    if (lastCallFails())
        return FALSE;
    if (style & (WS_CAPTION | WS_THICKFRAME)) {
        rect->left += script.frame.left;
        rect->top += script.frame.top;
        rect->right += script.frame.right;
        rect->bottom += script.frame.bottom;
    }
    if (menu)
        rect->top -= script.menuHeight;
    return TRUE;
}

extern "C" BOOL WINAPI GetWindowRect(HWND window, LPRECT rect)
{
    recordCall("GetWindowRect", {arg(window), arg(rect)});
    if (windowCallFails())
        return FALSE;
    *rect = script.rect;
    return TRUE;
}

extern "C" BOOL WINAPI GetClientRect(HWND window, LPRECT rect)
{
    recordCall("GetClientRect", {arg(window), arg(rect)});
    if (windowCallFails())
        return FALSE;
    *rect = clientRect();
    return TRUE;
}

// Only the normal position is kept: the double's window is never minimized or maximized.
extern "C" BOOL WINAPI GetWindowPlacement(HWND window, WINDOWPLACEMENT *placement)
{
    recordCall("GetWindowPlacement", {arg(window), arg(placement)});
    if (windowCallFails() || placement->length != sizeof(WINDOWPLACEMENT))
        return FALSE;
    *placement = WINDOWPLACEMENT();
    placement->length = sizeof(WINDOWPLACEMENT);
    placement->showCmd = script.maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    placement->rcNormalPosition = script.maximized ? script.normalRect : script.rect;
    return TRUE;
}

extern "C" BOOL WINAPI SetWindowPlacement(HWND window, const WINDOWPLACEMENT *placement)
{
    recordCall("SetWindowPlacement", {arg(window), arg(placement)});
    if (windowCallFails() || placement->length != sizeof(WINDOWPLACEMENT))
        return FALSE;
    script.maximized = placement->showCmd == SW_SHOWMAXIMIZED;
    if (script.maximized)
        script.normalRect = placement->rcNormalPosition;
    moveWindowTo(window, script.maximized ? script.workArea : placement->rcNormalPosition);
    return TRUE;
}

extern "C" BOOL WINAPI SetWindowPos(HWND window, HWND after, int x, int y, int width, int height, UINT flags)
{
    recordCall("SetWindowPos", {arg(window), arg(after), (uint64_t)(int64_t)x, (uint64_t)(int64_t)y,
                                (uint64_t)(int64_t)width, (uint64_t)(int64_t)height, flags});
    if (windowCallFails())
        return FALSE;
    RECT rect = script.rect;
    if (!(flags & SWP_NOMOVE))
        rect = RECT{x, y, x + (rect.right - rect.left), y + (rect.bottom - rect.top)};
    if (!(flags & SWP_NOSIZE))
        rect = RECT{rect.left, rect.top, rect.left + width, rect.top + height};
    moveWindowTo(window, rect);
    return TRUE;
}

extern "C" HMONITOR WINAPI MonitorFromWindow(HWND window, DWORD flags)
{
    recordCall("MonitorFromWindow", {arg(window), flags});
    return reinterpret_cast<HMONITOR>(&monitorTag);
}

// The one monitor shows what meets its rectangle.
extern "C" HMONITOR WINAPI MonitorFromRect(const RECT *rect, DWORD flags)
{
    recordCall("MonitorFromRect", {(uint64_t)(int64_t)rect->left, (uint64_t)(int64_t)rect->top,
                                   (uint64_t)(int64_t)rect->right, (uint64_t)(int64_t)rect->bottom, flags});
    const RECT &monitor = script.monitor;
    const bool meets = rect->left < monitor.right && rect->right > monitor.left && rect->top < monitor.bottom &&
                       rect->bottom > monitor.top;
    return meets || flags != MONITOR_DEFAULTTONULL ? reinterpret_cast<HMONITOR>(&monitorTag) : NULL;
}

extern "C" BOOL WINAPI GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info)
{
    recordCall("GetMonitorInfoA", {arg(monitor), arg(info)});
    const bool extended = info->cbSize == sizeof(MONITORINFOEXA);
    if (lastCallFails() || monitor != reinterpret_cast<HMONITOR>(&monitorTag) ||
        (info->cbSize != sizeof(MONITORINFO) && !extended))
        return FALSE;
    info->rcMonitor = script.monitor;
    info->rcWork = script.workArea;
    info->dwFlags = 1;
    if (extended)
        snprintf(static_cast<MONITORINFOEXA *>(info)->szDevice, CCHDEVICENAME, "%s",
                 displayModesScript().monitorDevice.c_str());
    return TRUE;
}

extern "C" HDC WINAPI GetDC(HWND window)
{
    recordCall("GetDC", {arg(window)});
    if (windowCallFails())
        return NULL;
    ++heldDcs;
    return windowDc();
}

extern "C" int WINAPI ReleaseDC(HWND window, HDC dc)
{
    recordCall("ReleaseDC", {arg(window), arg(dc)});
    if (dc != windowDc() || heldDcs == 0)
        return 0;
    --heldDcs;
    return 1;
}

extern "C" HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint)
{
    recordCall("BeginPaint", {arg(window), arg(paint)});
    *paint = PAINTSTRUCT();
    if (lastCallFails())
        return NULL;
    paint->hdc = windowDc();
    return windowDc();
}

extern "C" BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT *paint)
{
    recordCall("EndPaint", {arg(window), arg(paint)});
    return TRUE;
}

extern "C" BOOL WINAPI PeekMessageA(LPMSG message, HWND window, UINT first, UINT last, UINT remove)
{
    recordCall("PeekMessageA", {arg(message), arg(window), first, last, remove});
    std::vector<WindowScript::PendingMove> moves;
    moves.swap(script.pendingMoves);
    for (const WindowScript::PendingMove &move : moves)
        moveWindowTo(move.window, move.rect);
    return FALSE;
}

extern "C" BOOL WINAPI SetPropA(HWND window, LPCSTR name, HANDLE value)
{
    recordCall("SetPropA", {arg(window), arg(name), arg(value)});
    if (windowCallFails())
        return FALSE;
    properties[name] = value;
    return TRUE;
}

extern "C" HANDLE WINAPI GetPropA(HWND window, LPCSTR name)
{
    recordCall("GetPropA", {arg(window), arg(name)});
    if (windowCallFails())
        return NULL;
    auto found = properties.find(name);
    return found == properties.end() ? NULL : found->second;
}

extern "C" HANDLE WINAPI RemovePropA(HWND window, LPCSTR name)
{
    recordCall("RemovePropA", {arg(window), arg(name)});
    if (windowCallFails())
        return NULL;
    auto found = properties.find(name);
    if (found == properties.end())
        return NULL;
    HANDLE value = found->second;
    properties.erase(found);
    return value;
}

extern "C" BOOL WINAPI GetCursorPos(POINT *point)
{
    recordCall("GetCursorPos", {arg(point)});
    if (lastCallFails())
        return FALSE;
    *point = script.cursor;
    return TRUE;
}

// The client area starts inside the window's frame and below its menu.
extern "C" BOOL WINAPI ClientToScreen(HWND window, POINT *point)
{
    recordCall("ClientToScreen", {arg(window), arg(point)});
    if (windowCallFails())
        return FALSE;
    *point = screenPointOf(*point);
    return TRUE;
}

extern "C" BOOL WINAPI ClipCursor(const RECT *rect)
{
    recordCall("ClipCursor", {arg(rect)});
    if (lastCallFails())
        return FALSE;
    script.cursorClipped = rect != NULL;
    script.cursorClip = rect ? *rect : RECT{0, 0, 0, 0};
    return TRUE;
}

// Bit 15 set for a key down; the toggle bit is never set.
extern "C" SHORT WINAPI GetKeyState(int key)
{
    recordCall("GetKeyState", {(uint64_t)(int64_t)key});
    return key >= 0 && key < 256 && script.keyDown[key] ? (SHORT)0x8000 : 0;
}
