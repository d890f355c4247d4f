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
    // Both ends measured on today's picture: the host's cursor steps exactly where the desktop's
    // crosses into the next frame pixel, the fractions stay in the screen position, nothing drifts.
    LONG movedX = 0, movedY = 0;
    if (motion->tracking) {
        movedX = framePixelAlong(cursor.x, origin.x, picture.frameWidth, picture.width) -
                 framePixelAlong(motion->last.x, origin.x, picture.frameWidth, picture.width);
        movedY = framePixelAlong(cursor.y, origin.y, picture.frameHeight, picture.height) -
                 framePixelAlong(motion->last.y, origin.y, picture.frameHeight, picture.height);
    }
    state->lX = movedX;
    state->lY = movedY;
    motion->last = cursor;
    motion->tracking = TRUE;
}
