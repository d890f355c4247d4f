// Showing the frame in the window: converted and scaled into a 32-bit DIB section, then one
// unscaled BitBlt. Measured under Wine, that beat StretchDIBits from the frame at every
// scale above 1 and for every depth but 32 bits (docs/performance.md).
#pragma once

#include "convert.h"

struct Presentation {
    HDC memoryDc;  // null while there is none
    HBITMAP bitmap;
    HGDIOBJ previousBitmap;
    DWORD *pixels;
    int width, height;
};

bool createPresentation(Presentation *presentation, int width, int height);
void destroyPresentation(Presentation *presentation);

// Returns once the picture is on its way to the screen, not only queued in this process.
void presentFrame(const Presentation &presentation, const Frame &frame, const ColourTables &colours, int scale,
                  HWND window);
// The last picture again, for a window that was covered or moved.
void repaintPresentation(const Presentation &presentation, HDC dc);
