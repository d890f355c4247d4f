// The free mouse over a picture that Pixwell shows scaled in the host's window. DirectInput's
// counts move the host's cursor one frame pixel each, while the desktop's cursor, which the user
// sees, moves at the desktop's speed over a picture two or three times the frame's size: the
// two part at once. While the window carries Pixwell's picture record, a read of the free mouse
// reports instead how far the desktop's cursor moved over the picture, in frame pixels.
#pragma once

#include <windows.h>
#include <keypoll.h>

#include "platform/pixwell_picture.h"

struct CursorMotion {
    BOOL tracking;  // `last` holds the cursor at the previous successful read
    // The frame pixel under it, through the picture as it lay then: the window may move or the
    // picture be laid out again before the next read, and the user saw this pixel, not a
    // screen position.
    POINT last;
};

// The frame pixel a screen coordinate lies on, along one side of the picture that starts at
// `origin` (screen) and shows `frameSide` pixels on `pictureSide` screen pixels; not clamped,
// so movement beyond the picture still counts.
LONG framePixelAlong(LONG screen, LONG origin, LONG frameSide, LONG pictureSide);

// Whether the window carries a record of this version with a picture in it.
bool readPixwellPicture(HWND window, PixwellPicture *picture);

// After a successful read of the free mouse: with a picture record on the window, the read's
// movement becomes the cursor's since the previous read in frame pixels (0 on the first read
// that finds the record); without one, the read stands and tracking starts over.
void followCursor(HWND window, CursorMotion *motion, KeypollMouseState *state);
