// Scripted GDI: memory device contexts, 32-bit DIB sections in heap memory, and a window
// whose client area shows what the drawing calls on its device context left there. BitBlt is
// batched as the platform may batch it: it reads its source at GdiFlush, at the next other
// drawing call, or when a test looks at the window.
#pragma once

#include <windows.h>

#include <vector>

namespace doubles {

// What a pixel of the client area holds until something draws there.
const DWORD kUnpainted = 0xDEADBEEF;

// The client area as the window's size left it when it was last drawn into.
struct WindowPicture {
    int width = 0, height = 0;
    std::vector<DWORD> pixels;  // 0x00RRGGBB, rows top first
    DWORD at(int x, int y) const { return pixels[(size_t)y * width + x]; }
};

const WindowPicture &windowPicture();  // flushes the batch first
// The header of the last DIB section asked for.
BITMAPINFOHEADER lastDibHeader();
int liveGdiObjects();  // device contexts and bitmaps not yet deleted

} // namespace doubles
