// Mouse messages in frame pixels. A host written for full screen reads the points of its mouse
// messages as frame pixels; in a window they are client pixels of a picture that is scaled,
// fitted and framed by black bars. The library's window procedure maps them on their way to the
// host, through the picture's current layout.
#pragma once

#include <windows.h>

#include "picture_layout.h"

// The messages whose lParam holds a point in the client area: the move, every button's down,
// up and double click, and the hover. The wheels and the non-client messages carry screen points.
bool carriesClientPoint(UINT message);

// The frame pixel under a client point: floor((client - picture's corner) x frame / picture) on
// each axis, clamped into the frame, so a point on a bar or outside the window (while the mouse
// is captured) gives the frame's nearest edge.
POINT framePixelAt(const PictureLayout &layout, int frameWidth, int frameHeight, POINT client);

// The lParam with its point mapped; as it was while there is no picture.
LPARAM mapClientPoint(const PictureLayout &layout, int frameWidth, int frameHeight, LPARAM lParam);
