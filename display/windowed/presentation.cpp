#include "presentation.h"

#include <string.h>

namespace {

// Under Wine, GDI output reaches the X server only when the thread looks at its message queue
// (GdiFlush does not send it); a filter that matches no message looks without taking any.
const UINT kNoMessage = 0x7FFF;

void sendDrawingToDisplay()
{
    MSG message;
    PeekMessageA(&message, NULL, kNoMessage, kNoMessage, PM_NOREMOVE);
}

// A bitmap whose rows run top first, as the frame's do.
BITMAPINFOHEADER topDownHeader(int width, int height, int bitCount)
{
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = -height;
    header.biPlanes = 1;
    header.biBitCount = (WORD)bitCount;
    header.biCompression = BI_RGB;
    return header;
}

// Frames whose pixels a bitmap of the same bit count reads as they are: 5-5-5 and 5-6-5 would
// be widened by GDI's rules rather than ours.
bool drawnStraight(const Frame &frame, int scale)
{
    return scale == 1 && (frame.depth == 8 || frame.depth == 24 || frame.depth == 32);
}

// A colour table entry holds blue, green, red, unused: in memory, the DWORD 0x00RRGGBB.
static_assert(sizeof(RGBQUAD) == sizeof(DWORD), "RGBQUAD is not four bytes");

} // namespace

bool createPresentation(Presentation *presentation, const Frame &frame, int scale, HWND window)
{
    Presentation made = {};
    made.width = frame.width * scale;
    made.height = frame.height * scale;
    made.window = window;
    made.windowDc = GetDC(window);
    if (!made.windowDc)
        return false;
    if (drawnStraight(frame, scale)) {
        made.fromFrame = TRUE;
        made.frameInfo.header = topDownHeader(frame.width, frame.height, frame.depth);
        *presentation = made;
        return true;
    }
    made.memoryDc = CreateCompatibleDC(NULL);
    BITMAPINFO info = {};
    info.bmiHeader = topDownHeader(made.width, made.height, 32);
    void *bits = NULL;
    if (made.memoryDc)
        made.bitmap = CreateDIBSection(made.memoryDc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    if (!made.bitmap || !bits) {
        destroyPresentation(&made);
        return false;
    }
    made.previousBitmap = SelectObject(made.memoryDc, made.bitmap);
    made.pixels = (DWORD *)bits;
    *presentation = made;
    return true;
}

void destroyPresentation(Presentation *presentation)
{
    if (presentation->previousBitmap)
        SelectObject(presentation->memoryDc, presentation->previousBitmap);
    if (presentation->bitmap)
        DeleteObject(presentation->bitmap);
    if (presentation->memoryDc)
        DeleteDC(presentation->memoryDc);
    if (presentation->windowDc)
        ReleaseDC(presentation->window, presentation->windowDc);
    *presentation = Presentation();
}

// The bitmap is only ever read by GDI, and BitBlt has finished reading when it returns, so
// writing it needs no GdiFlush first.
void presentFrame(Presentation *presentation, const Frame &frame, const ColourTables &colours, int scale)
{
    if (!presentation->width || !frame.pixels)
        return;
    if (!presentation->fromFrame)
        convertFrame(frame, colours, scale, presentation->pixels, presentation->width * (LONG)sizeof(DWORD));
    else if (frame.depth == 8)
        memcpy(presentation->frameInfo.colours, colours.low, sizeof colours.low);
    repaintPresentation(*presentation, frame, presentation->windowDc);
    sendDrawingToDisplay();
}

void repaintPresentation(const Presentation &presentation, const Frame &frame, HDC dc)
{
    if (presentation.fromFrame)
        StretchDIBits(dc, 0, 0, presentation.width, presentation.height, 0, 0, frame.width, frame.height, frame.pixels,
                      (const BITMAPINFO *)&presentation.frameInfo, DIB_RGB_COLORS, SRCCOPY);
    else
        BitBlt(dc, 0, 0, presentation.width, presentation.height, presentation.memoryDc, 0, 0, SRCCOPY);
}
