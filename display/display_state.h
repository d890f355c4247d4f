// The display library's module state that both backends share: the mode, the lock, the
// window and the backend. All zero at load; each backend keeps the rest in its own folder.
#pragma once

#include <windows.h>
#include <ddraw.h>

struct DisplayBackend;

struct DisplayState {
    DWORD modeWidth;
    DWORD modeHeight;
    DWORD modeDepth;
    LONG bytesPerPixel;
    IDirectDraw *directDraw;
    // Set while the backend holds what a lock hands out: a primary surface or a frame.
    BOOL surfaceHeld;
    // What the last lock handed out: lpSurface and lPitch.
    DDSURFACEDESC surfaceDesc;
    // Filled by DDPixelFormatInfo; its address is handed to the host.
    DDPIXELFORMAT pixelFormat;
    // Set between a successful lock and the unlock; the copies write only then.
    BOOL surfaceLocked;
    // The window DDInit bound the display to.
    HWND window;
    // Chosen at DDInit from the settings; null before the first.
    const DisplayBackend *backend;
};

extern DisplayState displayState;

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(DDSURFACEDESC) == 108, "DDSURFACEDESC must be 108 bytes on 32-bit Windows");
static_assert(sizeof(DDPIXELFORMAT) == 32, "DDPIXELFORMAT must be 32 bytes on 32-bit Windows");
#endif
