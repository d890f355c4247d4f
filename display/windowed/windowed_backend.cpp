// The windowed backend: no display mode changes hands. The host draws into a frame of the
// library's own (frame.cpp), which every unlock and palette change shows in the host's window,
// scaled to its client area, or borderless over the whole monitor (window_picture.cpp; drawn by
// presentation.cpp, converted by convert.cpp, resampled by resample.cpp, placed by
// picture_layout.cpp). The window is shaped and placed by window_shape.cpp and
// window_placement.cpp and lent a procedure of the library's by window_subclass.cpp, which also
// keeps the cursor on the picture through cursor_lock.cpp; remembered_window.cpp keeps the
// window where the player left it; the settings, read by windowed_settings.cpp, and all else
// are in windowed_state.h.
#include "display/backend.h"
#include "display/error_box.h"
#include "cursor_lock.h"
#include "display/retrace.h"
#include "display/screenshot.h"
#include "picture_record.h"
#include "remembered_window.h"
#include "window_picture.h"
#include "window_placement.h"
#include "window_shape.h"
#include "window_subclass.h"
#include "windowed_state.h"

WindowedState windowedState;

namespace {

const int kPaletteSize = 256;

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
    closePresentation(&windowedState.presentation);
    displayState.surfaceHeld = FALSE;
    displayState.surfaceLocked = FALSE;
    displayState.surfaceDesc.lpSurface = NULL;
}

// The client area the window is about to get: the window's, or the whole monitor.
void intendedClientArea(HWND window, int windowWidth, int windowHeight, int *width, int *height)
{
    if (windowedState.borderless) {
        const RECT monitor = monitorRectOf(window);
        *width = monitor.right - monitor.left;
        *height = monitor.bottom - monitor.top;
    } else {
        *width = windowWidth;
        *height = windowHeight;
    }
}

int setWindowedMode(int width, int height, int depth)
{
    HWND window = displayState.window;
    // Without a window there is nowhere to show the frame; GetDC would hand out the screen's.
    if (!window || windowedState.windowGone || !frameAllowed(width, height, depth))
        return showError(kSetModeFailed);
    const bool firstShaping = !windowedState.host.window;
    if (firstShaping) {
        windowedState.borderless = windowedState.settings.startBorderless;
        windowedState.borderlessFit = windowedState.settings.fit;
    }
    int scale = chooseScale(window, width, height, windowedState.settings.scale, windowStyleFor(window),
                            windowExStyleFor(window));
    int windowWidth = width * scale, windowHeight = height * scale;
    if (firstShaping)
        takeRememberedSize(width, height, &windowWidth, &windowHeight, &scale);
    Frame frame = {};
    Presentation presentation = {};
    if (scale == 0 || !allocateFrame(&frame, width, height, depth))
        return showError(kSetModeFailed);
    int clientWidth, clientHeight;
    intendedClientArea(window, windowWidth, windowHeight, &clientWidth, &clientHeight);
    if (!openPresentation(&presentation, window) ||
        !arrangePicture(&presentation, frame, layoutFor(frame, clientWidth, clientHeight))) {
        closePresentation(&presentation);
        freeFrame(&frame);
        return showError(kSetModeFailed);
    }
    releaseFrame();
    windowedState.frame = frame;
    windowedState.presentation = presentation;
    windowedState.scale = scale;
    buildColourTables(depth, windowedState.palette, &windowedState.colours);
    windowedState.paletteChanged = FALSE;

    // Ours first, so that the window's size changes on its way reach the picture.
    subclassWindow(window);
    shapeWindow(window, windowWidth, windowHeight);
    displayState.surfaceHeld = TRUE;
    displayState.modeWidth = (DWORD)width;
    displayState.modeHeight = (DWORD)height;
    displayState.modeDepth = (DWORD)depth;
    displayState.bytesPerPixel = frame.bytesPerPixel;
    describeFrame(frame);
    fitPictureToWindow();
    showFrame();
    publishPicture(window, width, height, windowedState.presentation.picture.layout);
    return 0;
}

void describeWindowedFormat(DDPIXELFORMAT *format)
{
    describeFrameFormat(windowedState.frame, format);
}

// The frame is never lost, so the lock cannot fail.
bool lockFrame()
{
    describeFrame(windowedState.frame);
    return true;
}

void unlockFrame()
{
    showFrame();
}

// Palette changes wait for the retrace, so a host setting entries one by one presents once.
void waitAndShowPalette()
{
    waitForRetrace(displayState.window);
    if (windowedState.paletteChanged)
        showFrame();
}

void setWindowedPalette(const PALETTEENTRY *table)
{
    for (int i = 0; i < kPaletteSize; ++i)
        windowedState.palette[i] = table[i];
    windowedState.havePalette = TRUE;
    windowedState.paletteChanged = TRUE;
    showFrame();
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

// The copy the window is painted from: the frame the user sees, even while the host is
// halfway through the next one.
void saveShownFrame()
{
    const Picture &picture = windowedState.presentation.picture;
    if (picture.shown.pixels)
        writeScreenshot(picture.shown, picture.shownColours);
}

// The settings and a window procedure that must stay in place outlive the release.
void releaseWindowed()
{
    rememberWindow(displayState.window);
    releaseCursor();
    if (!windowedState.windowGone)
        withdrawPicture(displayState.window);
    releaseFrame();
    restoreWindowProcedure();
    restoreHostWindow();
    windowedState.havePalette = FALSE;
    windowedState.paletteChanged = FALSE;
    windowedState.borderless = FALSE;
    windowedState.borderlessFit = FALSE;
    windowedState.beforeBorderless = WindowedPlacement();
    windowedState.altEnter = AltEnterKeystroke();
    windowedState.windowGone = FALSE;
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
    saveShownFrame,
    releaseWindowed,
};
