// Showing the frame in the window. Measured under Wine (docs/performance.md): converting and
// scaling into a 32-bit DIB section, then one unscaled BitBlt, beat StretchDIBits from the
// frame at every scale above 1 and for 15/16 bits at any scale. At scale 1, StretchDIBits
// straight from an 8-, 24- or 32-bit frame (8 bits through a colour table) was as fast or faster.
#pragma once

#include "convert.h"

// A frame as a bitmap StretchDIBits reads, with room for an 8-bit frame's colours.
struct FrameBitmapInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};

struct Presentation {
    int width, height;  // 0 while there is no picture
    // Held for the mode's life: getting it for every frame cost as much as drawing a 32-bit one.
    HWND window;
    HDC windowDc;
    BOOL fromFrame;     // drawn straight from the frame, with no bitmap of its own
    FrameBitmapInfo frameInfo;
    HDC memoryDc;
    HBITMAP bitmap;
    HGDIOBJ previousBitmap;
    DWORD *pixels;
};

bool createPresentation(Presentation *presentation, const Frame &frame, int scale, HWND window);
void destroyPresentation(Presentation *presentation);

// Returns once the picture is on its way to the screen, not only queued in this process.
void presentFrame(Presentation *presentation, const Frame &frame, const ColourTables &colours, int scale);
// The picture again, for a window that was covered or moved.
void repaintPresentation(const Presentation &presentation, const Frame &frame, HDC dc);
