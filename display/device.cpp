// The DirectDraw object, the display mode and the primary surface with its lock.
#include "display_state.h"

#include <pixwell.h>

DisplayState displayState;

namespace {

const char kErrorCaption[] = "Error";
const char kInitFailed[] = "Couldn't init DirectDraw";
const char kCooperativeLevelFailed[] = "Couldn't set DirectDraw cooperative level";
const char kSetModeFailed[] = "Couldn't set display mode";
const char kCreatePrimaryFailed[] = "Couldn't create primary surface";
const char kLockFailed[] = "Couldn't lock surface";

// A surface stays lost while another program owns the display; give up after this
// many restore-and-lock rounds rather than spinning until it comes back.
const int kMaxRestores = 16;

int showError(const char *text)
{
    MessageBoxA(NULL, text, kErrorCaption, MB_OK);
    return 1;
}

void releasePrimary()
{
    if (displayState.primary) {
        displayState.primary->Release();
        displayState.primary = NULL;
    }
    displayState.surfaceLocked = FALSE;
    displayState.paletteAttached = FALSE;
}

// Surfaces and the palette hang off the DirectDraw object, so they go first.
void releaseDisplay()
{
    releasePrimary();
    releasePalette();
    if (displayState.directDraw) {
        displayState.directDraw->Release();
        displayState.directDraw = NULL;
    }
}

// A surface lost to a mode change cannot be restored until its mode is back. Windows
// brings the mode back when the window is activated again; Wine leaves the desktop's, so
// the mode is set again here, but only for a window in front: setting it from behind
// would switch the desktop of the program the user is working with.
HRESULT restorePrimary()
{
    HRESULT restored = displayState.primary->Restore();
    if (restored != DDERR_WRONGMODE || GetForegroundWindow() != displayState.window)
        return restored;
    if (displayState.directDraw->SetDisplayMode(displayState.modeWidth, displayState.modeHeight,
                                                displayState.modeDepth) != DD_OK)
        return restored;
    restored = displayState.primary->Restore();
    if (restored == DD_OK && displayState.paletteAttached)
        displayState.primary->SetPalette(displayState.palette);
    return restored;
}

} // namespace

void releasePalette()
{
    if (displayState.palette) {
        displayState.palette->Release();
        displayState.palette = NULL;
    }
    displayState.paletteAttached = FALSE;
}

extern "C" {

int WINAPI DDInit(HWND window)
{
    releaseDisplay();
    displayState.window = window;
    if (DirectDrawCreate(NULL, &displayState.directDraw, NULL) != DD_OK) {
        displayState.directDraw = NULL;
        return showError(kInitFailed);
    }
    if (displayState.directDraw->SetCooperativeLevel(window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE) != DD_OK)
        return showError(kCooperativeLevelFailed);
    return 0;
}

int WINAPI DDSetGraphicsMode(int width, int height, int depth)
{
    if (!displayState.directDraw)
        return showError(kSetModeFailed);
    if (displayState.directDraw->SetDisplayMode(width, height, depth) != DD_OK)
        return showError(kSetModeFailed);

    displayState.surfaceDesc.dwSize = sizeof(DDSURFACEDESC);
    displayState.surfaceDesc.dwFlags = DDSD_CAPS;
    displayState.surfaceDesc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    releasePrimary();

    if (displayState.directDraw->CreateSurface(&displayState.surfaceDesc, &displayState.primary, NULL) != DD_OK) {
        displayState.primary = NULL;
        return showError(kCreatePrimaryFailed);
    }
    displayState.primaryCreated = TRUE;
    displayState.modeWidth = (DWORD)width;
    displayState.modeHeight = (DWORD)height;
    displayState.modeDepth = (DWORD)depth;
    displayState.bytesPerPixel = (LONG)(((DWORD)depth + 1u) >> 3);
    return 0;
}

DDPIXELFORMAT *WINAPI DDPixelFormatInfo(void)
{
    displayState.pixelFormat.dwSize = sizeof(DDPIXELFORMAT);
    displayState.pixelFormat.dwFlags = DDPF_RGB;
    if (displayState.primary)
        displayState.primary->GetPixelFormat(&displayState.pixelFormat);
    return &displayState.pixelFormat;
}

int WINAPI DDLockSurface(void)
{
    if (!displayState.primary)
        return showError(kLockFailed);
    HRESULT result = displayState.primary->Lock(NULL, &displayState.surfaceDesc, DDLOCK_WAIT, NULL);
    for (int restores = 0; result == DDERR_SURFACELOST && restores < kMaxRestores; ++restores) {
        restorePrimary();
        result = displayState.primary->Lock(NULL, &displayState.surfaceDesc, DDLOCK_WAIT, NULL);
    }
    if (result != DD_OK)
        return showError(kLockFailed);
    displayState.surfaceLocked = TRUE;
    return 0;
}

void WINAPI DDUnlockSurface(void)
{
    if (!displayState.primary)
        return;
    displayState.primary->Unlock(displayState.surfaceDesc.lpSurface);
    displayState.surfaceLocked = FALSE;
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
        displayState.directDraw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, NULL);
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
