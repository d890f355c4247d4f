// The mouse over a picture Pixwell shows in a window, under Wine, with xdotool moving the
// desktop's pointer:
// - windowed=1 at x2, borderless with bars, borderless at fit=1: WM_MOUSEMOVE and WM_LBUTTONDOWN
//   reach the host's procedure at the frame pixel under the pointer; a point on a bar clamps to
//   the frame's nearest edge; the picture record on the window says where the picture is;
// - mousemap=0: the client area's own points;
// - a right click: WM_RBUTTONUP in frame pixels, and the WM_CONTEXTMENU DefWindowProc makes of
//   it at the screen point of the click, mapped or not;
// - Keypoll's free mouse at x2 and x3: the pointer moved by a known distance sums in DI_GetMouse
//   to that distance in frame pixels, within one;
// - the free mouse while the window moves under the still pointer and Alt+Enter lays the picture
//   out again and back: the movement always sums to the frame pixel now under the pointer less
//   the one it started on;
// - lockcursor=1 in a window at x2: a click confines the cursor to the picture, the pointer sent
//   past each edge stays inside it, also after Alt+Enter to borderless, bars excluded; Right Ctrl with
//   Right Alt (sent by key code, so that no left key comes along) frees it; so does another
//   window of the host's own process taking the foreground, which Wine does not do by itself;
//   only a new click takes it again, and DDClose frees it.
#include "host_check.h"

#include "platform/pixwell_picture.h"

#include <keypoll.h>
#include <pixwell.h>

namespace {

// Synthetic input passes the X server and Wine's input path before the window sees it.
const DWORD kArrivalTimeoutMs = 3000;
const DWORD kPollStepMs = 10;
const char kAltEnter[] = "xdotool keydown Alt_L keydown Return keyup Return keyup Alt_L";
// Reads of the free mouse after the window changed under the still pointer.
const int kReadsAfterChange = 5;

HWND hostWindow;

// What the host's own procedure received last.
struct Seen {
    int moves, clicks, rightReleases, contextMenus;
    LPARAM move, click, rightRelease, contextMenu;
} seen;

LRESULT WINAPI hostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSEMOVE) {
        ++seen.moves;
        seen.move = lParam;
    } else if (message == WM_LBUTTONDOWN) {
        ++seen.clicks;
        seen.click = lParam;
    } else if (message == WM_RBUTTONUP) {
        ++seen.rightReleases;
        seen.rightRelease = lParam;
    } else if (message == WM_CONTEXTMENU) {
        ++seen.contextMenus;
        seen.contextMenu = lParam;
        return 0;  // a host showing its menu here would not pass it on either
    } else if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_KEYMENU) {
        // Right Alt released on its own reads as Alt pressed alone; the menu's modal loop would
        // stall the test.
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND createWindow()
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = hostProcedure;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.lpszClassName = "MouseHost";
    windowClass.hCursor = LoadCursor(NULL, IDC_ARROW);
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(WS_EX_TOPMOST, "MouseHost", "Pixwell mouse acceptance", WS_POPUP | WS_VISIBLE, 0,
                                  0, 640, 480, NULL, NULL, windowClass.hInstance, NULL);
    SetForegroundWindow(window);
    SetFocus(window);
    host::pumpMessages();
    return window;
}

struct Settings {
    const char *windowed, *scale, *fit, *mouseMap;
};

bool openDisplay(const Settings &settings, int width, int height)
{
    SetEnvironmentVariableA("PIXWELL_WINDOWED", settings.windowed);
    SetEnvironmentVariableA("PIXWELL_SCALE", settings.scale);
    SetEnvironmentVariableA("PIXWELL_FIT", settings.fit);
    SetEnvironmentVariableA("PIXWELL_MOUSEMAP", settings.mouseMap);
    const bool open = DDInit(hostWindow) == 0 && DDSetGraphicsMode(width, height, 8) == 0;
    host::check(open, "DDInit and DDSetGraphicsMode");
    SetForegroundWindow(hostWindow);
    host::pumpMessages();
    return open;
}

bool ask(const char *request)
{
    bool done = host::rigRequest(request);
    host::check(done, request, "the rig did not answer");
    return done;
}

// Pumps messages until `count` has moved past `before`.
bool waitForMessage(const int &count, int before)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < kArrivalTimeoutMs; Sleep(kPollStepMs)) {
        host::pumpMessages();
        if (count != before)
            return true;
    }
    return false;
}

bool pointerTo(POINT screen)
{
    char request[64];
    snprintf(request, sizeof request, "xdotool mousemove %ld %ld", (long)screen.x, (long)screen.y);
    const int before = seen.moves;
    if (!ask(request))
        return false;
    const bool arrived = waitForMessage(seen.moves, before);
    host::check(arrived, request, "no WM_MOUSEMOVE within %lu ms", (unsigned long)kArrivalTimeoutMs);
    return arrived;
}

PixwellPicture pictureRecord()
{
    PixwellPicture picture = {};
    const PixwellPicture *record = (const PixwellPicture *)GetPropA(hostWindow, PIXWELL_PICTURE_PROPERTY);
    if (record && record->size == sizeof picture)
        picture = *record;
    return picture;
}

// The screen point in the middle of a frame pixel's share of the picture.
POINT screenOfFramePixel(const PixwellPicture &picture, int x, int y)
{
    const host::ClientArea area = host::clientArea(hostWindow);
    POINT screen = {area.origin.x + picture.left + (LONG)((2LL * x + 1) * picture.width / (2 * picture.frameWidth)),
                    area.origin.y + picture.top + (LONG)((2LL * y + 1) * picture.height / (2 * picture.frameHeight))};
    return screen;
}

void checkPoint(const char *what, LPARAM got, POINT expected)
{
    const POINT point = {(SHORT)LOWORD(got), (SHORT)HIWORD(got)};
    host::check(point.x == expected.x && point.y == expected.y, what, "expected %ld,%ld, got %ld,%ld",
                (long)expected.x, (long)expected.y, (long)point.x, (long)point.y);
}

struct Target {
    POINT framePixel;  // where the pointer goes, -1 for a point given on the screen instead
    POINT screen;
    POINT expected;    // in the host's messages
};

struct MessageCase {
    const char *name;
    Settings settings;
    int width, height;
    PixwellPicture picture;  // where the picture must be, in the client area
    Target targets[3];
};

const MessageCase kMessageCases[] = {
    {"window at x2", {"1", "2", "0", "1"}, 320, 240, {sizeof(PixwellPicture), 320, 240, 0, 0, 640, 480},
     {{{100, 50}, {}, {100, 50}}, {{319, 239}, {}, {319, 239}}, {{0, 0}, {}, {0, 0}}}},
    {"borderless with bars above and below", {"2", "0", "0", "1"}, 320, 200,
     {sizeof(PixwellPicture), 320, 200, 0, 100, 1600, 1000},
     {{{160, 100}, {}, {160, 100}}, {{-1, -1}, {800, 50}, {160, 0}}, {{-1, -1}, {3, 1150}, {0, 199}}}},
    {"borderless at fit=1", {"2", "0", "1", "1"}, 300, 200, {sizeof(PixwellPicture), 300, 200, 0, 66, 1600, 1067},
     {{{150, 100}, {}, {150, 100}}, {{299, 199}, {}, {299, 199}}, {{-1, -1}, {1599, 10}, {299, 0}}}},
    {"mousemap=0 hands on client points", {"1", "2", "0", "0"}, 320, 240,
     {sizeof(PixwellPicture), 320, 240, 0, 0, 640, 480},
     {{{100, 50}, {}, {201, 101}}, {{-1, -1}, {0, 0}, {0, 0}}, {{319, 239}, {}, {639, 479}}}},
};

void testMessages(const MessageCase &test)
{
    if (!openDisplay(test.settings, test.width, test.height)) {
        DDClose();
        return;
    }
    const PixwellPicture picture = pictureRecord();
    char what[160];
    snprintf(what, sizeof what, "%s: picture record", test.name);
    host::check(memcmp(&picture, &test.picture, sizeof picture) == 0, what,
                "expected %ldx%ld at %ld,%ld of a %ldx%ld frame, got size %lu, %ldx%ld at %ld,%ld of %ldx%ld",
                (long)test.picture.width, (long)test.picture.height, (long)test.picture.left, (long)test.picture.top,
                (long)test.picture.frameWidth, (long)test.picture.frameHeight, (unsigned long)picture.size,
                (long)picture.width, (long)picture.height, (long)picture.left, (long)picture.top,
                (long)picture.frameWidth, (long)picture.frameHeight);
    const host::ClientArea area = host::clientArea(hostWindow);
    for (int i = 0; i < 3; ++i) {
        const Target &target = test.targets[i];
        const POINT screen = target.framePixel.x >= 0
                                 ? screenOfFramePixel(test.picture, target.framePixel.x, target.framePixel.y)
                                 : POINT{area.origin.x + target.screen.x, area.origin.y + target.screen.y};
        snprintf(what, sizeof what, "%s: WM_MOUSEMOVE at screen %ld,%ld", test.name, (long)screen.x,
                 (long)screen.y);
        if (!pointerTo(screen))
            break;
        checkPoint(what, seen.move, target.expected);
        if (i > 0)
            continue;
        // The pointer is on the window: the click goes to it, not to the desktop behind.
        const int before = seen.clicks;
        if (!ask("xdotool click 1"))
            break;
        snprintf(what, sizeof what, "%s: WM_LBUTTONDOWN", test.name);
        if (waitForMessage(seen.clicks, before))
            checkPoint(what, seen.click, target.expected);
        else
            host::check(false, what, "none arrived");
        const int menusBefore = seen.contextMenus;
        if (!ask("xdotool click 3"))
            break;
        snprintf(what, sizeof what, "%s: WM_CONTEXTMENU at the click's screen point", test.name);
        if (waitForMessage(seen.contextMenus, menusBefore)) {
            checkPoint(what, seen.contextMenu, screen);
            snprintf(what, sizeof what, "%s: WM_RBUTTONUP", test.name);
            checkPoint(what, seen.rightRelease, target.expected);
        } else {
            host::check(false, what, "none arrived");
        }
    }
    DDClose();
}

// Reads the mouse until the cursor has come to rest at `to` and a read after that, summing
// the movement.
POINT sumMovementTo(POINT to)
{
    POINT sum = {0, 0}, cursor = {0, 0};
    for (DWORD start = GetTickCount(); GetTickCount() - start < kArrivalTimeoutMs; Sleep(kPollStepMs)) {
        host::pumpMessages();
        const bool arrived = GetCursorPos(&cursor) && cursor.x == to.x && cursor.y == to.y;
        const KeypollMouseState *state = DI_GetMouse();
        sum.x += state->lX;
        sum.y += state->lY;
        if (arrived)
            break;
    }
    return sum;
}

void testFreeMouse(const char *scale, int factor)
{
    if (!openDisplay(Settings{"1", scale, "0", "1"}, 320, 240)) {
        DDClose();
        return;
    }
    SetEnvironmentVariableA("KEYPOLL_MOUSE_EXCLUSIVE", "0");
    host::checkEqual(0, DI_Init(hostWindow), "DI_Init with the free mouse");
    DI_Synchronize();
    const PixwellPicture picture = pictureRecord();
    const POINT start = screenOfFramePixel(picture, 20, 20);
    const POINT end = {start.x + 200, start.y + 100};
    if (pointerTo(start)) {
        sumMovementTo(start);
        char request[64];
        snprintf(request, sizeof request, "xdotool mousemove %ld %ld", (long)end.x, (long)end.y);
        if (ask(request)) {
            const POINT sum = sumMovementTo(end);
            char what[96];
            snprintf(what, sizeof what, "free mouse at x%d: 200,100 screen pixels in frame pixels", factor);
            const double wantX = 200.0 / factor, wantY = 100.0 / factor;
            host::check(sum.x >= wantX - 1 && sum.x <= wantX + 1 && sum.y >= wantY - 1 && sum.y <= wantY + 1, what,
                        "expected %.1f,%.1f within one, got %ld,%ld", wantX, wantY, (long)sum.x, (long)sum.y);
        }
    }
    DI_Release();
    DDClose();
}

// The frame pixel under the desktop's cursor, found as a host reading the cursor itself finds
// it: through the picture record.
POINT framePixelUnderCursor()
{
    const PixwellPicture picture = pictureRecord();
    POINT cursor = {0, 0};
    GetCursorPos(&cursor);
    ScreenToClient(hostWindow, &cursor);
    POINT pixel = {(LONG)((long long)(cursor.x - picture.left) * picture.frameWidth / picture.width),
                   (LONG)((long long)(cursor.y - picture.top) * picture.frameHeight / picture.height)};
    return pixel;
}

// Pumps messages until the picture record shows a picture of that width.
bool waitForPictureWidth(LONG width)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < kArrivalTimeoutMs; Sleep(kPollStepMs)) {
        host::pumpMessages();
        if (pictureRecord().width == width)
            return true;
    }
    return false;
}

// A host's cursor that starts on `start` and follows the free mouse.
struct HostCursor {
    POINT start, at;
};

// A few reads with the pointer still, then the host's cursor against the pixel under it.
void checkCursorAfter(const char *change, HostCursor *cursor, POINT pixelBefore)
{
    for (int i = 0; i < kReadsAfterChange; ++i) {
        host::pumpMessages();
        const KeypollMouseState *state = DI_GetMouse();
        cursor->at.x += state->lX;
        cursor->at.y += state->lY;
        Sleep(kPollStepMs);
    }
    const POINT pixel = framePixelUnderCursor();
    char what[128];
    snprintf(what, sizeof what, "free mouse, %s: the pointer is over another frame pixel", change);
    host::check(pixel.x != pixelBefore.x || pixel.y != pixelBefore.y, what, "still %ld,%ld", (long)pixel.x,
                (long)pixel.y);
    snprintf(what, sizeof what, "free mouse, %s: the host's cursor is on the pixel under the pointer", change);
    host::check(cursor->at.x == pixel.x && cursor->at.y == pixel.y, what, "expected %ld,%ld, got %ld,%ld",
                (long)pixel.x, (long)pixel.y, (long)cursor->at.x, (long)cursor->at.y);
}

void testFreeMouseAcrossChanges()
{
    if (!openDisplay(Settings{"1", "2", "0", "1"}, 320, 240)) {
        DDClose();
        return;
    }
    SetEnvironmentVariableA("KEYPOLL_MOUSE_EXCLUSIVE", "0");
    host::checkEqual(0, DI_Init(hostWindow), "DI_Init with the free mouse");
    DI_Synchronize();
    const POINT start = screenOfFramePixel(pictureRecord(), 150, 100);
    if (pointerTo(start)) {
        sumMovementTo(start);
        HostCursor cursor = {framePixelUnderCursor(), framePixelUnderCursor()};

        RECT rect;
        GetWindowRect(hostWindow, &rect);
        POINT before = framePixelUnderCursor();
        SetWindowPos(hostWindow, NULL, rect.left + 200, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        checkCursorAfter("the window moved 200 pixels right", &cursor, before);

        before = framePixelUnderCursor();
        if (ask(kAltEnter)) {
            host::check(waitForPictureWidth(1600), "free mouse: Alt+Enter to borderless at x5");
            checkCursorAfter("Alt+Enter to borderless", &cursor, before);
        }
        before = framePixelUnderCursor();
        if (ask(kAltEnter)) {
            host::check(waitForPictureWidth(640), "free mouse: Alt+Enter back to the window at x2");
            checkCursorAfter("Alt+Enter back", &cursor, before);
        }

        const POINT back = screenOfFramePixel(pictureRecord(), 150, 100);
        char request[64];
        snprintf(request, sizeof request, "xdotool mousemove %ld %ld", (long)back.x, (long)back.y);
        if (ask(request)) {
            const POINT moved = sumMovementTo(back);
            cursor.at.x += moved.x;
            cursor.at.y += moved.y;
            host::check(cursor.at.x == cursor.start.x && cursor.at.y == cursor.start.y,
                        "free mouse: back over the first frame pixel, the host's cursor is back too",
                        "expected %ld,%ld, got %ld,%ld", (long)cursor.start.x, (long)cursor.start.y,
                        (long)cursor.at.x, (long)cursor.at.y);
        }
    }
    DI_Release();
    DDClose();
}

// Right Ctrl and Right Alt by their key codes in Xvfb's keymap: xdotool's key names would press
// the left modifiers too.
const char kReleaseChordDown[] = "xdotool keydown 105 keydown 108";
const char kReleaseChordUp[] = "xdotool keyup 108 keyup 105";
const DWORD kPointerSettleMs = 150;

RECT pictureOnScreen()
{
    const PixwellPicture picture = pictureRecord();
    const host::ClientArea area = host::clientArea(hostWindow);
    const RECT rect = {area.origin.x + picture.left, area.origin.y + picture.top,
                       area.origin.x + picture.left + picture.width, area.origin.y + picture.top + picture.height};
    return rect;
}

bool sameRect(const RECT &a, const RECT &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

POINT cursorAfter(const char *request)
{
    POINT cursor = {-1, -1};
    if (ask(request)) {
        host::pumpMessages();
        Sleep(kPointerSettleMs);
        host::pumpMessages();
        GetCursorPos(&cursor);
    }
    return cursor;
}

bool clickInto(const RECT &picture)
{
    const POINT middle = {(picture.left + picture.right) / 2, (picture.top + picture.bottom) / 2};
    if (!pointerTo(middle))
        return false;
    const int before = seen.clicks;
    if (!ask("xdotool click 1"))
        return false;
    const bool arrived = waitForMessage(seen.clicks, before);
    host::check(arrived, "cursor lock: the click into the picture", "no WM_LBUTTONDOWN arrived");
    return arrived;
}

void checkClip(const char *when, const RECT &expected, bool held)
{
    RECT clip = {};
    GetClipCursor(&clip);
    char what[128];
    snprintf(what, sizeof what, "cursor lock, %s: the clip", when);
    host::check(sameRect(clip, expected) == held, what, "%s %ld,%ld-%ld,%ld, got %ld,%ld-%ld,%ld",
                held ? "expected" : "expected anything but", (long)expected.left, (long)expected.top,
                (long)expected.right, (long)expected.bottom, (long)clip.left, (long)clip.top, (long)clip.right,
                (long)clip.bottom);
}

// The pointer sent far past each edge stops on the picture.
void checkPointerKeptIn(const char *when, const RECT &picture)
{
    const POINT middle = {(picture.left + picture.right) / 2, (picture.top + picture.bottom) / 2};
    const POINT beyond[] = {{picture.left - 150, middle.y}, {picture.right + 150, middle.y},
                            {middle.x, picture.top - 150}, {middle.x, picture.bottom + 150}};
    const char *const edges[] = {"left", "right", "top", "bottom"};
    for (int i = 0; i < 4; ++i) {
        char request[64], what[128];
        snprintf(request, sizeof request, "xdotool mousemove -- %ld %ld", (long)beyond[i].x, (long)beyond[i].y);
        const POINT cursor = cursorAfter(request);
        snprintf(what, sizeof what, "cursor lock, %s: the pointer sent past the %s edge", when, edges[i]);
        host::check(cursor.x >= picture.left && cursor.x < picture.right && cursor.y >= picture.top &&
                        cursor.y < picture.bottom,
                    what, "expected inside %ld,%ld-%ld,%ld, got %ld,%ld", (long)picture.left, (long)picture.top,
                    (long)picture.right, (long)picture.bottom, (long)cursor.x, (long)cursor.y);
    }
}

// Past the picture's left edge, on the desktop the free pointer reaches.
bool pointerLeavesPicture(const RECT &picture)
{
    char request[64];
    snprintf(request, sizeof request, "xdotool mousemove %ld %ld", (long)picture.left - 20,
             (long)(picture.top + picture.bottom) / 2);
    const POINT cursor = cursorAfter(request);
    return cursor.x == picture.left - 20;
}

void testCursorLock()
{
    SetEnvironmentVariableA("PIXWELL_LOCKCURSOR", "1");
    // 320x200, so that borderless has bars above and below: a clip of the whole virtual desktop
    // is none under Wine, and the X pointer then roams the larger X screen beyond it.
    if (!openDisplay(Settings{"1", "2", "0", "1"}, 320, 200)) {
        DDClose();
        SetEnvironmentVariableA("PIXWELL_LOCKCURSOR", NULL);
        return;
    }
    RECT picture = pictureOnScreen();
    host::check(picture.left >= 20, "cursor lock: room left of the window to leave the picture");
    if (clickInto(picture)) {
        checkClip("after the click in the window", picture, true);
        checkPointerKeptIn("in the window", picture);

        if (ask(kAltEnter)) {
            host::check(waitForPictureWidth(1600), "cursor lock: Alt+Enter to borderless at x5");
            const RECT borderless = pictureOnScreen();
            checkClip("borderless", borderless, true);
            checkPointerKeptIn("borderless", borderless);
            if (ask(kAltEnter))
                host::check(waitForPictureWidth(640), "cursor lock: Alt+Enter back to the window");
            picture = pictureOnScreen();
            checkClip("back in the window", picture, true);
        }

        if (ask(kReleaseChordDown)) {
            host::pumpMessages();
            Sleep(kPointerSettleMs);
            host::pumpMessages();
            ask(kReleaseChordUp);
            host::pumpMessages();
            checkClip("after Right Ctrl with Right Alt", picture, false);
            host::check(pointerLeavesPicture(picture), "cursor lock: the pointer leaves the picture after the chord");
        }
    }

    if (clickInto(picture)) {
        checkClip("clicked again", picture, true);
        // Another window of this process comes to the front, then the host's again.
        HWND other = CreateWindowExA(WS_EX_TOPMOST, "MouseHost", "other", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, NULL,
                                     NULL, GetModuleHandleA(NULL), NULL);
        SetForegroundWindow(other);
        host::pumpMessages();
        checkClip("another window of the host in front", picture, false);
        DestroyWindow(other);
        SetForegroundWindow(hostWindow);
        host::pumpMessages();
        checkClip("the host in front again, no click", picture, false);
        host::check(pointerLeavesPicture(picture), "cursor lock: the pointer leaves the picture with the host back");
    }

    if (clickInto(picture)) {
        checkClip("clicked once more", picture, true);
        DDClose();
        checkClip("after DDClose", picture, false);
        host::check(pointerLeavesPicture(picture), "cursor lock: the pointer leaves the picture after DDClose");
    } else {
        DDClose();
    }
    SetEnvironmentVariableA("PIXWELL_LOCKCURSOR", NULL);
}

} // namespace

int main()
{
    hostWindow = createWindow();
    for (const MessageCase &test : kMessageCases)
        testMessages(test);
    testFreeMouse("2", 2);
    testFreeMouse("3", 3);
    testFreeMouseAcrossChanges();
    testCursorLock();
    host::rigRequest("xdotool mouseup 1");
    host::rigRequest(kReleaseChordUp);
    DestroyWindow(hostWindow);
    return host::summary();
}
