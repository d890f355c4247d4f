/* Pixwell: a display whose surface the host locks, writes directly and unlocks.
 * By default a full-screen exclusive DirectDraw mode and its primary surface. With
 * windowed=1 (a window) or windowed=2 (borderless over the monitor) in Pixwell.ini
 * beside the DLL, or in PIXWELL_WINDOWED, no mode is set: the host draws into a frame
 * of the library's own in the layout the mode would have, which each unlock shows in
 * the host's window, scaled; the exports and their results stay the same.
 * Every export is __stdcall with an undecorated name.
 * Status results: 0 success, 1 failure (after an "Error" message box). */
#ifndef PIXWELL_H
#define PIXWELL_H

#include <windows.h>
#include <ddraw.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Device and primary surface */
int WINAPI DDInit(HWND window);
int WINAPI DDSetGraphicsMode(int width, int height, int depth);
DDPIXELFORMAT *WINAPI DDPixelFormatInfo(void);
int WINAPI DDLockSurface(void);
void WINAPI DDUnlockSurface(void);
void *WINAPI DDGetSurfacePointer(void);
int WINAPI DDGetSurfacePitch(void);
void WINAPI DDWaitRetrace(void);
int WINAPI DDGotFocus(HWND window);
void WINAPI DDClose(void);

/* Pixel transfer: copies go into the locked surface, clipped to the mode's rectangle. */
void WINAPI DDCopyToSurface(int x, int y, const void *source, int width, int height);
void WINAPI DDCopyToSurfaceMMX(int x, int y, const void *source, int width, int height);
void WINAPI PutPixel8(unsigned char *buffer, int width, int height, int x, int y, int colour);
void WINAPI PutPixel8_safe(unsigned char *buffer, int width, int height, int x, int y, int colour);

/* Palette of 8-bit modes: 256 entries of red, green, blue, flags. */
void WINAPI DDSetPalette(const PALETTEENTRY *table);
void WINAPI DDSetColor(int index, const PALETTEENTRY *entry);
void WINAPI DDGetColor(int index, PALETTEENTRY *entry);

#ifdef __cplusplus
}
#endif

#endif
