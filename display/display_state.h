// The display library's module state: one record, all zero at load.
#pragma once

#include <windows.h>
#include <ddraw.h>

struct DisplayBackend;

struct DisplayState {
    BOOL primaryCreated;
    DWORD modeWidth;
    DWORD modeHeight;
    DWORD modeDepth;
    LONG bytesPerPixel;
    IDirectDraw *directDraw;
    IDirectDrawSurface *primary;
    IDirectDrawPalette *palette;
    DDSURFACEDESC surfaceDesc;
    DDPIXELFORMAT pixelFormat;
    // Set between a successful lock and the unlock; the copies write only then.
    BOOL surfaceLocked;
    // The window DDInit bound the display to: the mode is set again only while it is in front.
    HWND window;
    // Set while the palette slot's palette is the one attached to the current primary surface.
    BOOL paletteAttached;
    // Chosen at DDInit from the settings; none means the exclusive full-screen one.
    const DisplayBackend *backend;
};

extern DisplayState displayState;

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(DDSURFACEDESC) == 108, "DDSURFACEDESC must be 108 bytes on 32-bit Windows");
static_assert(sizeof(DDPIXELFORMAT) == 32, "DDPIXELFORMAT must be 32 bytes on 32-bit Windows");
#endif
