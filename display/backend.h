// The seam between the exports and the two ways of presenting: exclusive/, the full-screen mode
// DirectDraw owns, and windowed/, a frame of the library's own shown in the host's window. One
// is chosen at DDInit from the settings (backend.cpp); the exports (exports.cpp) make the checks
// every backend would need before they call a slot, so each slot trusts what it is told below.
// Copies, plots, pointer, pitch and focus work on displayState alike for both.
#pragma once

#include "display_state.h"

struct DisplayBackend {
    DWORD cooperativeLevel;
    // Whether DirectDraw is told the host's window. Under Wine, DirectDraw bound to a window
    // takes over its drawing and every GDI blit into it became ten times slower, so the
    // windowed backend, which only draws with GDI, keeps DirectDraw off the window.
    BOOL bindsWindow;
    // With the DirectDraw object held. Sets surfaceHeld, the mode and bytesPerPixel on success.
    int (*setMode)(int width, int height, int depth);
    // With a surface held: fills in what is known beyond the size and DDPF_RGB the export starts from.
    void (*describePixelFormat)(DDPIXELFORMAT *format);
    // With a surface held: fills displayState.surfaceDesc, or answers false for the export to
    // report; the export marks the lock.
    bool (*lock)(void);
    // While locked; the export has already marked the lock gone.
    void (*unlock)(void);
    // With the DirectDraw object held.
    void (*waitRetrace)(void);
    // With a surface held.
    void (*setPalette)(const PALETTEENTRY *table);
    // With the DirectDraw object held; the index as the host gave it.
    void (*setColor)(int index, const PALETTEENTRY *entry);
    void (*getColor)(int index, PALETTEENTRY *entry);
    // With a surface held: the frame last presented, with its colours, to writeScreenshot.
    void (*saveScreenshot)(void);
    // At DDClose and at DDInit over an open display: everything but the DirectDraw object
    // itself, and anything changed on the window. Clears surfaceHeld and the lock.
    void (*release)(void);
};

extern const DisplayBackend exclusiveBackend;
extern const DisplayBackend windowedBackend;

// Reads the settings afresh: the windowed backend, its settings noted, or the exclusive one,
// which a missing file or any value out of place leaves in charge.
const DisplayBackend *backendFromSettings();
