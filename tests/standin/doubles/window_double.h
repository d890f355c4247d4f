// One scripted host window: its style, menu, rectangle and procedure, the rectangle and work
// area of its monitor, and the messages the host's own procedure received. Moving or sizing it
// delivers WM_WINDOWPOSCHANGED to its current procedure, as the platform does. The host's
// procedure hands what it does not handle to the default handling, which under Wine opens the
// system menu when Alt is released, and asks for a context menu where the right button is released.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

namespace doubles {

struct WindowScript {
    LONG style = 0;
    LONG exStyle = 0;
    bool hasMenu = false;
    // What AdjustWindowRectEx adds on each side for a window with a caption or a sizing border.
    RECT frame = {-4, -26, 4, 4};
    LONG menuHeight = 20;
    RECT rect = {0, 0, 640, 480};
    // Maximised, the window covers the work area and keeps the rectangle it goes back to.
    bool maximized = false;
    RECT normalRect = {0, 0, 0, 0};
    RECT monitor = {0, 0, 1600, 1200};
    RECT workArea = {0, 0, 1600, 1160};
    // After WM_NCDESTROY: every call on the window fails.
    bool destroyed = false;
    // As Wine's default handling does: the release of Alt after Alt+Enter taken for Alt pressed
    // alone, answered by sending the window the keyboard's system menu command.
    bool altReleaseOpensMenu = false;
    // As the default handling does on Windows and under Wine: the right button's release sent
    // back as WM_CONTEXTMENU, the message's client point made a screen point.
    bool rightReleaseOpensContextMenu = false;
    // The desktop's cursor on the screen, and the rectangle ClipCursor confines it to (right and
    // bottom exclusive) while `cursorClipped`.
    POINT cursor = {0, 0};
    bool cursorClipped = false;
    RECT cursorClip = {0, 0, 0, 0};
    // Keys GetKeyState reports down, by virtual-key code.
    bool keyDown[256] = {};
    // Window changes still in the queue: as under Wine, they arrive (WM_WINDOWPOSCHANGED) when
    // the thread next looks at its queue, which a present does at its end.
    struct PendingMove {
        HWND window;
        RECT rect;
    };
    std::vector<PendingMove> pendingMoves;
};

// A message as the host's own procedure received it.
struct HostMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

WindowScript &windowScript();
// The device context GetDC and BeginPaint answer for the window.
HDC windowDc();
// Calls the window's current procedure, as the platform does when it delivers a message.
LRESULT deliverMessage(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// The client area of the window as it stands: its rectangle less the frame and the menu.
RECT clientRect();
// The messages that reached the host's own procedure, and forgetting them.
const std::vector<UINT> &hostProcedureMessages();
const std::vector<HostMessage> &hostProcedureCalls();
void clearHostProcedureMessages();
// The window's properties (SetPropA) by name.
const std::map<std::string, HANDLE> &windowProperties();
WNDPROC hostProcedure();
// The procedure messages reach now, read without a platform call that could be made to fail.
WNDPROC currentProcedure();
// The window goes away as the platform destroys one: WM_NCDESTROY, its last message, reaches
// its procedure, then every call on it fails.
void destroyWindow(HWND window);
// The host makes its window again: it exists, with the host's own procedure.
void recreateWindow();
// Device contexts GetDC handed out and ReleaseDC did not take back.
int heldWindowDcs();

} // namespace doubles
