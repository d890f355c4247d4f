#include "picture_layout.h"

#include "frame.h"

PictureLayout layoutPicture(int frameWidth, int frameHeight, int clientWidth, int clientHeight, bool fit)
{
    PictureLayout layout = {clientWidth, clientHeight, 0, 0, 0, 0};
    if (clientWidth <= 0 || clientHeight <= 0 || frameWidth <= 0 || frameHeight <= 0)
        return layout;
    // No picture grows past the largest side a frame may have, whatever the window's size.
    const long long room[2] = {clientWidth < kMaxSide ? clientWidth : kMaxSide,
                               clientHeight < kMaxSide ? clientHeight : kMaxSide};
    const long long across = room[0] / frameWidth, down = room[1] / frameHeight;
    const long long scale = across < down ? across : down;
    long long width, height;
    if (!fit && scale >= 1) {
        width = frameWidth * scale;
        height = frameHeight * scale;
    } else if (room[0] * frameHeight <= room[1] * frameWidth) {
        width = room[0];
        height = (room[0] * frameHeight + frameWidth / 2) / frameWidth;
    } else {
        height = room[1];
        width = (room[1] * frameWidth + frameHeight / 2) / frameHeight;
    }
    layout.width = width > 0 ? (int)width : 1;
    layout.height = height > 0 ? (int)height : 1;
    layout.x = (clientWidth - layout.width) / 2;
    layout.y = (clientHeight - layout.height) / 2;
    return layout;
}

int wholeScaleOf(const PictureLayout &layout, int frameWidth, int frameHeight)
{
    if (layout.width % frameWidth != 0 || layout.height % frameHeight != 0)
        return 0;
    const int scale = layout.width / frameWidth;
    return layout.height / frameHeight == scale ? scale : 0;
}

bool sameLayout(const PictureLayout &a, const PictureLayout &b)
{
    return a.clientWidth == b.clientWidth && a.clientHeight == b.clientHeight && a.x == b.x && a.y == b.y &&
           a.width == b.width && a.height == b.height;
}
