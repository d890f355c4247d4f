#include "presentation.h"

#include <string.h>

namespace {

// Picture bytes per band: well inside the second-level cache, so that BitBlt reads each band
// from the cache it was just written into.
const SIZE_T kBandBytes = 256 * 1024;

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
bool drawnStraight(const Frame &frame, int wholeScale)
{
    return wholeScale == 1 && (frame.depth == 8 || frame.depth == 24 || frame.depth == 32);
}

// A colour table entry holds blue, green, red, unused: in memory, the DWORD 0x00RRGGBB.
static_assert(sizeof(RGBQUAD) == sizeof(DWORD), "RGBQUAD is not four bytes");

void destroyPicture(Picture *picture)
{
    if (picture->previousBitmap)
        SelectObject(picture->memoryDc, picture->previousBitmap);
    if (picture->bitmap)
        DeleteObject(picture->bitmap);
    if (picture->memoryDc)
        DeleteDC(picture->memoryDc);
    if (picture->resamplerMemory)
        VirtualFree(picture->resamplerMemory, 0, MEM_RELEASE);
    freeFrame(&picture->shown);
    *picture = Picture();
}

// As many rows as fit in a band; at a whole scale, a whole number of frame rows.
int bandRowsFor(const PictureLayout &layout, int wholeScale)
{
    const int step = wholeScale ? wholeScale : 1;
    int rows = (int)(kBandBytes / ((SIZE_T)layout.width * sizeof(DWORD))) / step * step;
    if (rows < step)
        rows = step;
    return rows < layout.height ? rows : layout.height;
}

bool createBand(Picture *picture)
{
    picture->bandRows = bandRowsFor(picture->layout, picture->wholeScale);
    picture->memoryDc = CreateCompatibleDC(NULL);
    BITMAPINFO info = {};
    info.bmiHeader = topDownHeader(picture->layout.width, picture->bandRows, 32);
    void *bits = NULL;
    if (picture->memoryDc)
        picture->bitmap = CreateDIBSection(picture->memoryDc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    if (!picture->bitmap || !bits)
        return false;
    picture->previousBitmap = SelectObject(picture->memoryDc, picture->bitmap);
    picture->band = (DWORD *)bits;
    return true;
}

bool createResampler(Picture *picture, const Frame &frame)
{
    const PictureLayout &layout = picture->layout;
    picture->resamplerMemory = VirtualAlloc(NULL, resamplerBytes(layout.width, layout.height),
                                            MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!picture->resamplerMemory)
        return false;
    planResampler(&picture->resampler, picture->resamplerMemory, frame, layout.width, layout.height);
    return true;
}

void paintBlack(HDC dc, int x, int y, int width, int height)
{
    if (width > 0 && height > 0)
        PatBlt(dc, x, y, width, height, BLACKNESS);
}

// The client area around the picture: above, below, left and right of it.
void paintBars(HDC dc, const PictureLayout &layout)
{
    const int right = layout.x + layout.width, bottom = layout.y + layout.height;
    paintBlack(dc, 0, 0, layout.clientWidth, layout.y);
    paintBlack(dc, 0, bottom, layout.clientWidth, layout.clientHeight - bottom);
    paintBlack(dc, 0, layout.y, layout.x, layout.height);
    paintBlack(dc, right, layout.y, layout.clientWidth - right, layout.height);
}

// GDI may batch a BitBlt and read its source later: each band waits for the one before to
// have left the bitmap before overwriting it.
void drawBands(Picture *picture, HDC dc)
{
    const PictureLayout &layout = picture->layout;
    const LONG pitch = layout.width * (LONG)sizeof(DWORD);
    const int scale = picture->wholeScale;
    if (!scale)
        restartResampling(&picture->resampler);
    for (int top = 0; top < layout.height; top += picture->bandRows) {
        const int rows = layout.height - top < picture->bandRows ? layout.height - top : picture->bandRows;
        GdiFlush();
        if (scale)
            convertFrameRows(picture->shown, picture->shownColours, scale, top / scale, rows / scale, picture->band,
                             pitch);
        else
            resampleRows(picture->shown, picture->shownColours, &picture->resampler, layout.width, top, rows,
                         picture->band, pitch);
        BitBlt(dc, layout.x, layout.y + top, layout.width, rows, picture->memoryDc, 0, 0, SRCCOPY);
    }
}

void drawPicture(Picture *picture, HDC dc)
{
    const PictureLayout &layout = picture->layout;
    const Frame &shown = picture->shown;
    if (picture->fromFrame)
        StretchDIBits(dc, layout.x, layout.y, layout.width, layout.height, 0, 0, shown.width, shown.height,
                      shown.pixels, (const BITMAPINFO *)&picture->frameInfo, DIB_RGB_COLORS, SRCCOPY);
    else
        drawBands(picture, dc);
}

} // namespace

bool openPresentation(Presentation *presentation, HWND window)
{
    *presentation = Presentation();
    presentation->window = window;
    presentation->windowDc = GetDC(window);
    return presentation->windowDc != NULL;
}

bool arrangePicture(Presentation *presentation, const Frame &frame, const PictureLayout &layout)
{
    if (!layout.width)
        return false;
    Picture made = {};
    made.layout = layout;
    made.wholeScale = wholeScaleOf(layout, frame.width, frame.height);
    if (!allocateFrame(&made.shown, frame.width, frame.height, frame.depth)) {
        destroyPicture(&made);
        return false;
    }
    if (drawnStraight(frame, made.wholeScale)) {
        made.fromFrame = TRUE;
        made.frameInfo.header = topDownHeader(frame.width, frame.height, frame.depth);
    } else if (!createBand(&made) || (!made.wholeScale && !createResampler(&made, frame))) {
        destroyPicture(&made);
        return false;
    }
    destroyPicture(&presentation->picture);
    presentation->picture = made;
    return true;
}

void closePresentation(Presentation *presentation)
{
    destroyPicture(&presentation->picture);
    if (presentation->windowDc)
        ReleaseDC(presentation->window, presentation->windowDc);
    *presentation = Presentation();
}

bool hasPicture(const Presentation &presentation)
{
    return presentation.picture.layout.width != 0;
}

void presentFrame(Presentation *presentation, const Frame &frame, const ColourTables &colours)
{
    Picture &picture = presentation->picture;
    if (!hasPicture(*presentation) || !frame.pixels)
        return;
    memcpy(picture.shown.pixels, frame.pixels, (size_t)frame.pitch * (size_t)frame.height);
    // A screenshot reads the colours too, however the picture is drawn.
    picture.shownColours = colours;
    if (picture.fromFrame && frame.depth == 8)
        memcpy(picture.frameInfo.colours, colours.low, sizeof colours.low);
    // The bars stay black on their own; they are painted again only when the window asks.
    if (picture.barsShown) {
        drawPicture(&picture, presentation->windowDc);
    } else {
        repaintPresentation(presentation, presentation->windowDc);
        picture.barsShown = TRUE;
    }
    sendDrawingToDisplay();
}

void repaintPresentation(Presentation *presentation, HDC dc)
{
    if (!hasPicture(*presentation))
        return;
    drawPicture(&presentation->picture, dc);
    paintBars(dc, presentation->picture.layout);
}
