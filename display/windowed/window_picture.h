// The frame's picture in the host's window: shown, laid out again when the window changes size,
// switched to borderless and back, let go with a destroyed window. The backend and the procedure
// the library lends the window both ask for these.
#pragma once

#include "frame.h"
#include "picture_layout.h"

// Presents the frame as it stands, through the palette if that changed since the last time.
void showFrame();
// The picture for a client area of that size, in the place the settings give it.
PictureLayout layoutFor(const Frame &frame, int clientWidth, int clientHeight);
// The client area changed size: the picture is laid out again and shown at once.
void fitPictureToWindow();
// Alt+Enter: the window to borderless over its monitor, or back.
void switchBorderless();
// The scale keys: the window one whole scale larger or smaller, up to the largest that fits its
// work area; borderless, filling the monitor (up) or whole scales (down).
void stepScale(bool up);
// The window is being destroyed: the frame stays for the host, nothing is drawn any more.
void forgetDestroyedWindow();
