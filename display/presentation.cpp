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

} // namespace

bool createPresentation(Presentation *presentation, int width, int height)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows top first, as the frame's
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    Presentation made = {};
    made.memoryDc = CreateCompatibleDC(NULL);
    if (!made.memoryDc)
        return false;
    void *bits = NULL;
    made.bitmap = CreateDIBSection(made.memoryDc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    if (!made.bitmap || !bits) {
        if (made.bitmap)
            DeleteObject(made.bitmap);
        DeleteDC(made.memoryDc);
        return false;
    }
    made.previousBitmap = SelectObject(made.memoryDc, made.bitmap);
    made.pixels = (DWORD *)bits;
    made.width = width;
    made.height = height;
    *presentation = made;
    return true;
}

void destroyPresentation(Presentation *presentation)
{
    if (!presentation->memoryDc)
        return;
    SelectObject(presentation->memoryDc, presentation->previousBitmap);
    DeleteObject(presentation->bitmap);
    DeleteDC(presentation->memoryDc);
    *presentation = Presentation();
}

void presentFrame(const Presentation &presentation, const Frame &frame, const ColourTables &colours, int scale,
                  HWND window)
{
    if (!presentation.memoryDc || !frame.pixels)
        return;
    // GDI may still be reading the bitmap from an earlier call.
    GdiFlush();
    convertFrame(frame, colours, scale, presentation.pixels, presentation.width * (LONG)sizeof(DWORD));
    HDC dc = GetDC(window);
    if (dc) {
        repaintPresentation(presentation, dc);
        ReleaseDC(window, dc);
    }
    sendDrawingToDisplay();
}

void repaintPresentation(const Presentation &presentation, HDC dc)
{
    BitBlt(dc, 0, 0, presentation.width, presentation.height, presentation.memoryDc, 0, 0, SRCCOPY);
}
