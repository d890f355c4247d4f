#include "window_subclass.h"

#include "cursor_lock.h"
#include "display/screenshot.h"
#include "mouse_mapping.h"
#include "window_picture.h"
#include "windowed_state.h"

namespace {

// The character TranslateMessage makes of Alt+Enter.
const WPARAM kReturnCharacter = '\r';
const WPARAM kSystemCommandMask = 0xFFF0;

WORD keyFlags(LPARAM lParam)
{
    return (WORD)((DWORD)lParam >> 16);
}

LRESULT passOn(WNDPROC original, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcA(original, window, message, wParam, lParam);
}

// Alt+Enter never reaches the host: its key down, the character made of it (whose default
// handling beeps) and its key up.
bool takeToggleKey(UINT message, WPARAM wParam, LPARAM lParam)
{
    AltEnterKeystroke &keystroke = windowedState.altEnter;
    if (message == WM_SYSKEYDOWN && wParam == VK_RETURN && (keyFlags(lParam) & KF_ALTDOWN)) {
        keystroke.returnHeld = TRUE;
        keystroke.keyMenuPending = TRUE;
        if (!(keyFlags(lParam) & KF_REPEAT))
            switchBorderless();
        return true;
    }
    if (message == WM_SYSCHAR && wParam == kReturnCharacter && keystroke.returnHeld)
        return true;
    if ((message == WM_SYSKEYUP || message == WM_KEYUP) && wParam == VK_RETURN && keystroke.returnHeld) {
        keystroke.returnHeld = FALSE;
        return true;
    }
    return false;
}

// Wine also takes the release of Alt after a key the library took for Alt pressed alone, and
// opens the system menu in a modal loop, which would stall a host pumping its own messages:
// that one menu command is dropped.
bool takeKeyMenu(WNDPROC original, HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result)
{
    AltEnterKeystroke &keystroke = windowedState.altEnter;
    *result = 0;
    if (message == WM_SYSCOMMAND && (wParam & kSystemCommandMask) == SC_KEYMENU && lParam == 0 &&
        keystroke.keyMenuPending) {
        keystroke.keyMenuPending = FALSE;
        return true;
    }
    // Where the platform does not open the menu, the release of Alt ends the wait for it.
    if ((message == WM_SYSKEYUP || message == WM_KEYUP) && wParam == VK_MENU && keystroke.keyMenuPending) {
        *result = passOn(original, window, message, wParam, lParam);
        keystroke.keyMenuPending = FALSE;
        return true;
    }
    return false;
}

bool isScaleKey(WPARAM key)
{
    const WindowedSettings &settings = windowedState.settings;
    return key != 0 && (key == (WPARAM)settings.scaleUpKey || key == (WPARAM)settings.scaleDownKey);
}

// The scale keys, pressed with Alt, are kept from the host as Alt+Enter is: key down, any
// character made of it, key up, and the menu command Wine makes of Alt's release after them.
// A held key steps once, as a held Return switches once.
bool takeScaleKey(UINT message, WPARAM wParam, LPARAM lParam)
{
    AltEnterKeystroke &keystroke = windowedState.altEnter;
    if (message == WM_SYSKEYDOWN && (keyFlags(lParam) & KF_ALTDOWN) && isScaleKey(wParam)) {
        keystroke.scaleKeyHeld = (UINT)wParam;
        keystroke.keyMenuPending = TRUE;
        if (!(keyFlags(lParam) & KF_REPEAT))
            stepScale(wParam == (WPARAM)windowedState.settings.scaleUpKey);
        return true;
    }
    if (message == WM_SYSCHAR && keystroke.scaleKeyHeld)
        return true;
    if ((message == WM_SYSKEYUP || message == WM_KEYUP) && keystroke.scaleKeyHeld && wParam == keystroke.scaleKeyHeld) {
        keystroke.scaleKeyHeld = 0;
        return true;
    }
    return false;
}

// WM_CONTEXTMENU's point for a menu asked for from the keyboard rather than by a click, -1 in
// both halves however wide LPARAM is.
const DWORD kKeyboardContextMenu = 0xFFFFFFFF;

// The right button's release goes to the host mapped, remembering where it happened on the
// screen for the context menu the default handling makes of it.
LRESULT passOnRightRelease(WNDPROC original, HWND window, WPARAM wParam, LPARAM clientPoint, LPARAM mapped)
{
    RightClick &click = windowedState.rightClick;
    const RightClick outer = click;
    POINT screen = {(SHORT)LOWORD(clientPoint), (SHORT)HIWORD(clientPoint)};
    click.handling = ClientToScreen(window, &screen);
    click.screen = screen;
    const LRESULT result = passOn(original, window, WM_RBUTTONUP, wParam, mapped);
    click = outer;
    return result;
}

LRESULT WINAPI frameWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const WNDPROC original = windowedState.originalProcedure;
    Presentation &presentation = windowedState.presentation;
    LRESULT result;
    const bool showing = windowedState.frame.pixels != NULL;
    if (showing && ((windowedState.settings.toggle && takeToggleKey(message, wParam, lParam)) ||
                    takeScaleKey(message, wParam, lParam) || takeScreenshotKey(message, wParam)))
        return 0;
    if (showing && takeKeyMenu(original, window, message, wParam, lParam, &result))
        return result;
    if (showing && (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN))
        lockCursorOnClick(window, lParam);
    if (showing && windowedState.settings.mouseMap && carriesClientPoint(message)) {
        const LPARAM mapped = mapClientPoint(presentation.picture.layout, windowedState.frame.width,
                                             windowedState.frame.height, lParam);
        if (message == WM_RBUTTONUP)
            return passOnRightRelease(original, window, wParam, lParam, mapped);
        lParam = mapped;
    }
    if (message == WM_CONTEXTMENU && windowedState.rightClick.handling && (DWORD)lParam != kKeyboardContextMenu)
        lParam = MAKELPARAM(windowedState.rightClick.screen.x, windowedState.rightClick.screen.y);
    switch (message) {
    // Wine lets the cursor go only when another program takes the foreground, and never
    // takes it back; another window of the host's own process would find it held.
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE)
            releaseCursor();
        break;
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED)
            releaseCursor();
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        releaseCursorOnChord();
        break;
    case WM_PAINT:
        if (!hasPicture(presentation))
            break;
        {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            if (dc)
                repaintPresentation(&presentation, dc);
            EndPaint(window, &paint);
        }
        return 0;
    // The picture and its bars cover the whole client area: erasing first would only flicker.
    case WM_ERASEBKGND:
        if (!hasPicture(presentation))
            break;
        return 1;
    case WM_WINDOWPOSCHANGED:
        result = passOn(original, window, message, wParam, lParam);
        fitPictureToWindow();
        return result;
    case WM_NCDESTROY:
        forgetDestroyedWindow();
        restoreWindowProcedure();
        // Under a later subclass ours cannot come out of the chain; the window is gone all the
        // same, and the window the host makes next must get ours.
        windowedState.subclassedWindow = NULL;
        break;
    }
    return passOn(original, window, message, wParam, lParam);
}

} // namespace

void subclassWindow(HWND window)
{
    if (windowedState.subclassedWindow)
        return;
    const LONG_PTR original = SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)frameWindowProcedure);
    if (!original)
        return;
    windowedState.originalProcedure = (WNDPROC)original;
    windowedState.subclassedWindow = window;
}

void restoreWindowProcedure()
{
    HWND window = windowedState.subclassedWindow;
    if (!window)
        return;
    // Another library may have subclassed the window after us; taking ours out from under it
    // would cut its chain, so ours stays and keeps handing every message on. So it does when
    // the window refuses the change: it still needs the procedure to hand them on to.
    if (GetWindowLongPtrA(window, GWLP_WNDPROC) == (LONG_PTR)frameWindowProcedure &&
        SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)windowedState.originalProcedure)) {
        windowedState.subclassedWindow = NULL;
        windowedState.originalProcedure = NULL;
    }
}
