// Pixwell.dll, the display library. Here, the exports of the display's life, its lock and its
// palette; beside them the copies and plots (transfer.cpp), which work on the state both ways
// of presenting share (display_state.h) and need neither. The seam to those two (backend.h),
// one chosen at DDInit from the settings (backend.cpp): exclusive/, full screen through
// DirectDraw, and windowed/, a frame of the library's own in the host's window. The retrace's
// cadence, which both use, is retrace.cpp's. Each export here makes the checks every backend
// would need (no display, no surface, not locked) and then asks the backend DDInit chose.
#include "backend.h"
#include "error_box.h"
#include "retrace.h"

#include <pixwell.h>

namespace {

const char kInitFailed[] = "Couldn't init DirectDraw";
const char kCooperativeLevelFailed[] = "Couldn't set DirectDraw cooperative level";

// What the backend holds hangs off the DirectDraw object, so it goes first.
void releaseDisplay()
{
    if (displayState.backend)
        displayState.backend->release();
    releaseRetrace();
    if (displayState.directDraw) {
        displayState.directDraw->Release();
        displayState.directDraw = NULL;
    }
}

} // namespace

extern "C" {

int WINAPI DDInit(HWND window)
{
    releaseDisplay();
    displayState.window = window;
    displayState.backend = backendFromSettings();
    if (DirectDrawCreate(NULL, &displayState.directDraw, NULL) != DD_OK) {
        displayState.directDraw = NULL;
        return showError(kInitFailed);
    }
    const DisplayBackend &backend = *displayState.backend;
    if (displayState.directDraw->SetCooperativeLevel(backend.bindsWindow ? window : NULL, backend.cooperativeLevel) !=
        DD_OK)
        return showError(kCooperativeLevelFailed);
    return 0;
}

int WINAPI DDSetGraphicsMode(int width, int height, int depth)
{
    if (!displayState.directDraw)
        return showError(kSetModeFailed);
    return displayState.backend->setMode(width, height, depth);
}

DDPIXELFORMAT *WINAPI DDPixelFormatInfo(void)
{
    displayState.pixelFormat.dwSize = sizeof(DDPIXELFORMAT);
    displayState.pixelFormat.dwFlags = DDPF_RGB;
    if (displayState.surfaceHeld)
        displayState.backend->describePixelFormat(&displayState.pixelFormat);
    return &displayState.pixelFormat;
}

int WINAPI DDLockSurface(void)
{
    if (!displayState.surfaceHeld || !displayState.backend->lock())
        return showError(kLockFailed);
    displayState.surfaceLocked = TRUE;
    return 0;
}

void WINAPI DDUnlockSurface(void)
{
    if (!displayState.surfaceLocked)
        return;
    displayState.surfaceLocked = FALSE;
    displayState.backend->unlock();
}

void *WINAPI DDGetSurfacePointer(void)
{
    return displayState.surfaceDesc.lpSurface;
}

int WINAPI DDGetSurfacePitch(void)
{
    return displayState.surfaceDesc.lPitch;
}

void WINAPI DDWaitRetrace(void)
{
    if (displayState.directDraw)
        displayState.backend->waitRetrace();
}

int WINAPI DDGotFocus(HWND window)
{
    if (GetFocus() != window)
        return 0;
    displayState.surfaceDesc.dwSize = sizeof(DDSURFACEDESC);
    displayState.surfaceDesc.dwFlags = DDSD_PITCH;
    return 1;
}

void WINAPI DDClose(void)
{
    releaseDisplay();
}

void WINAPI DDSetPalette(const PALETTEENTRY *table)
{
    if (displayState.surfaceHeld)
        displayState.backend->setPalette(table);
}

void WINAPI DDSetColor(int index, const PALETTEENTRY *entry)
{
    if (displayState.directDraw)
        displayState.backend->setColor(index, entry);
}

void WINAPI DDGetColor(int index, PALETTEENTRY *entry)
{
    if (displayState.directDraw)
        displayState.backend->getColor(index, entry);
}

} // extern "C"
