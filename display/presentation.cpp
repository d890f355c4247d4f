#include "presentation.h"

namespace {

// Under Wine, GDI output reaches the X server only when the thread looks at its message queue
// (GdiFlush does not send it); a filter that matches no message looks without taking any.
const UINT kNoMessage = 0x7FFF;

void sendDrawingToDisplay()
{
    MSG message;
    PeekMessageA(&message, NULL, kNoMessage, kNoMessage, PM_NOREMOVE);
}

// A 32-bit bitmap whose rows run top first, as the frame's do.
BITMAPINFO topDownInfo(int width, int height)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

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
    if (frame.depth == 32 && scale == 1) {
        made.fromFrame = TRUE;
        made.frameInfo = topDownInfo(frame.width, frame.height);
        *presentation = made;
        return true;
    }
    made.memoryDc = CreateCompatibleDC(NULL);
    const BITMAPINFO info = topDownInfo(made.width, made.height);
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
void presentFrame(const Presentation &presentation, const Frame &frame, const ColourTables &colours, int scale)
{
    if (!presentation.width || !frame.pixels)
        return;
    if (!presentation.fromFrame)
        convertFrame(frame, colours, scale, presentation.pixels, presentation.width * (LONG)sizeof(DWORD));
    repaintPresentation(presentation, frame, presentation.windowDc);
    sendDrawingToDisplay();
}

void repaintPresentation(const Presentation &presentation, const Frame &frame, HDC dc)
{
    if (presentation.fromFrame)
        StretchDIBits(dc, 0, 0, presentation.width, presentation.height, 0, 0, frame.width, frame.height, frame.pixels,
                      &presentation.frameInfo, DIB_RGB_COLORS, SRCCOPY);
    else
        BitBlt(dc, 0, 0, presentation.width, presentation.height, presentation.memoryDc, 0, 0, SRCCOPY);
}
