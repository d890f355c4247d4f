// The cursor kept on the picture (lockcursor=1): a game that steers with the mouse in a window
// or borderless loses the pointer past the picture's edge at every wide sweep, and one click
// outside sends the game to the back. A click into the picture confines the desktop's cursor to
// the picture's place on the screen, bars excluded, while the window stays active; the release
// chord (Right Ctrl with Right Alt, unlockkey=1), the window losing activation, minimising and
// DDClose let it go, and only another click takes it again.
#pragma once

#include <windows.h>

// A button went down at this client point: the cursor is confined when the point lies on the
// picture.
void lockCursorOnClick(HWND window, LPARAM clientPoint);
// The picture was laid out again or the window moved: the confinement follows the picture.
void followPictureWithCursor(HWND window);
// A key went down: with the chord held the cursor goes free.
void releaseCursorOnChord();
// Lets the cursor go, if the library holds it.
void releaseCursor();
