// The display library's three ways of presenting as the reliability tests run them: exclusive
// full screen, a window and borderless over the monitor. What the library holds on the
// platform follows from its state alone, so after any step a test can tell a leak, a write
// outside the picture, or a picture the host sees change under it.
#pragma once

#include "display/display_state.h"
#include "display/exclusive/exclusive_state.h"
#include "display/library_state.h"
#include "display/retrace.h"
#include "display/windowed/windowed_state.h"
#include "tests/unit/display_backend_choice.h"
#include "ddraw_double.h"
#include "file_writes_double.h"
#include "gdi_double.h"
#include "memory_double.h"
#include "platform_calls.h"
#include "time_double.h"
#include "window_double.h"

#include <gtest/gtest.h>

#include <string.h>

#include <set>
#include <string>
#include <vector>

namespace reliability {

using ::DisplayBackendChoice;
using ::kBorderless;
using ::kDisplayBackends;
using ::kExclusive;
using ::kWindowed;
using ::presentsInAWindow;

// The texts each backend may show; the windowed one makes no surface of DirectDraw's.
const std::set<std::string> kExclusiveTexts = {
    "Couldn't init DirectDraw", "Couldn't set DirectDraw cooperative level", "Couldn't set display mode",
    "Couldn't create primary surface", "Couldn't lock surface"};
const std::set<std::string> kWindowedTexts = {"Couldn't init DirectDraw", "Couldn't set DirectDraw cooperative level",
                                              "Couldn't set display mode", "Couldn't lock surface"};

inline const std::set<std::string> &documentedTexts(const DisplayBackendChoice &backend)
{
    return presentsInAWindow(backend) ? kWindowedTexts : kExclusiveTexts;
}

// The platform calls that reach the host's window or draw into it.
const std::set<std::string> kWindowOperations = {
    "GetWindowLongA",    "SetWindowLongA",     "GetWindowLongPtrA", "SetWindowLongPtrA", "GetWindowRect",
    "GetClientRect",     "GetWindowPlacement", "SetWindowPlacement", "SetWindowPos",     "GetDC",
    "ReleaseDC",         "BeginPaint",         "BitBlt",            "StretchDIBits",     "PatBlt",
};

// Failing, these leave the library unable to read or put back the window's procedure.
const std::set<std::string> kProcedureOperations = {"GetWindowLongPtrA", "SetWindowLongPtrA"};

// A freshly loaded library on a fresh platform.
inline void loadDisplayLibrary()
{
    resetDisplayLibrary();
    doubles::resetPlatform();
}

// Page blocks, GDI objects and the window's device context: exactly those the windowed
// state names, none for the exclusive backend; a timer or timer period only while the library
// keeps the retrace's time.
inline ::testing::AssertionResult holdsOnlyWhatItNames()
{
    const int timing = doubles::liveTimers() + doubles::heldTimerPeriods();
    if (timing > 1 || (timing && (!displayState.directDraw || retraceState.keeper != kLibraryKeepsTime)))
        return ::testing::AssertionFailure() << "a timer or timer period held while the library keeps no time";
    const Presentation &presentation = windowedState.presentation;
    const Picture &picture = presentation.picture;
    const int blocks = (windowedState.frame.pixels != NULL) + (picture.shown.pixels != NULL) +
                       (picture.resamplerMemory != NULL);
    const int gdiObjects = (picture.memoryDc != NULL) + (picture.bitmap != NULL);
    const int windowDcs = presentation.windowDc != NULL;
    if (doubles::liveVirtualBlocks() != blocks)
        return ::testing::AssertionFailure() << doubles::liveVirtualBlocks() << " page blocks held, " << blocks
                                             << " named";
    if (doubles::liveGdiObjects() != gdiObjects)
        return ::testing::AssertionFailure() << doubles::liveGdiObjects() << " GDI objects held, " << gdiObjects
                                             << " named";
    if (doubles::heldWindowDcs() != windowDcs)
        return ::testing::AssertionFailure() << doubles::heldWindowDcs() << " window DCs held, " << windowDcs
                                             << " named";
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult nothingHeld()
{
    if (doubles::liveVirtualBlocks() || doubles::liveGdiObjects() || doubles::heldWindowDcs() ||
        doubles::liveDirectDrawObjects() || doubles::liveTimers() || doubles::heldTimerPeriods() ||
        doubles::liveWrittenFiles())
        return ::testing::AssertionFailure()
               << "held: " << doubles::liveVirtualBlocks() << " page blocks, " << doubles::liveGdiObjects()
               << " GDI objects, " << doubles::heldWindowDcs() << " window DCs, "
               << doubles::liveDirectDrawObjects() << " DirectDraw objects, " << doubles::liveTimers() << " timers, "
               << doubles::heldTimerPeriods() << " timer periods, " << doubles::liveWrittenFiles() << " open files";
    return ::testing::AssertionSuccess();
}

// Screenshots are whole files or none: each one written ends with the PNG's closing chunk.
inline ::testing::AssertionResult onlyWholeScreenshots()
{
    static const BYTE kClosingChunk[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    for (const auto &file : doubles::writtenFiles()) {
        const std::vector<BYTE> &bytes = file.second;
        if (bytes.size() < sizeof kClosingChunk ||
            !std::equal(kClosingChunk, kClosingChunk + sizeof kClosingChunk, bytes.end() - sizeof kClosingChunk))
            return ::testing::AssertionFailure() << file.first << " is cut short at " << bytes.size() << " bytes";
    }
    return ::testing::AssertionSuccess();
}

// Past each row of the frame up to its pitch: zero from the allocation on, for nothing writes there.
inline bool framePaddingUntouched()
{
    const Frame &frame = windowedState.frame;
    if (!frame.pixels)
        return true;
    const LONG rowBytes = frame.width * frame.bytesPerPixel;
    for (int row = 0; row < frame.height; ++row)
        for (LONG i = rowBytes; i < frame.pitch; ++i)
            if (frame.pixels[(size_t)row * frame.pitch + i] != 0)
                return false;
    return true;
}

inline ::testing::AssertionResult nothingWrittenOutsideThePicture()
{
    if (!doubles::primarySurfaceGuardsIntact())
        return ::testing::AssertionFailure() << "a write landed outside the primary surface";
    if (!doubles::virtualBlockGuardsIntact())
        return ::testing::AssertionFailure() << "a write landed outside a page block";
    if (!framePaddingUntouched())
        return ::testing::AssertionFailure() << "a write landed in the frame's row padding";
    return ::testing::AssertionSuccess();
}

// The picture the host draws into as it stands, row by row, wherever the backend keeps it.
inline std::vector<BYTE> hostPicture()
{
    std::vector<BYTE> bytes;
    const Frame &frame = windowedState.frame;
    const doubles::SurfaceMemory surface = doubles::primarySurfaceMemory();
    const BYTE *first = frame.pixels ? frame.pixels : surface.firstRow;
    const ptrdiff_t pitch = frame.pixels ? frame.pitch : surface.pitch;
    const size_t rowBytes = frame.pixels ? (size_t)(frame.width * frame.bytesPerPixel) : surface.width;
    const size_t rows = frame.pixels ? (size_t)frame.height : surface.height;
    for (size_t row = 0; first && row < rows; ++row)
        bytes.insert(bytes.end(), first + (ptrdiff_t)row * pitch, first + (ptrdiff_t)row * pitch + rowBytes);
    return bytes;
}

// What the host sees of the display through the exports: the mode, the pointer and pitch a lock
// handed out, whether it holds the lock, and the picture it drew.
struct HostView {
    DWORD width, height, depth;
    void *pointer;
    LONG pitch;
    BOOL locked;
    std::vector<BYTE> picture;

    static HostView now()
    {
        const DisplayState &s = displayState;
        return HostView{s.modeWidth,          s.modeHeight,        s.modeDepth, s.surfaceDesc.lpSurface,
                        s.surfaceDesc.lPitch, s.surfaceLocked,     hostPicture()};
    }
    bool operator==(const HostView &o) const
    {
        return width == o.width && height == o.height && depth == o.depth && pointer == o.pointer &&
               pitch == o.pitch && locked == o.locked && picture == o.picture;
    }
};

} // namespace reliability
