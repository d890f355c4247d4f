// The exclusive backend: DirectDraw owns the display, sets the host's mode and hands out
// the primary surface, which a mode change elsewhere can take away.
#include "display/backend.h"
#include "display/retrace.h"

namespace {

const char kCreatePrimaryFailed[] = "Couldn't create primary surface";

// A surface stays lost while another program owns the display; give up after this
// many restore-and-lock rounds rather than spinning until it comes back.
const int kMaxRestores = 16;

void releasePrimary()
{
    if (displayState.primary) {
        displayState.primary->Release();
        displayState.primary = NULL;
    }
    // The address a lock handed out belongs to the released surface.
    displayState.surfaceDesc.lpSurface = NULL;
    displayState.surfaceLocked = FALSE;
    displayState.paletteAttached = FALSE;
}

void releasePalette()
{
    if (displayState.palette) {
        displayState.palette->Release();
        displayState.palette = NULL;
    }
    displayState.paletteAttached = FALSE;
}

// Surfaces and the palette hang off the DirectDraw object, so they go before it.
void releaseExclusive()
{
    releasePrimary();
    releasePalette();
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

int setExclusiveMode(int width, int height, int depth)
{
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

void describePrimaryFormat(DDPIXELFORMAT *format)
{
    if (displayState.primary)
        displayState.primary->GetPixelFormat(format);
}

int lockPrimary()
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

void unlockPrimary()
{
    if (!displayState.primary)
        return;
    displayState.primary->Unlock(displayState.surfaceDesc.lpSurface);
    displayState.surfaceLocked = FALSE;
}

// Exclusive modes are set on the primary display, so its refresh rate counts.
void waitForVerticalBlank()
{
    waitForRetrace(NULL);
}

void setPrimaryPalette(const PALETTEENTRY *table)
{
    if (!displayState.primary)
        return;
    // A palette of its own slot, so a failed creation leaves the current one working.
    IDirectDrawPalette *created = NULL;
    if (displayState.directDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, const_cast<LPPALETTEENTRY>(table),
                                               &created, NULL) != DD_OK)
        return;
    const HRESULT attached = displayState.primary->SetPalette(created);
    releasePalette();
    displayState.palette = created;
    displayState.paletteAttached = attached == DD_OK;
}

void setPaletteEntry(int index, const PALETTEENTRY *entry)
{
    if (displayState.palette)
        displayState.palette->SetEntries(0, (DWORD)index, 1, const_cast<LPPALETTEENTRY>(entry));
}

void getPaletteEntry(int index, PALETTEENTRY *entry)
{
    if (displayState.palette)
        displayState.palette->GetEntries(0, (DWORD)index, 1, entry);
}

} // namespace

const DisplayBackend exclusiveBackend = {
    DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE,
    TRUE,
    setExclusiveMode,
    describePrimaryFormat,
    lockPrimary,
    unlockPrimary,
    waitForVerticalBlank,
    setPrimaryPalette,
    setPaletteEntry,
    getPaletteEntry,
    releaseExclusive,
};
