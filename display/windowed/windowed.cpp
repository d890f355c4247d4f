// The windowed backend: no display mode changes hands. The host draws into a frame of the
// library's own, which every unlock (and a palette change) shows scaled in the host's window.
#include "display/backend.h"
#include "display/retrace.h"
#include "window_placement.h"
#include "window_subclass.h"
#include "windowed_state.h"

WindowedState windowedState;

namespace {

const int kPaletteSize = 256;

void present()
{
    WindowedState &state = windowedState;
    if (state.frame.depth == 8 && state.paletteChanged)
        buildColourTables(8, state.palette, &state.colours);
    state.paletteChanged = FALSE;
    presentFrame(&state.presentation, state.frame, state.colours, state.scale);
}

// What a lock hands out, as a lock of a primary surface of that mode fills it in.
void describeFrame(const Frame &frame)
{
    DDSURFACEDESC &desc = displayState.surfaceDesc;
    desc.dwSize = sizeof(DDSURFACEDESC);
    desc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_LPSURFACE | DDSD_PIXELFORMAT;
    desc.dwWidth = (DWORD)frame.width;
    desc.dwHeight = (DWORD)frame.height;
    desc.lPitch = frame.pitch;
    desc.lpSurface = frame.pixels;
    desc.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
    describeFrameFormat(frame, &desc.ddpfPixelFormat);
}

void releaseFrame()
{
    freeFrame(&windowedState.frame);
    destroyPresentation(&windowedState.presentation);
    displayState.surfaceLocked = FALSE;
    displayState.surfaceDesc.lpSurface = NULL;
}

int setWindowedMode(int width, int height, int depth)
{
    HWND window = displayState.window;
    Frame frame = {};
    Presentation presentation = {};
    // Without a window there is nowhere to show the frame; GetDC would hand out the screen's.
    if (!window || !frameAllowed(width, height, depth))
        return showError(kSetModeFailed);
    const int scale = chooseScale(window, width, height, windowedState.requestedScale);
    if (scale == 0 || !allocateFrame(&frame, width, height, depth))
        return showError(kSetModeFailed);
    if (!createPresentation(&presentation, frame, scale, window)) {
        freeFrame(&frame);
        return showError(kSetModeFailed);
    }
    releaseFrame();
    windowedState.frame = frame;
    windowedState.presentation = presentation;
    windowedState.scale = scale;
    buildColourTables(depth, windowedState.palette, &windowedState.colours);
    windowedState.paletteChanged = FALSE;

    placeWindow(window, width * scale, height * scale);
    subclassWindow(window);
    displayState.primaryCreated = TRUE;
    displayState.modeWidth = (DWORD)width;
    displayState.modeHeight = (DWORD)height;
    displayState.modeDepth = (DWORD)depth;
    displayState.bytesPerPixel = frame.bytesPerPixel;
    describeFrame(frame);
    present();
    return 0;
}

void describeWindowedFormat(DDPIXELFORMAT *format)
{
    describeFrameFormat(windowedState.frame, format);
}

// The frame is never lost, so while there is one the lock cannot fail.
int lockFrame()
{
    if (!windowedState.frame.pixels)
        return showError(kLockFailed);
    describeFrame(windowedState.frame);
    displayState.surfaceLocked = TRUE;
    return 0;
}

void unlockFrame()
{
    if (!windowedState.frame.pixels)
        return;
    displayState.surfaceLocked = FALSE;
    present();
}

// Palette changes wait for the retrace, so a host setting entries one by one presents once.
void waitAndShowPalette()
{
    waitForRetrace(displayState.window);
    if (windowedState.paletteChanged)
        present();
}

void setWindowedPalette(const PALETTEENTRY *table)
{
    if (!windowedState.frame.pixels)
        return;
    for (int i = 0; i < kPaletteSize; ++i)
        windowedState.palette[i] = table[i];
    windowedState.havePalette = TRUE;
    windowedState.paletteChanged = TRUE;
    present();
}

void setWindowedColour(int index, const PALETTEENTRY *entry)
{
    if (!windowedState.havePalette || index < 0 || index >= kPaletteSize)
        return;
    windowedState.palette[index] = *entry;
    windowedState.paletteChanged = TRUE;
}

void getWindowedColour(int index, PALETTEENTRY *entry)
{
    if (windowedState.havePalette && index >= 0 && index < kPaletteSize)
        *entry = windowedState.palette[index];
}

// The requested scale and a window procedure that must stay in place outlive the release.
void releaseWindowed()
{
    releaseFrame();
    restoreWindowProcedure();
    restoreWindowPlacement();
    windowedState.havePalette = FALSE;
    windowedState.paletteChanged = FALSE;
}

} // namespace

const DisplayBackend windowedBackend = {
    DDSCL_NORMAL,
    FALSE,
    setWindowedMode,
    describeWindowedFormat,
    lockFrame,
    unlockFrame,
    waitAndShowPalette,
    setWindowedPalette,
    setWindowedColour,
    getWindowedColour,
    releaseWindowed,
};
