// The frame the host draws into in windowed mode, in the layout a full-screen mode of the
// same depth has: 8-bit palette indices, 5-5-5, 5-6-5, and 8-8-8 with blue lowest in 24
// and 32 bits. Its allocation also holds one converted row for the scaling.
#pragma once

#include <windows.h>
#include <ddraw.h>

struct Frame {
    BYTE *pixels;  // null while there is none
    DWORD *convertedRow;
    int width, height, depth;
    LONG bytesPerPixel;
    LONG pitch;
};

// The largest side of a frame and of the window it is scaled into: far beyond any display,
// and small enough that no size computed from it overflows.
const int kMaxSide = 16384;

// A depth a full-screen mode has, and sides from 1 to kMaxSide.
bool frameAllowed(int width, int height, int depth);
// False for a frame not allowed, or when the system has no memory for it.
bool allocateFrame(Frame *frame, int width, int height, int depth);
void freeFrame(Frame *frame);
void describeFrameFormat(const Frame &frame, DDPIXELFORMAT *format);
