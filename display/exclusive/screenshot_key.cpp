#include "screenshot_key.h"

#include "exclusive_state.h"

#include "display/screenshot.h"

namespace {

LRESULT WINAPI screenshotKeyProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (takeScreenshotKey(message, wParam))
        return 0;
    const WNDPROC original = exclusiveState.originalProcedure;
    // The window the host makes next must get ours, wherever ours was left in the chain.
    if (message == WM_NCDESTROY) {
        giveScreenshotKeyBack();
        exclusiveState.subclassedWindow = NULL;
    }
    return CallWindowProcA(original, window, message, wParam, lParam);
}

} // namespace

void takeScreenshotKeyFrom(HWND window)
{
    if (!window || !screenshotSettings.key || exclusiveState.subclassedWindow)
        return;
    const LONG_PTR original = SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)screenshotKeyProcedure);
    if (!original)
        return;
    exclusiveState.originalProcedure = (WNDPROC)original;
    exclusiveState.subclassedWindow = window;
}

// Under a later subclass, such as the one DirectDraw itself may put on a full-screen window,
// ours stays in the chain and keeps handing every message on.
void giveScreenshotKeyBack()
{
    HWND window = exclusiveState.subclassedWindow;
    if (!window)
        return;
    if (GetWindowLongPtrA(window, GWLP_WNDPROC) == (LONG_PTR)screenshotKeyProcedure &&
        SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)exclusiveState.originalProcedure)) {
        exclusiveState.subclassedWindow = NULL;
        exclusiveState.originalProcedure = NULL;
    }
}
