// Where the frame's picture goes in a client area of any size: centred, black bars around it.
#pragma once

struct PictureLayout {
    int clientWidth, clientHeight;
    int x, y, width, height;  // the picture inside the client area
};

// The largest whole scale that fits (at least 1); with `fit`, or when even scale 1 does not
// fit, as large as the aspect allows instead. Empty (width 0) for an empty client area.
PictureLayout layoutPicture(int frameWidth, int frameHeight, int clientWidth, int clientHeight, bool fit);

// The whole scale a layout shows its frame at, or 0 when the scale is fractional.
int wholeScaleOf(const PictureLayout &layout, int frameWidth, int frameHeight);

bool sameLayout(const PictureLayout &a, const PictureLayout &b);
