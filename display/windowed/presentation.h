// Showing the frame in the window: the picture, placed by its layout, and black bars around
// it. Measured under Wine (docs/performance.md): converting and scaling into a 32-bit DIB
// section, then an unscaled BitBlt, beat StretchDIBits from the frame at every scale above 1
// and for 15/16 bits at any scale. At scale 1, StretchDIBits straight from an 8-, 24- or
// 32-bit frame (8 bits through a colour table) was as fast or faster. The picture is made and
// sent in bands of a few hundred KiB: a whole 4K picture fell out of the cache between being
// written and BitBlt reading it, which made showing it a third slower than a BitBlt of a
// picture already made.
#pragma once

#include "convert.h"
#include "picture_layout.h"
#include "resample.h"

// A frame as a bitmap StretchDIBits reads, with room for an 8-bit frame's colours.
struct FrameBitmapInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};

// The frame at one size: what the window shows for one layout.
struct Picture {
    PictureLayout layout;  // width 0 while there is no picture
    int wholeScale;        // 0 for a fractional scale, drawn through the resampler
    BOOL fromFrame;        // drawn straight from the frame's pixels, with no bitmap of its own
    FrameBitmapInfo frameInfo;
    // The frame and colours last presented, for drawing the picture again and for a
    // screenshot: by the time the window asks, the host may be halfway through the next frame. A picture drawn straight
    // from the frame is drawn from this copy too, its colours in frameInfo.
    Frame shown;
    ColourTables shownColours;
    int bandRows;          // picture rows per band; a whole scale's bands hold whole frame rows
    HDC memoryDc;
    HBITMAP bitmap;        // one band
    HGDIOBJ previousBitmap;
    DWORD *band;
    Resampler resampler;
    void *resamplerMemory;
    BOOL barsShown;
};

struct Presentation {
    // Held for the mode's life: getting it for every frame cost as much as drawing a 32-bit one.
    HWND window;
    HDC windowDc;
    Picture picture;
};

bool openPresentation(Presentation *presentation, HWND window);
// A picture of the frame for that layout; on failure the one before stays.
bool arrangePicture(Presentation *presentation, const Frame &frame, const PictureLayout &layout);
void closePresentation(Presentation *presentation);
bool hasPicture(const Presentation &presentation);

// Returns once the picture is on its way to the screen, not only queued in this process.
void presentFrame(Presentation *presentation, const Frame &frame, const ColourTables &colours);
// The picture and its bars again, for a window that was covered, moved or resized.
void repaintPresentation(Presentation *presentation, HDC dc);
