#include "frame.h"

namespace {

// Rows start on 4-byte boundaries, as on DirectDraw surfaces and in DIBs.
const LONG kRowAlignment = 4;

struct Layout {
    int depth;
    DWORD bitCount, red, green, blue;
};

// A 15-bit mode reports 16 bits per pixel with the 5-5-5 masks, as DirectDraw's do.
const Layout kLayouts[] = {
    {8, 8, 0, 0, 0},
    {15, 16, 0x7C00, 0x03E0, 0x001F},
    {16, 16, 0xF800, 0x07E0, 0x001F},
    {24, 24, 0xFF0000, 0x00FF00, 0x0000FF},
    {32, 32, 0xFF0000, 0x00FF00, 0x0000FF},
};

const Layout *layoutOf(int depth)
{
    for (const Layout &layout : kLayouts)
        if (layout.depth == depth)
            return &layout;
    return NULL;
}

} // namespace

bool frameAllowed(int width, int height, int depth)
{
    return layoutOf(depth) != NULL && width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide;
}

bool allocateFrame(Frame *frame, int width, int height, int depth)
{
    if (!frameAllowed(width, height, depth))
        return false;
    const LONG bytesPerPixel = (LONG)((depth + 1) / 8);
    const LONG pitch = (width * bytesPerPixel + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    // At most 16384 x 65536 bytes for the pixels: within 32 bits, so SIZE_T holds it anywhere.
    const SIZE_T pixelBytes = (SIZE_T)pitch * (SIZE_T)height;
    const SIZE_T bytes = pixelBytes + (SIZE_T)width * sizeof(DWORD);
    BYTE *memory = (BYTE *)VirtualAlloc(NULL, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!memory)
        return false;
    frame->pixels = memory;
    frame->convertedRow = (DWORD *)(memory + pixelBytes);
    frame->width = width;
    frame->height = height;
    frame->depth = depth;
    frame->bytesPerPixel = bytesPerPixel;
    frame->pitch = pitch;
    return true;
}

void freeFrame(Frame *frame)
{
    if (frame->pixels)
        VirtualFree(frame->pixels, 0, MEM_RELEASE);
    *frame = Frame();
}

void describeFrameFormat(const Frame &frame, DDPIXELFORMAT *format)
{
    const Layout *layout = layoutOf(frame.depth);
    if (!frame.pixels || !layout)
        return;
    format->dwFlags = layout->depth == 8 ? DDPF_RGB | DDPF_PALETTEINDEXED8 : DDPF_RGB;
    format->dwFourCC = 0;
    format->dwRGBBitCount = layout->bitCount;
    format->dwRBitMask = layout->red;
    format->dwGBitMask = layout->green;
    format->dwBBitMask = layout->blue;
    format->dwRGBAlphaBitMask = 0;
}
