#include "cursor_lock.h"

#include "windowed_state.h"

namespace {

const SHORT kKeyDown = (SHORT)0x8000;

bool sameRect(const RECT &a, const RECT &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The picture's screen rectangle, right and bottom exclusive as ClipCursor takes them.
bool pictureOnScreen(HWND window, RECT *rect)
{
    const PictureLayout &layout = windowedState.presentation.picture.layout;
    if (!windowedState.frame.pixels || windowedState.windowGone || layout.width <= 0 || layout.height <= 0)
        return false;
    POINT corner = {layout.x, layout.y};
    if (!ClientToScreen(window, &corner))
        return false;
    *rect = RECT{corner.x, corner.y, corner.x + layout.width, corner.y + layout.height};
    return true;
}

bool onPicture(LPARAM clientPoint)
{
    const PictureLayout &layout = windowedState.presentation.picture.layout;
    const int x = (SHORT)LOWORD(clientPoint), y = (SHORT)HIWORD(clientPoint);
    return x >= layout.x && x < layout.x + layout.width && y >= layout.y && y < layout.y + layout.height;
}

} // namespace

void lockCursorOnClick(HWND window, LPARAM clientPoint)
{
    CursorLock &lock = windowedState.cursorLock;
    RECT rect;
    if (!windowedState.settings.lockCursor || !onPicture(clientPoint) || !pictureOnScreen(window, &rect))
        return;
    if (!ClipCursor(&rect))
        return;
    lock.locked = TRUE;
    lock.clip = rect;
}

void followPictureWithCursor(HWND window)
{
    CursorLock &lock = windowedState.cursorLock;
    RECT client, rect;
    if (!lock.locked)
        return;
    // A minimised window has no client area, whether or not the host's procedure passed the
    // change on to become WM_SIZE; its picture keeps the last layout, at a place off the screen.
    // Where the picture cannot be found the cursor is not held on a place it left either.
    if (!GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0 ||
        !pictureOnScreen(window, &rect)) {
        releaseCursor();
        return;
    }
    if (sameRect(rect, lock.clip))
        return;
    if (!ClipCursor(&rect)) {
        releaseCursor();
        return;
    }
    lock.clip = rect;
}

// Right Ctrl and Right Alt, read apart from the left keys, which games use for their own
// commands. The state is the one as of the key message being handled.
void releaseCursorOnChord()
{
    if (!windowedState.cursorLock.locked || !windowedState.settings.unlockKey)
        return;
    if ((GetKeyState(VK_RCONTROL) & kKeyDown) && (GetKeyState(VK_RMENU) & kKeyDown))
        releaseCursor();
}

void releaseCursor()
{
    CursorLock &lock = windowedState.cursorLock;
    if (!lock.locked)
        return;
    lock.locked = FALSE;
    ClipCursor(NULL);
}
