#include "window_picture.h"

#include "cursor_lock.h"
#include "display/display_state.h"
#include "picture_record.h"
#include "window_placement.h"
#include "window_shape.h"
#include "windowed_state.h"

void showFrame()
{
    WindowedState &state = windowedState;
    if (state.frame.depth == 8 && state.paletteChanged)
        buildColourTables(8, state.palette, &state.colours);
    state.paletteChanged = FALSE;
    presentFrame(&state.presentation, state.frame, state.colours);
}

PictureLayout layoutFor(const Frame &frame, int clientWidth, int clientHeight)
{
    const BOOL fit = windowedState.borderless ? windowedState.borderlessFit : windowedState.settings.fit;
    return layoutPicture(frame.width, frame.height, clientWidth, clientHeight, fit != FALSE);
}

namespace {

void layOutPictureAgain()
{
    WindowedState &state = windowedState;
    RECT client;
    if (!state.frame.pixels || !hasPicture(state.presentation) || !GetClientRect(displayState.window, &client))
        return;
    // A minimized window has no client area: the picture waits for it to come back.
    const PictureLayout layout = layoutFor(state.frame, client.right, client.bottom);
    if (!layout.width || sameLayout(layout, state.presentation.picture.layout))
        return;
    if (!arrangePicture(&state.presentation, state.frame, layout))
        return;
    showFrame();
    // The present ends by looking at the queue, where Wine delivers pending changes of the
    // window: one may have laid the picture out again already. The record is what is shown.
    publishPicture(displayState.window, state.frame.width, state.frame.height, state.presentation.picture.layout);
}

} // namespace

// Also when the layout stayed: a window that moved carries its picture to another place.
void fitPictureToWindow()
{
    layOutPictureAgain();
    followPictureWithCursor(displayState.window);
}

void switchBorderless()
{
    HWND window = displayState.window;
    if (!windowedState.frame.pixels || windowedState.windowGone)
        return;
    toggleBorderless(window, windowedState.frame.width * windowedState.scale,
                     windowedState.frame.height * windowedState.scale);
    fitPictureToWindow();
}

// A window the user sized between two whole scales steps to the next one either way, so that
// the first press down takes away the bars the odd size left.
void stepScale(bool up)
{
    WindowedState &state = windowedState;
    HWND window = displayState.window;
    RECT client;
    if (!state.frame.pixels || state.windowGone)
        return;
    if (state.borderless) {
        state.borderlessFit = up;
        fitPictureToWindow();
        return;
    }
    if (!GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0)
        return;
    const int width = state.frame.width, height = state.frame.height;
    const int across = client.right / width, down = client.bottom / height;
    const int current = across < down ? across : down;
    const bool exact = client.right == width * current && client.bottom == height * current;
    int scale;
    if (up) {
        scale = current + 1;
        const int largest = chooseScale(window, width, height, kFitScale, GetWindowLongA(window, GWL_STYLE),
                                        GetWindowLongA(window, GWL_EXSTYLE));
        if (scale > largest)
            return;
    } else {
        scale = exact ? current - 1 : current;
        if (scale < 1)
            return;
    }
    state.scale = scale;
    resizeAroundCentre(window, width * scale, height * scale);
}

void forgetDestroyedWindow()
{
    releaseCursor();
    withdrawPicture(displayState.window);
    closePresentation(&windowedState.presentation);
    forgetHostWindow();
    windowedState.windowGone = TRUE;
}
