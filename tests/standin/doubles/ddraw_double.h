// Scripted DirectDraw: results per call, a primary surface in heap memory with
// guard bytes around it and a pitch wider than the row, and reference counts.
#pragma once

#include <ddraw.h>

#include <vector>

namespace doubles {

struct DirectDrawScript {
    HRESULT create = DD_OK;
    HRESULT cooperativeLevel = DD_OK;
    HRESULT setDisplayMode = DD_OK;
    HRESULT createSurface = DD_OK;
    HRESULT createPalette = DD_OK;
    HRESULT lock = DD_OK;      // answered once lostLocks are used up
    int lostLocks = 0;         // locks that answer DDERR_SURFACELOST first
    LONG pitchPadding = 24;    // bytes past the end of each row
    bool bottomUp = false;     // rows run backwards in memory (negative pitch)
    DDPIXELFORMAT pixelFormat = {};
    // Blanks a second that WaitForVerticalBlank waits for on the fake clock, as on Windows;
    // 0 returns at once, as Wine's does.
    DWORD blankRate = 60;
};

DirectDrawScript &directDrawScript();

// Another program takes the display, as when the user switches away: the desktop's mode
// comes back and the primary surface is lost. Restore then answers DDERR_WRONGMODE until
// the host's mode is set again. With dropPalette the surface also loses its palette.
void takeDisplayAway(bool dropPalette = false);

// Objects that still hold a reference, over every object the double created.
int liveDirectDrawObjects();
int createdDirectDrawObjects();

// The primary surface of the last successful creation.
struct SurfaceMemory {
    BYTE *firstRow;  // what a lock hands out as lpSurface
    LONG pitch;
    DWORD width;     // in bytes
    DWORD height;
};
SurfaceMemory primarySurfaceMemory();
bool primarySurfaceGuardsIntact();
void fillPrimarySurface(BYTE value);

// The palette last attached to the primary surface, or null.
IDirectDrawPalette *attachedPalette();
const PALETTEENTRY *paletteEntries(IDirectDrawPalette *palette);

} // namespace doubles
