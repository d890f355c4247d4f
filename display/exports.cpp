// The DirectDraw object and the exports of the display's life: each hands its work to the
// backend DDInit chose from the settings.
#include "backend.h"
#include "retrace.h"
#include "windowed/windowed_settings.h"

#include <pixwell.h>

DisplayState displayState;

const char kSetModeFailed[] = "Couldn't set display mode";
const char kLockFailed[] = "Couldn't lock surface";

namespace {

const char kErrorCaption[] = "Error";
const char kInitFailed[] = "Couldn't init DirectDraw";
const char kCooperativeLevelFailed[] = "Couldn't set DirectDraw cooperative level";

// What the backend holds hangs off the DirectDraw object, so it goes first.
void releaseDisplay()
{
    activeBackend().release();
    releaseRetrace();
    if (displayState.directDraw) {
        displayState.directDraw->Release();
        displayState.directDraw = NULL;
    }
}

} // namespace

int showError(const char *text)
{
    MessageBoxA(NULL, text, kErrorCaption, MB_OK);
    return 1;
}

const DisplayBackend &activeBackend()
{
    return displayState.backend ? *displayState.backend : exclusiveBackend;
}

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
    const DisplayBackend &backend = activeBackend();
    if (displayState.directDraw->SetCooperativeLevel(backend.bindsWindow ? window : NULL, backend.cooperativeLevel) !=
        DD_OK)
        return showError(kCooperativeLevelFailed);
    return 0;
}

int WINAPI DDSetGraphicsMode(int width, int height, int depth)
{
    if (!displayState.directDraw)
        return showError(kSetModeFailed);
    return activeBackend().setMode(width, height, depth);
}

DDPIXELFORMAT *WINAPI DDPixelFormatInfo(void)
{
    displayState.pixelFormat.dwSize = sizeof(DDPIXELFORMAT);
    displayState.pixelFormat.dwFlags = DDPF_RGB;
    activeBackend().describePixelFormat(&displayState.pixelFormat);
    return &displayState.pixelFormat;
}

int WINAPI DDLockSurface(void)
{
    return activeBackend().lock();
}

void WINAPI DDUnlockSurface(void)
{
    activeBackend().unlock();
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
    activeBackend().waitRetrace();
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

} // extern "C"
