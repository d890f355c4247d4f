// Keypoll against the platform's real DirectInput, fed with synthetic X input by the rig:
// - held keys reach DI_KeyDown after DI_GetKeyboard, and only the low 8 bits of a code count;
// - DI_GetKey reports a held key once, alternates between two held keys, and forgets the
//   last key once all are up, so the same key pressed again is reported again;
// - a held mouse button shows in DI_GetMouseButtons and leaves it on release;
// - a key tapped, or the button clicked, between two reads 300 ms apart is down in exactly one
//   read, and DI_GetKey reports the key once;
// - with no joystick, DI_GetJoystick hands out one unchanging, all-zero record;
// - after DI_Release, DI_Init brings the devices back for the same window;
// - the free mouse moved 300 times a pixel each way, a few milliseconds apart, then clicked,
//   all between two reads: the click is down in exactly one read and the moves sum to 300,300.
#include "host_check.h"

#include <keypoll.h>

#include <string>

namespace {

// Synthetic input travels from the X server through Wine's input path before DirectInput
// sees it; a few seconds covers a loaded machine without hiding a key that never arrives.
const DWORD kArrivalTimeoutMs = 3000;
const DWORD kPollStepMs = 10;

const int kKeyUp = 0;
const int kKeyDown = 128;
const int kNoKey = -1;

// A host reading a few times a second; xdotool holds the tapped key 30 ms.
const DWORD kReadIntervalMs = 300;
const int kReadsAfterTap = 5;
// DI_GetKey alternates between held keys for ever; a read never needs more calls than this.
const int kKeyReportsPerRead = 4;

HWND hostWindow;

// Foreground devices are acquired only while their window is in front (Wine refuses
// Acquire otherwise and takes them back when the window loses the foreground).
void comeForward()
{
    SetForegroundWindow(hostWindow);
    SetFocus(hostWindow);
    host::pumpMessages();
    DI_Synchronize();
    host::check(GetForegroundWindow() == hostWindow, "host window in the foreground");
}

bool ask(const char *request)
{
    bool done = host::rigRequest(request);
    host::check(done, request, "the rig did not answer");
    return done;
}

// Reads until read() answers expected; on timeout the last answer goes into the failure.
template <class Read>
bool waitFor(const char *what, int expected, Read read)
{
    DWORD start = GetTickCount();
    int got = read();
    while (got != expected && GetTickCount() - start < kArrivalTimeoutMs) {
        host::pumpMessages();
        Sleep(kPollStepMs);
        got = read();
    }
    if (got == expected) {
        printf("%s after %lu ms\n", what, (unsigned long)(GetTickCount() - start));
        return true;
    }
    host::check(false, what, "expected %d within %lu ms, got %d", expected, (unsigned long)kArrivalTimeoutMs, got);
    return false;
}

bool waitForKey(const char *what, int key, int expected)
{
    return waitFor(what, expected, [key] {
        DI_GetKeyboard();
        return DI_KeyDown(key);
    });
}

// One frame per call: a fresh keyboard read, then the key reader.
template <size_t Count>
void expectKeyReports(const char *phase, const int (&expected)[Count])
{
    for (size_t call = 0; call < Count; ++call) {
        DI_GetKeyboard();
        int got = DI_GetKey();
        char what[96];
        snprintf(what, sizeof what, "DI_GetKey, %s, call %u", phase, (unsigned)call + 1);
        host::checkEqual(expected[call], got, what);
    }
}

void testKeysAndKeyReader()
{
    comeForward();
    if (!ask("xdotool keydown b") || !waitForKey("b seen down", KEYPOLL_KEY_B, kKeyDown))
        return;
    host::checkEqual(kKeyDown, DI_KeyDown(0x100 | KEYPOLL_KEY_B), "DI_KeyDown(0x130) while b is held");
    host::checkEqual(kKeyUp, DI_KeyDown(KEYPOLL_KEY_N), "DI_KeyDown of n while only b is held");
    const int onlyB[] = {KEYPOLL_KEY_B, kNoKey, kNoKey};
    expectKeyReports("b held", onlyB);

    if (!ask("xdotool keydown n") || !waitForKey("n seen down", KEYPOLL_KEY_N, kKeyDown))
        return;
    // b was the last key reported, so n comes first.
    const int bothHeld[] = {KEYPOLL_KEY_N, KEYPOLL_KEY_B, KEYPOLL_KEY_N, KEYPOLL_KEY_B};
    expectKeyReports("b and n held", bothHeld);

    if (!ask("xdotool keyup b n") || !waitForKey("b seen up", KEYPOLL_KEY_B, kKeyUp) ||
        !waitForKey("n seen up", KEYPOLL_KEY_N, kKeyUp))
        return;
    const int noneHeld[] = {kNoKey};
    expectKeyReports("all keys up", noneHeld);

    // b was the last key reported before the release: only the cleared memory lets it through.
    if (!ask("xdotool keydown b") || !waitForKey("b seen down again", KEYPOLL_KEY_B, kKeyDown))
        return;
    const int bAgain[] = {KEYPOLL_KEY_B, kNoKey};
    expectKeyReports("b pressed again", bAgain);
    if (ask("xdotool keyup b"))
        waitForKey("b seen up again", KEYPOLL_KEY_B, kKeyUp);
}

void testMouseButton()
{
    comeForward();
    // The press must land on the host window, or it would go to another window and not to us.
    if (!ask("xdotool mousemove 320 240") || !ask("xdotool mousedown 1"))
        return;
    if (!waitFor("left button seen down", 1, DI_GetMouseButtons))
        return;
    if (ask("xdotool mouseup 1"))
        waitFor("left button seen up", 0, DI_GetMouseButtons);
}

// Reads on a 300 ms grid from one just before the tap: how many of those after it saw it down.
template <class Read>
int readsSeeingTap(const char *tap, Read read)
{
    read();
    const DWORD first = GetTickCount();
    if (!ask(tap))
        return -1;
    int down = 0;
    for (int i = 1; i <= kReadsAfterTap; ++i) {
        const DWORD due = first + i * kReadIntervalMs, now = GetTickCount();
        if ((LONG)(due - now) > 0)
            Sleep(due - now);
        down += read() ? 1 : 0;
    }
    return down;
}

int tapReports;

bool readKeyboardForTap()
{
    DI_GetKeyboard();
    for (int call = 0; call < kKeyReportsPerRead; ++call)
        tapReports += DI_GetKey() == KEYPOLL_KEY_C ? 1 : 0;
    return DI_KeyDown(KEYPOLL_KEY_C) == kKeyDown;
}

void testTapsBetweenReads()
{
    comeForward();
    tapReports = 0;
    host::checkEqual(1, readsSeeingTap("xdotool keydown c sleep 0.03 keyup c", readKeyboardForTap),
                     "c tapped between reads: reads that see it down");
    host::checkEqual(1, tapReports, "c tapped between reads: DI_GetKey reports");
    if (!ask("xdotool mousemove 320 240"))
        return;
    host::checkEqual(1, readsSeeingTap("xdotool click 1", [] { return (DI_GetMouseButtons() & 1) != 0; }),
                     "left button clicked between reads: reads that see it down");
}

void testAbsentJoystick()
{
    KeypollJoystickState *record = DI_GetJoystick();
    for (int call = 2; call <= 3; ++call) {
        char what[64];
        snprintf(what, sizeof what, "DI_GetJoystick address, call %d", call);
        host::check(DI_GetJoystick() == record, what, "expected %p, got another address", (void *)record);
    }
    const KeypollJoystickState zero = {};
    host::check(memcmp(record, &zero, sizeof zero) == 0, "joystick record all zero without a joystick");
}

void testInitAgainAfterRelease()
{
    host::checkEqual(0, DI_Init(hostWindow), "DI_Init while initialised");
    DI_Release();
    host::checkEqual(0, DI_GetMouseButtons(), "DI_GetMouseButtons after DI_Release");
    host::checkEqual(0, DI_Init(hostWindow), "DI_Init after DI_Release");
    comeForward();
    if (!ask("xdotool keydown m") || !waitForKey("m seen down after DI_Init again", KEYPOLL_KEY_M, kKeyDown))
        return;
    if (ask("xdotool keyup m"))
        waitForKey("m seen up after DI_Init again", KEYPOLL_KEY_M, kKeyUp);
}

// A fast mouse fills the event buffer with movement between two reads, and its newest events,
// the click, are the ones an overflow drops. Moves of one pixel stay below the X server's
// acceleration threshold and 4 ms apart Wine delivers each, so the sum is known exactly.
const int kFloodMoves = 300;
const POINT kFloodStart = {100, 100};

bool pointerRestsAt(POINT at)
{
    POINT cursor = {0, 0};
    return GetCursorPos(&cursor) && cursor.x == at.x && cursor.y == at.y;
}

void testClickAfterAFloodOfMoves()
{
    DI_Release();
    SetEnvironmentVariableA("KEYPOLL_MOUSE_EXCLUSIVE", "0");
    host::checkEqual(0, DI_Init(hostWindow), "DI_Init with the free mouse");
    comeForward();
    char request[64];
    snprintf(request, sizeof request, "xdotool mousemove %ld %ld", (long)kFloodStart.x, (long)kFloodStart.y);
    if (!ask(request) || !waitFor("pointer at the flood's start", 1, [] { return pointerRestsAt(kFloodStart); }))
        return;
    std::string flood = "xdotool";
    for (int i = 0; i < kFloodMoves; ++i)
        flood += " mousemove_relative 1 1 sleep 0.004";
    flood += " click 1";

    // The way to the start is read away first; the read before the flood then adds nothing.
    for (int i = 0; i < 3; ++i) {
        host::pumpMessages();
        Sleep(kPollStepMs);
        DI_GetMouse();
    }
    POINT sum = {0, 0};
    host::checkEqual(1, readsSeeingTap(flood.c_str(), [&sum] {
                         const KeypollMouseState *state = DI_GetMouse();
                         sum.x += state->lX;
                         sum.y += state->lY;
                         return (state->rgbButtons[0] & 0x80) != 0;
                     }),
                     "a click after 300 moves between two reads: reads that see it down");
    host::check(sum.x == kFloodMoves && sum.y == kFloodMoves, "300 moves of 1,1 between two reads: their sum",
                "expected %d,%d, got %ld,%ld", kFloodMoves, kFloodMoves, (long)sum.x, (long)sum.y);
}

// A check that failed half-way must not leave keys or the button held for the next host.
void letGoOfEverything()
{
    host::rigRequest("xdotool keyup b n m c");
    host::rigRequest("xdotool mouseup 1");
}

} // namespace

int main()
{
    hostWindow = host::createHostWindow("Keypoll acceptance");
    int init = DI_Init(hostWindow);
    host::checkEqual(0, init, "DI_Init");
    if (init != 0)
        return host::summary();
    testKeysAndKeyReader();
    testMouseButton();
    testTapsBetweenReads();
    testAbsentJoystick();
    testInitAgainAfterRelease();
    testClickAfterAFloodOfMoves();
    letGoOfEverything();
    DI_Release();
    DestroyWindow(hostWindow);
    return host::summary();
}
