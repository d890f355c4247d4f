#include "gdi_double.h"

#include "platform_calls.h"
#include "window_double.h"

#include <string.h>

#include <map>
#include <memory>

namespace doubles {
namespace {

struct Bitmap {
    int width, height;
    std::vector<DWORD> pixels;
};

struct MemoryDc {
    Bitmap *selected = nullptr;
};

std::map<HDC, std::unique_ptr<MemoryDc>> dcs;
std::map<HBITMAP, std::unique_ptr<Bitmap>> bitmaps;
WindowPicture picture;

// A BitBlt the platform may batch: its source is read when the batch is flushed, so a bitmap
// written before then shows in the window as it was written.
struct PendingBlit {
    int x, y, width, height;
    const Bitmap *source;
};
std::vector<PendingBlit> batch;
BITMAPINFOHEADER lastHeader;
int stockBitmapTag;

void resetGdi()
{
    dcs.clear();
    bitmaps.clear();
    picture = WindowPicture();
    batch.clear();
    lastHeader = BITMAPINFOHEADER();
}
ResetHook gdiReset(resetGdi);

HGDIOBJ stockBitmap()
{
    return &stockBitmapTag;
}

// A window whose client area changed size starts over unpainted, as after a resize.
void fitPictureToClientArea()
{
    const RECT client = clientRect();
    if (picture.width == client.right && picture.height == client.bottom)
        return;
    picture.width = client.right;
    picture.height = client.bottom;
    picture.pixels.assign((size_t)picture.width * picture.height, kUnpainted);
}

// Drawing is clipped to the client area, as the platform clips it.
void paint(int x, int y, int width, int height, DWORD (*colourAt)(const void *, int, int), const void *source)
{
    fitPictureToClientArea();
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const int px = x + column, py = y + row;
            if (px >= 0 && py >= 0 && px < picture.width && py < picture.height)
                picture.pixels[(size_t)py * picture.width + px] = colourAt(source, column, row);
        }
}

DWORD bitmapColour(const void *from, int column, int row)
{
    const Bitmap &b = *(const Bitmap *)from;
    return b.pixels[(size_t)row * b.width + column];
}

void flushBatch()
{
    for (const PendingBlit &blit : batch)
        paint(blit.x, blit.y, blit.width, blit.height, bitmapColour, blit.source);
    batch.clear();
}

} // namespace

const WindowPicture &windowPicture()
{
    flushBatch();
    return picture;
}

BITMAPINFOHEADER lastDibHeader()
{
    return lastHeader;
}

int liveGdiObjects()
{
    return (int)(dcs.size() + bitmaps.size());
}

} // namespace doubles

using namespace doubles;

extern "C" HDC WINAPI CreateCompatibleDC(HDC dc)
{
    recordCall("CreateCompatibleDC", {arg(dc)});
    if (lastCallFails())
        return NULL;
    std::unique_ptr<MemoryDc> made(new MemoryDc());
    HDC handle = reinterpret_cast<HDC>(made.get());
    dcs[handle] = std::move(made);
    return handle;
}

extern "C" BOOL WINAPI DeleteDC(HDC dc)
{
    recordCall("DeleteDC", {arg(dc)});
    return dcs.erase(dc) ? TRUE : FALSE;
}

// Top-down 32-bit DIBs only: the only kind the display asks for.
extern "C" HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO *info, UINT usage, void **bits, HANDLE section,
                                          DWORD offset)
{
    const BITMAPINFOHEADER &header = info->bmiHeader;
    recordCall("CreateDIBSection", {arg(dc), arg(info), usage, arg(bits), arg(section), offset});
    lastHeader = header;
    *bits = NULL;
    if (lastCallFails() || header.biBitCount != 32 || header.biHeight >= 0 || header.biWidth <= 0 ||
        header.biCompression != BI_RGB || header.biSize != sizeof(BITMAPINFOHEADER))
        return NULL;
    std::unique_ptr<Bitmap> made(new Bitmap{header.biWidth, -header.biHeight, {}});
    made->pixels.assign((size_t)made->width * made->height, 0);
    *bits = made->pixels.data();
    HBITMAP handle = reinterpret_cast<HBITMAP>(made.get());
    bitmaps[handle] = std::move(made);
    return handle;
}

extern "C" HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object)
{
    recordCall("SelectObject", {arg(dc), arg(object)});
    auto found = dcs.find(dc);
    if (found == dcs.end())
        return NULL;
    Bitmap *previous = found->second->selected;
    auto bitmap = bitmaps.find(reinterpret_cast<HBITMAP>(object));
    found->second->selected = bitmap == bitmaps.end() ? nullptr : bitmap->second.get();
    return previous ? (HGDIOBJ)previous : stockBitmap();
}

extern "C" BOOL WINAPI DeleteObject(HGDIOBJ object)
{
    recordCall("DeleteObject", {arg(object)});
    HBITMAP handle = reinterpret_cast<HBITMAP>(object);
    flushBatch();
    for (auto &dc : dcs)
        if (dc.second->selected == reinterpret_cast<Bitmap *>(handle))
            return FALSE; // a bitmap selected into a device context cannot be deleted
    return bitmaps.erase(handle) ? TRUE : FALSE;
}

extern "C" BOOL WINAPI BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                              int sourceY, DWORD operation)
{
    recordCall("BitBlt", {arg(destination), (uint64_t)(int64_t)x, (uint64_t)(int64_t)y, (uint64_t)(int64_t)width,
                          (uint64_t)(int64_t)height, arg(source), (uint64_t)(int64_t)sourceX,
                          (uint64_t)(int64_t)sourceY, operation});
    auto found = dcs.find(source);
    if (lastCallFails() || destination != windowDc() || found == dcs.end() || !found->second->selected ||
        operation != SRCCOPY || sourceX != 0 || sourceY != 0)
        return FALSE;
    const Bitmap &bitmap = *found->second->selected;
    if (width > bitmap.width || height > bitmap.height)
        return FALSE;
    batch.push_back({x, y, width, height, &bitmap});
    return TRUE;
}

extern "C" BOOL WINAPI GdiFlush(void)
{
    recordCall("GdiFlush");
    flushBatch();
    return TRUE;
}

extern "C" BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD operation)
{
    recordCall("PatBlt", {arg(dc), (uint64_t)(int64_t)x, (uint64_t)(int64_t)y, (uint64_t)(int64_t)width,
                          (uint64_t)(int64_t)height, operation});
    if (lastCallFails() || dc != windowDc() || operation != BLACKNESS)
        return FALSE;
    flushBatch();
    paint(x, y, width, height, [](const void *, int, int) { return (DWORD)0; }, NULL);
    return TRUE;
}

namespace {

struct DibSource {
    const void *bits;
    const BITMAPINFO *info;
    size_t pitch;
};

DWORD dibColour(const void *from, int column, int row)
{
    const DibSource &source = *(const DibSource *)from;
    const int bitCount = source.info->bmiHeader.biBitCount;
    const BYTE *pixel = (const BYTE *)source.bits + row * source.pitch + (size_t)column * bitCount / 8;
    if (bitCount == 8) {
        const RGBQUAD &colour = source.info->bmiColors[*pixel];
        return (DWORD)colour.rgbRed << 16 | (DWORD)colour.rgbGreen << 8 | colour.rgbBlue;
    }
    return (DWORD)pixel[2] << 16 | (DWORD)pixel[1] << 8 | pixel[0];
}

} // namespace

// Unscaled top-down sources of 8 (through the colour table after the header), 24 and 32 bits
// only: the kinds the display draws straight. Rows start on 4-byte boundaries, as in DIBs.
extern "C" int WINAPI StretchDIBits(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY,
                                    int sourceWidth, int sourceHeight, const void *bits, const BITMAPINFO *info,
                                    UINT usage, DWORD operation)
{
    recordCall("StretchDIBits", {arg(dc), (uint64_t)(int64_t)x, (uint64_t)(int64_t)y, (uint64_t)(int64_t)width,
                                 (uint64_t)(int64_t)height, (uint64_t)(int64_t)sourceX, (uint64_t)(int64_t)sourceY,
                                 (uint64_t)(int64_t)sourceWidth, (uint64_t)(int64_t)sourceHeight, arg(bits),
                                 arg(info), usage, operation});
    const BITMAPINFOHEADER &header = info->bmiHeader;
    const int bitCount = header.biBitCount;
    if (lastCallFails() || dc != windowDc() || sourceX != 0 || sourceY != 0 || width != sourceWidth ||
        height != sourceHeight || (bitCount != 8 && bitCount != 24 && bitCount != 32) || header.biWidth != width ||
        header.biHeight != -height || header.biCompression != BI_RGB || usage != DIB_RGB_COLORS ||
        operation != SRCCOPY)
        return 0;
    const DibSource source = {bits, info, ((size_t)width * bitCount / 8 + 3) / 4 * 4};
    flushBatch();
    paint(x, y, width, height, dibColour, &source);
    return height;
}
