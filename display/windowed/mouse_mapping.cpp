#include "mouse_mapping.h"

namespace {

LONG framePixelAlong(LONG client, int pictureStart, int pictureSide, int frameSide)
{
    if (client < pictureStart)
        return 0;
    const long long pixel = ((long long)client - pictureStart) * frameSide / pictureSide;
    return pixel < frameSide ? (LONG)pixel : frameSide - 1;
}

} // namespace

bool carriesClientPoint(UINT message)
{
    return (message >= WM_MOUSEMOVE && message <= WM_XBUTTONDBLCLK && message != WM_MOUSEWHEEL) ||
           message == WM_MOUSEHOVER;
}

POINT framePixelAt(const PictureLayout &layout, int frameWidth, int frameHeight, POINT client)
{
    POINT pixel = {framePixelAlong(client.x, layout.x, layout.width, frameWidth),
                   framePixelAlong(client.y, layout.y, layout.height, frameHeight)};
    return pixel;
}

LPARAM mapClientPoint(const PictureLayout &layout, int frameWidth, int frameHeight, LPARAM lParam)
{
    if (layout.width <= 0 || layout.height <= 0 || frameWidth <= 0 || frameHeight <= 0)
        return lParam;
    // Signed halves: a captured mouse left or above the window reports negative points.
    const POINT client = {(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
    const POINT pixel = framePixelAt(layout, frameWidth, frameHeight, client);
    return MAKELPARAM(pixel.x, pixel.y);
}
