#include "cursor_motion.h"

namespace {

LONG floorDivide(long long numerator, long long denominator)
{
    long long quotient = numerator / denominator;
    if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0)))
        --quotient;
    return (LONG)quotient;
}

} // namespace

LONG framePixelAlong(LONG screen, LONG origin, LONG frameSide, LONG pictureSide)
{
    return floorDivide(((long long)screen - origin) * frameSide, pictureSide);
}

bool readPixwellPicture(HWND window, PixwellPicture *picture)
{
    const PixwellPicture *record = (const PixwellPicture *)GetPropA(window, PIXWELL_PICTURE_PROPERTY);
    if (!record || record->size != sizeof(PixwellPicture))
        return false;
    *picture = *record;
    return picture->frameWidth > 0 && picture->frameHeight > 0 && picture->width > 0 && picture->height > 0;
}

void followCursor(HWND window, CursorMotion *motion, KeypollMouseState *state)
{
    PixwellPicture picture;
    POINT cursor, origin = {0, 0};
    if (!window || !readPixwellPicture(window, &picture) || !GetCursorPos(&cursor) ||
        !ClientToScreen(window, &origin)) {
        motion->tracking = FALSE;
        return;
    }
    origin.x += picture.left;
    origin.y += picture.top;
    // The host's cursor steps exactly where the desktop's crosses into the next frame pixel:
    // the fractions stay in the screen position, and the moves always add up to the pixel now
    // under the cursor, whatever happened to the window in between.
    const POINT pixel = {framePixelAlong(cursor.x, origin.x, picture.frameWidth, picture.width),
                         framePixelAlong(cursor.y, origin.y, picture.frameHeight, picture.height)};
    state->lX = motion->tracking ? pixel.x - motion->last.x : 0;
    state->lY = motion->tracking ? pixel.y - motion->last.y : 0;
    motion->last = pixel;
    motion->tracking = TRUE;
}
