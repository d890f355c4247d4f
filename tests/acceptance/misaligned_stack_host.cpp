// A 32-bit host that calls Pixwell on a stack aligned to 4 bytes only, as 32-bit Windows allows
// and as code from other compilers hands it over: a picture at a fractional scale, whose rows
// are blended with SSE2, presented from a stack 4, 8 and 12 bytes past a 16-byte boundary (and
// on an aligned one for comparison). Each present must come back and show the frame.
#include "host_check.h"

#include <pixwell.h>

namespace {

// 2.5 times the frame: every other picture row is a blend of two frame rows.
const int kFrameWidth = 200, kFrameHeight = 150;
const int kClientWidth = 500, kClientHeight = 375;
const DWORD kMisalignments[] = {4, 8, 12, 0};
const DWORD kColours[] = {0x00C04020, 0x002080E0, 0x0060F0A0, 0x00FF00FF};
// Wine can put a frame on the X screen a moment after it was drawn.
const int kScreenLooks = 10;
const DWORD kScreenLookPauseMs = 200;

// Calls a procedure of no arguments with the stack pointer `misalignment` bytes below a 16-byte
// boundary at the call instruction, then puts the stack back.
void callOnStackOff(void(WINAPI *procedure)(void), DWORD misalignment)
{
    __asm__ __volatile__("movl %%esp, %%esi\n\t"
                         "andl $-16, %%esp\n\t"
                         "subl %%edi, %%esp\n\t"
                         "call *%%ebx\n\t"
                         "movl %%esi, %%esp\n\t"
                         :
                         : "b"(procedure), "D"(misalignment)
                         : "eax", "ecx", "edx", "esi", "memory", "cc");
}

void fillFrame(DWORD colour)
{
    BYTE *row = (BYTE *)DDGetSurfacePointer();
    for (int y = 0; y < kFrameHeight; ++y, row += DDGetSurfacePitch())
        for (int x = 0; x < kFrameWidth; ++x)
            ((DWORD *)row)[x] = colour;
}

// Whether the middle of the picture shows the colour, looking again for a while.
bool pictureShows(const char *what, POINT middle, DWORD colour)
{
    for (int look = 0; look < kScreenLooks; ++look) {
        const std::vector<BYTE> shot = host::takeScreenshotOf(what, middle.x, middle.y, 1, 1);
        if (shot.size() == 3 && shot[0] == ((colour >> 16) & 0xFF) && shot[1] == ((colour >> 8) & 0xFF) &&
            shot[2] == (colour & 0xFF))
            return true;
        Sleep(kScreenLookPauseMs);
    }
    return false;
}

} // namespace

int main()
{
    SetEnvironmentVariableA("PIXWELL_WINDOWED", "1");
    SetEnvironmentVariableA("PIXWELL_BORDER", "0");
    SetEnvironmentVariableA("PIXWELL_FIT", "1");
    SetEnvironmentVariableA("PIXWELL_SCALE", "1");
    HWND window = host::createHostWindow("Pixwell misaligned stack acceptance");
    if (DDInit(window) != 0 || DDSetGraphicsMode(kFrameWidth, kFrameHeight, 32) != 0) {
        host::check(false, "DDInit and DDSetGraphicsMode");
        return host::summary();
    }
    SetWindowPos(window, NULL, 0, 0, kClientWidth, kClientHeight, SWP_NOZORDER);
    host::pumpMessages();
    const host::ClientArea area = host::clientArea(window);
    host::check(area.width == kClientWidth && area.height == kClientHeight, "the window at 2.5 times the frame",
                "got a client area of %dx%d", area.width, area.height);
    const POINT middle = {area.origin.x + kClientWidth / 2, area.origin.y + kClientHeight / 2 + 1};
    for (size_t i = 0; i < sizeof kMisalignments / sizeof kMisalignments[0]; ++i) {
        if (DDLockSurface() != 0) {
            host::check(false, "DDLockSurface");
            break;
        }
        fillFrame(kColours[i]);
        callOnStackOff(DDUnlockSurface, kMisalignments[i]);
        host::pumpMessages();
        char what[96];
        snprintf(what, sizeof what, "presented on a stack %lu bytes off", (unsigned long)kMisalignments[i]);
        host::check(pictureShows(what, middle, kColours[i]), what, "the picture does not show %06lX",
                    (unsigned long)kColours[i]);
    }
    DDClose();
    DestroyWindow(window);
    return host::summary();
}
