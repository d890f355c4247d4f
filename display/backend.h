// The seam between the exports and the two ways of presenting: the exclusive full-screen
// mode DirectDraw owns, and a frame of the library's own shown in the host's window. One is
// chosen at DDInit; the exports that differ ask it, the rest (copies, plots, pointer, pitch,
// focus) work on displayState alike for both.
#pragma once

#include "display_state.h"

struct DisplayBackend {
    DWORD cooperativeLevel;
    // Whether DirectDraw is told the host's window. Under Wine, DirectDraw bound to a window
    // takes over its drawing and every GDI blit into it became ten times slower, so the
    // windowed backend, which only draws with GDI, keeps DirectDraw off the window.
    BOOL bindsWindow;
    int (*setMode)(int width, int height, int depth);
    // Fills in what is known beyond the size and DDPF_RGB the export starts from.
    void (*describePixelFormat)(DDPIXELFORMAT *format);
    int (*lock)(void);
    void (*unlock)(void);
    void (*waitRetrace)(void);
    void (*setPalette)(const PALETTEENTRY *table);
    void (*setColor)(int index, const PALETTEENTRY *entry);
    void (*getColor)(int index, PALETTEENTRY *entry);
    // Everything but the DirectDraw object itself, and anything changed on the window.
    void (*release)(void);
};

extern const DisplayBackend exclusiveBackend;
extern const DisplayBackend windowedBackend;

// The backend DDInit chose; the exclusive one before any DDInit.
const DisplayBackend &activeBackend();

// Failure texts shared by both backends; each shows a box captioned "Error" and answers 1.
extern const char kSetModeFailed[];
extern const char kLockFailed[];
int showError(const char *text);
