// The user switches to another program and back, as with Alt-Tab: a second copy of this
// program takes the foreground with a window of its own and later hands it back. Five
// round trips at 640x480x8 with a palette and one at 32 bits, without the host setting
// its mode or palette again. Each trip: the focus test answers 0 away and 1 back; a key
// held before leaving and released in the background reads up after DI_Synchronize; back
// in front the lock works with no error box and the frame drawn then is on the screen.
//
//   focus_acceptance                          the round trips above
//   focus_acceptance --switch-away-from CMD   the same user around another host (the demo)
#include "other_host.h"

#include <keypoll.h>
#include <pixwell.h>

#include <stdlib.h>

using host::pumpFor;
using host::settle;
using host::startProcess;
using host::waitForEvent;

namespace {

const int kWidth = 640, kHeight = 480;
const int kPaletteTrips = 5;
const char kTakeForegroundFlag[] = "--take-foreground";
const char kSwitchAwayFromFlag[] = "--switch-away-from";
const DWORD kHostRunsMs = 200, kAwayMs = 1000;
const char kTakenEvent[] = "PixwellFocusTaken";
const char kGiveBackEvent[] = "PixwellFocusGiveBack";
const int kScreenLooks = 10;
const DWORD kScreenLookPauseMs = 200;
const BYTE kKeyDown = 0x80;
// Wine keeps a few handles for every display mode change it makes (6 measured by the
// stress host); each trip makes two, one away and one back.
const int kPlatformHandlesPerTrip = 2 * 6;
const int kHandleSlack = 16;

// Counts the "Error" boxes shown while it runs, pressing OK on each as a user would.
struct ErrorBoxCounter {
    volatile LONG boxes;
    volatile LONG stop;
};

DWORD WINAPI dismissErrorBoxes(LPVOID parameter)
{
    ErrorBoxCounter *counter = (ErrorBoxCounter *)parameter;
    while (!counter->stop) {
        HWND box = FindWindowA("#32770", "Error");
        if (box) {
            InterlockedIncrement(&counter->boxes);
            PostMessageA(box, WM_COMMAND, IDOK, 0);
            while (IsWindow(box))
                Sleep(10);
        }
        Sleep(10);
    }
    return 0;
}

// The other program's window, put in front of the host as the user's Alt-Tab would.
HWND takeForegroundFromHost()
{
    HWND window = CreateWindowExA(0, "STATIC", "Another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300,
                                  200, NULL, NULL, GetModuleHandleA(NULL), NULL);
    SetForegroundWindow(window);
    host::pumpMessages();
    return window;
}

void giveForegroundBack(HWND hostWindow, HWND window)
{
    SetForegroundWindow(hostWindow);
    // Wine leaves a host that lost its full-screen mode minimized, where Windows restores it;
    // the user restores it as a click on its taskbar button does.
    PostMessageA(hostWindow, WM_SYSCOMMAND, SC_RESTORE, 0);
    settle([hostWindow] {
        GUITHREADINFO input = {};
        input.cbSize = sizeof input;
        return GetGUIThreadInfo(GetWindowThreadProcessId(hostWindow, NULL), &input) && input.hwndFocus == hostWindow;
    });
    DestroyWindow(window);
}

// The other program of the round trips: takes the foreground, waits to be told, gives it back.
int takeForeground(HWND hostWindow)
{
    HANDLE taken = OpenEventA(EVENT_MODIFY_STATE, FALSE, kTakenEvent);
    HANDLE giveBack = OpenEventA(SYNCHRONIZE, FALSE, kGiveBackEvent);
    if (!taken || !giveBack)
        return 1;
    HWND window = takeForegroundFromHost();
    SetEvent(taken);
    waitForEvent(giveBack);
    giveForegroundBack(hostWindow, window);
    return 0;
}

HANDLE startOtherProgram(HWND hostWindow)
{
    char self[MAX_PATH], command[MAX_PATH + 64];
    GetModuleFileNameA(NULL, self, sizeof self);
    snprintf(command, sizeof command, "\"%s\" %s %llu", self, kTakeForegroundFlag,
             (unsigned long long)(ULONG_PTR)hostWindow);
    return startProcess(command, NULL);
}

// Plays the user around another host (the demo): once that host is in front, switches to
// a window of its own for a while and back. The host must still be running when it comes
// back, then finish by itself and succeed.
int switchAwayFrom(const char *command)
{
    host::OtherHost other;
    if (host::startOtherHost(command, &other)) {
        HWND hostWindow = GetForegroundWindow();
        DWORD owner = 0;
        GetWindowThreadProcessId(hostWindow, &owner);
        host::check(owner == GetProcessId(other.process), "host in front");
        Sleep(kHostRunsMs);
        HWND window = takeForegroundFromHost();
        host::check(GetForegroundWindow() == window, "another program in front");
        Sleep(kAwayMs);
        host::check(host::running(other.process), "host still running while away");
        giveForegroundBack(hostWindow, window);
    }
    host::finishOtherHost(&other);
    return host::summary();
}

bool keyDown()
{
    DI_GetKeyboard();
    return DI_KeyDown(KEYPOLL_KEY_B) == kKeyDown;
}

// A frame of one colour, drawn once the host is back in front.
void fillFrame(int bytesPerPixel, DWORD colour)
{
    BYTE *row = (BYTE *)DDGetSurfacePointer();
    for (int y = 0; y < kHeight; ++y, row += DDGetSurfacePitch())
        for (int x = 0; x < kWidth; ++x)
            memcpy(row + x * bytesPerPixel, &colour, bytesPerPixel);
}

struct Trip {
    const char *name;
    int depth;
    DWORD colour;     // palette index at 8 bits, 0x00RRGGBB at 32
    BYTE red, green, blue;  // what the screen shows
};

void roundTrip(HWND window, const Trip &trip, ErrorBoxCounter *counter)
{
    HANDLE taken = CreateEventA(NULL, TRUE, FALSE, kTakenEvent);
    HANDLE giveBack = CreateEventA(NULL, TRUE, FALSE, kGiveBackEvent);

    host::check(host::rigRequest("xdotool keydown b") && settle(keyDown), trip.name, "b was not seen held");
    HANDLE other = startOtherProgram(window);
    host::check(other && waitForEvent(taken), trip.name, "the other program did not take the foreground");
    host::check(settle([window] { return DDGotFocus(window) == 0; }), trip.name, "DDGotFocus stayed 1 while away");
    host::check(host::rigRequest("xdotool keyup b"), trip.name, "the rig did not release b");

    SetEvent(giveBack);
    host::check(other && settle([other] { return WaitForSingleObject(other, 0) == WAIT_OBJECT_0; }), trip.name,
                "the other program did not give the foreground back");
    host::check(settle([window] { return DDGotFocus(window) == 1; }), trip.name, "DDGotFocus did not come back to 1");

    DI_Synchronize();
    host::check(!keyDown(), trip.name, "b still reads held after DI_Synchronize and DI_GetKeyboard");

    const LONG boxesBefore = counter->boxes;
    const int locked = DDLockSurface();
    host::checkEqual(0, locked, trip.name);
    if (locked == 0) {
        fillFrame((trip.depth + 1) / 8, trip.colour);
        DDUnlockSurface();
    }
    host::checkEqual(0, counter->boxes - boxesBefore, "error boxes shown by the lock");
    DDWaitRetrace();
    // Wine can put a frame on the X screen a moment after the unlock: look again for a while.
    BYTE seen[3] = {};
    bool shown = false;
    for (int look = 0; look < kScreenLooks && !shown; ++look) {
        if (look > 0)
            pumpFor(kScreenLookPauseMs);
        std::vector<BYTE> shot = host::takeScreenshot(trip.name);
        if (shot.empty())
            break;
        memcpy(seen, &shot[((size_t)(kHeight / 2) * kWidth + kWidth / 2) * 3], sizeof seen);
        shown = seen[0] == trip.red && seen[1] == trip.green && seen[2] == trip.blue;
    }
    host::check(shown, trip.name, "the screen shows %02x%02x%02x, expected %02x%02x%02x", seen[0], seen[1], seen[2],
                trip.red, trip.green, trip.blue);
    if (other)
        CloseHandle(other);
    CloseHandle(taken);
    CloseHandle(giveBack);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 && !strcmp(argv[1], kTakeForegroundFlag))
        return takeForeground((HWND)(ULONG_PTR)strtoull(argv[2], NULL, 10));
    if (argc > 2 && !strcmp(argv[1], kSwitchAwayFromFlag))
        return switchAwayFrom(strstr(GetCommandLineA(), kSwitchAwayFromFlag) + sizeof kSwitchAwayFromFlag);

    ErrorBoxCounter counter = {0, 0};
    HANDLE watcher = CreateThread(NULL, 0, dismissErrorBoxes, &counter, 0, NULL);
    HWND window = host::createHostWindow("Focus round trips");
    host::checkEqual(0, DDInit(window), "DDInit");
    host::checkEqual(0, DI_Init(window), "DI_Init");

    host::checkEqual(0, DDSetGraphicsMode(kWidth, kHeight, 8), "DDSetGraphicsMode 8");
    PALETTEENTRY palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = PALETTEENTRY{(BYTE)i, (BYTE)(255 - i), (BYTE)(i * 7), 0};
    DDSetPalette(palette);

    char name[32];
    DWORD handlesAfterFirstTrip = 0;
    for (int trip = 1; trip <= kPaletteTrips; ++trip) {
        const BYTE index = (BYTE)(40 * trip);
        snprintf(name, sizeof name, "8-bit trip %d", trip);
        roundTrip(window, Trip{name, 8, index, palette[index].peRed, palette[index].peGreen, palette[index].peBlue},
                  &counter);
        if (trip == 1)
            handlesAfterFirstTrip = host::handleCount();
    }
    const DWORD handlesAfterLastTrip = host::handleCount();
    printf("handles after the first trip %lu, after the last %lu\n", (unsigned long)handlesAfterFirstTrip,
           (unsigned long)handlesAfterLastTrip);
    host::check(handlesAfterLastTrip <= handlesAfterFirstTrip + (kPaletteTrips - 1) * kPlatformHandlesPerTrip +
                                            kHandleSlack,
                "handles across the trips", "%lu -> %lu", (unsigned long)handlesAfterFirstTrip,
                (unsigned long)handlesAfterLastTrip);

    host::checkEqual(0, DDSetGraphicsMode(kWidth, kHeight, 32), "DDSetGraphicsMode 32");
    roundTrip(window, Trip{"32-bit trip", 32, 0x00C08040, 0xC0, 0x80, 0x40}, &counter);

    DI_Release();
    DDClose();
    counter.stop = 1;
    WaitForSingleObject(watcher, 5000);
    CloseHandle(watcher);
    host::checkEqual(0, counter.boxes, "error boxes shown in all");
    DestroyWindow(window);
    return host::summary();
}
