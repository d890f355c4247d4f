// One scripted host window: its style, menu, rectangle and procedure, the work area of its
// monitor, and the messages the host's own procedure received.
#pragma once

#include <windows.h>

#include <vector>

namespace doubles {

struct WindowScript {
    LONG style = 0;
    LONG exStyle = 0;
    bool hasMenu = false;
    // What AdjustWindowRectEx adds on each side for a window with a caption (any non-zero style).
    RECT frame = {-4, -26, 4, 4};
    LONG menuHeight = 20;
    RECT rect = {0, 0, 640, 480};
    RECT workArea = {0, 0, 1600, 1160};
};

WindowScript &windowScript();
// The device context GetDC and BeginPaint answer for the window.
HDC windowDc();
// Calls the window's current procedure, as the platform does when it delivers a message.
LRESULT deliverMessage(HWND window, UINT message);
// The messages that reached the host's own procedure.
const std::vector<UINT> &hostProcedureMessages();
WNDPROC hostProcedure();
// Device contexts GetDC handed out and ReleaseDC did not take back.
int heldWindowDcs();

} // namespace doubles
