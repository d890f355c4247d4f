// The exclusive backend, the default: DirectDraw owns the display, sets the host's mode and
// hands out the primary surface, which a switch to another program can take away and the lock
// brings back. Its surface and palette are its own state (exclusive_state.h).
#include "exclusive_state.h"

#include "display/backend.h"
#include "display/error_box.h"
#include "display/retrace.h"
#include "display/screenshot.h"
#include "screenshot_key.h"

ExclusiveState exclusiveState;

namespace {

const char kCreatePrimaryFailed[] = "Couldn't create primary surface";
const DWORD kPaletteEntries = 256;

// A surface stays lost while another program owns the display; give up after this
// many restore-and-lock rounds rather than spinning until it comes back.
const int kMaxRestores = 16;

void releasePrimary()
{
    if (exclusiveState.primary) {
        exclusiveState.primary->Release();
        exclusiveState.primary = NULL;
    }
    // The address a lock handed out belongs to the released surface.
    displayState.surfaceDesc.lpSurface = NULL;
    displayState.surfaceLocked = FALSE;
    displayState.surfaceHeld = FALSE;
    exclusiveState.paletteAttached = FALSE;
}

void releasePalette()
{
    if (exclusiveState.palette) {
        exclusiveState.palette->Release();
        exclusiveState.palette = NULL;
    }
    exclusiveState.paletteAttached = FALSE;
}

// Surfaces and the palette hang off the DirectDraw object, so they go before it.
void releaseExclusive()
{
    giveScreenshotKeyBack();
    releasePrimary();
    releasePalette();
}

// A surface lost to a mode change cannot be restored until its mode is back. Windows
// brings the mode back when the window is activated again; Wine leaves the desktop's, so
// the mode is set again here, but only for a window in front: setting it from behind
// would switch the desktop of the program the user is working with.
HRESULT restorePrimary()
{
    IDirectDrawSurface *primary = exclusiveState.primary;
    HRESULT restored = primary->Restore();
    if (restored != DDERR_WRONGMODE || GetForegroundWindow() != displayState.window)
        return restored;
    if (displayState.directDraw->SetDisplayMode(displayState.modeWidth, displayState.modeHeight,
                                                displayState.modeDepth) != DD_OK)
        return restored;
    restored = primary->Restore();
    if (restored == DD_OK && exclusiveState.paletteAttached)
        primary->SetPalette(exclusiveState.palette);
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

    if (displayState.directDraw->CreateSurface(&displayState.surfaceDesc, &exclusiveState.primary, NULL) != DD_OK) {
        exclusiveState.primary = NULL;
        return showError(kCreatePrimaryFailed);
    }
    displayState.surfaceHeld = TRUE;
    displayState.modeWidth = (DWORD)width;
    displayState.modeHeight = (DWORD)height;
    displayState.modeDepth = (DWORD)depth;
    displayState.bytesPerPixel = (LONG)(((DWORD)depth + 1u) >> 3);
    takeScreenshotKeyFrom(displayState.window);
    return 0;
}

void describePrimaryFormat(DDPIXELFORMAT *format)
{
    exclusiveState.primary->GetPixelFormat(format);
}

bool lockPrimary()
{
    IDirectDrawSurface *primary = exclusiveState.primary;
    HRESULT result = primary->Lock(NULL, &displayState.surfaceDesc, DDLOCK_WAIT, NULL);
    for (int restores = 0; result == DDERR_SURFACELOST && restores < kMaxRestores; ++restores) {
        restorePrimary();
        result = primary->Lock(NULL, &displayState.surfaceDesc, DDLOCK_WAIT, NULL);
    }
    return result == DD_OK;
}

void unlockPrimary()
{
    exclusiveState.primary->Unlock(displayState.surfaceDesc.lpSurface);
}

// Exclusive modes are set on the primary display, so its refresh rate counts.
void waitForVerticalBlank()
{
    waitForRetrace(NULL);
}

void setPrimaryPalette(const PALETTEENTRY *table)
{
    // A palette of its own slot, so a failed creation leaves the current one working.
    IDirectDrawPalette *created = NULL;
    if (displayState.directDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, const_cast<LPPALETTEENTRY>(table),
                                               &created, NULL) != DD_OK)
        return;
    const HRESULT attached = exclusiveState.primary->SetPalette(created);
    releasePalette();
    exclusiveState.palette = created;
    exclusiveState.paletteAttached = attached == DD_OK;
}

void setPaletteEntry(int index, const PALETTEENTRY *entry)
{
    if (exclusiveState.palette)
        exclusiveState.palette->SetEntries(0, (DWORD)index, 1, const_cast<LPPALETTEENTRY>(entry));
}

void getPaletteEntry(int index, PALETTEENTRY *entry)
{
    if (exclusiveState.palette)
        exclusiveState.palette->GetEntries(0, (DWORD)index, 1, entry);
}

// A 16-bit mode may be 5-5-5: its green mask tells.
const DWORD kGreenMask555 = 0x03E0;

// The screen itself, read under a lock of our own unless the host holds one (then as far as
// the host has drawn). A surface lost to another program gives no screenshot.
void savePrimaryScreenshot()
{
    IDirectDrawSurface *primary = exclusiveState.primary;
    DDSURFACEDESC desc = displayState.surfaceDesc;
    const bool lockedHere = !displayState.surfaceLocked;
    if (lockedHere) {
        desc = DDSURFACEDESC();
        desc.dwSize = sizeof desc;
        if (primary->Lock(NULL, &desc, DDLOCK_WAIT | DDLOCK_READONLY, NULL) != DD_OK)
            return;
    }
    DDPIXELFORMAT format = {};
    format.dwSize = sizeof format;
    primary->GetPixelFormat(&format);
    Frame frame = {};
    frame.pixels = static_cast<BYTE *>(desc.lpSurface);
    frame.width = (int)displayState.modeWidth;
    frame.height = (int)displayState.modeHeight;
    frame.depth = displayState.modeDepth == 16 && format.dwGBitMask == kGreenMask555 ? 15 : (int)displayState.modeDepth;
    frame.bytesPerPixel = displayState.bytesPerPixel;
    frame.pitch = desc.lPitch;
    PALETTEENTRY entries[kPaletteEntries] = {};
    if (exclusiveState.palette)
        exclusiveState.palette->GetEntries(0, 0, kPaletteEntries, entries);
    ColourTables colours;
    buildColourTables(frame.depth, entries, &colours);
    if (frame.pixels)
        writeScreenshot(frame, colours);
    if (lockedHere)
        primary->Unlock(desc.lpSurface);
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
    savePrimaryScreenshot,
    releaseExclusive,
};
