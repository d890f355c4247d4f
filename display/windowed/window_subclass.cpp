#include "window_subclass.h"

#include "windowed_state.h"

namespace {

LRESULT WINAPI framePaintingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const WNDPROC original = windowedState.originalProcedure;
    const Presentation &presentation = windowedState.presentation;
    if (message == WM_PAINT && presentation.width) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        if (dc)
            repaintPresentation(presentation, windowedState.frame, dc);
        EndPaint(window, &paint);
        return 0;
    }
    // The frame covers the whole client area: erasing first would only flicker.
    if (message == WM_ERASEBKGND && presentation.width)
        return 1;
    if (message == WM_NCDESTROY)
        restoreWindowProcedure();
    return CallWindowProcA(original, window, message, wParam, lParam);
}

} // namespace

void subclassWindow(HWND window)
{
    if (windowedState.subclassedWindow)
        return;
    const LONG_PTR original = SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)framePaintingProcedure);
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
    // would cut its chain, so ours stays and keeps handing every message on.
    if (GetWindowLongPtrA(window, GWLP_WNDPROC) == (LONG_PTR)framePaintingProcedure) {
        SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)windowedState.originalProcedure);
        windowedState.subclassedWindow = NULL;
        windowedState.originalProcedure = NULL;
    }
}
