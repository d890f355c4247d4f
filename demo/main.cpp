// The demo host: all three libraries in one small program. An 8-bit 640x480 display
// with a palette, a scene plotted into a host buffer and copied with the MMX copy,
// a sprite that drifts over the screen's edge, arrow keys moving the red square,
// the mouse buttons lit top-right, Esc to quit, and an audio file's tag on the console.
//
//   demo.exe [--frames N [--check | --shot-desktop]] [audio-file]
//
// With --frames the demo stops by itself after N frames; where a test rig names its
// folder in RIG_DIR, the demo then asks the rig for a screenshot of its last frame,
// and with --check compares that screenshot with the frame it drew. With --shot-desktop
// the screenshot is of the whole desktop instead, window and all, as a user sees it.
#include "frame_check.h"
#include "scene.h"
#include "sample_tag.h"

#include <keypoll.h>
#include <pixwell.h>
#include <readtrackinfo.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

const int kPlayerStep = 4;
const int kScreenLooks = 10;
const DWORD kScreenLookPauseMs = 200;

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETCURSOR) {
        SetCursor(NULL);
        return TRUE;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND createWindow()
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.lpszClassName = "PixwellDemo";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(WS_EX_TOPMOST, "PixwellDemo", "Pixwell demo", WS_POPUP | WS_VISIBLE, 0, 0,
                                  kScreenWidth, kScreenHeight, NULL, NULL, windowClass.hInstance, NULL);
    SetForegroundWindow(window);
    SetFocus(window);
    return window;
}

bool pumpMessages()
{
    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT)
            return false;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return true;
}

void printTrack(const char *name)
{
    TrackInfo track = {};
    if (!name || !ReadTrackInfo(name, &track)) {
        printf("No tag in %s\n", name ? name : "(no file)");
        return;
    }
    printf("Now playing: %s - %s\n  album: %s (%s)\n  genre: %s\n  comment: %s\n", track.artist, track.title,
           track.album, track.year, track.genre, track.comment);
}

int clamp(int value, int low, int high)
{
    return value < low ? low : value > high ? high : value;
}

// Asks the test rig, when there is one, to photograph the window's client area (the whole
// screen at full screen, the scaled frame in windowed mode) or the whole desktop; returns
// where the screenshot lands, or NULL without a rig.
const char *requestScreenshot(HWND window, bool wholeDesktop)
{
    const char *dir = getenv("RIG_DIR");
    if (!dir)
        return NULL;
    static char shot[MAX_PATH];
    char request[MAX_PATH], pending[MAX_PATH], done[MAX_PATH];
    snprintf(shot, sizeof shot, "%s\\shot.rgb", dir);
    snprintf(request, sizeof request, "%s\\request", dir);
    snprintf(pending, sizeof pending, "%s\\request.tmp", dir);
    snprintf(done, sizeof done, "%s\\done", dir);
    DeleteFileA(done);
    FILE *file = fopen(pending, "wb");
    if (!file)
        return NULL;
    RECT client = {};
    POINT origin = {0, 0};
    GetClientRect(window, &client);
    ClientToScreen(window, &origin);
    if (wholeDesktop)
        fprintf(file, "shot");
    else
        fprintf(file, "shot %ldx%ld+%ld+%ld", client.right, client.bottom, origin.x, origin.y);
    fclose(file);
    MoveFileA(pending, request);
    for (int waited = 0; waited < 20000 && GetFileAttributesA(done) == INVALID_FILE_ATTRIBUTES; waited += 20)
        Sleep(20);
    return shot;
}

// Photographs the last frame and, with `check`, compares it with what was drawn. Wine can put
// a frame on the X screen a moment after the unlock (seen with the 32-bit Wine after a switch
// to another program and back): a check looks again for a while and reports the last look.
int photographLastFrame(HWND window, bool wholeDesktop, bool check, const BYTE *frame, const BYTE *sprite,
                        POINT spriteAt, const PALETTEENTRY *palette)
{
    for (int look = 1;; ++look) {
        const char *shot = requestScreenshot(window, wholeDesktop);
        if (!check)
            return 0;
        if (!shot)
            return 1;
        const bool last = look == kScreenLooks;
        const int failed = checkShownFrame(shot, frame, sprite, spriteAt, palette, last);
        if (!failed || last) {
            if (!failed)
                checkShownFrame(shot, frame, sprite, spriteAt, palette, true);
            return failed;
        }
        Sleep(kScreenLookPauseMs);
        pumpMessages();
    }
}

} // namespace

int main(int argc, char **argv)
{
    int frames = 0;
    bool check = false, shotDesktop = false;
    const char *track = NULL;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            frames = atoi(argv[++i]);
        else if (strcmp(argv[i], "--check") == 0)
            check = true;
        else if (strcmp(argv[i], "--shot-desktop") == 0)
            shotDesktop = true;
        else
            track = argv[i];
    }
    printTrack(track ? track : writeSampleTrack());
    fflush(stdout);

    HWND window = createWindow();
    if (DDInit(window) != 0 || DDSetGraphicsMode(kScreenWidth, kScreenHeight, 8) != 0) {
        DDClose();
        return 1;
    }
    PALETTEENTRY palette[256];
    buildPalette(palette);
    DDSetPalette(palette);
    bool haveInput = DI_Init(window) == 0;
    printf("Drawing at %dx%d in 8 bits; Esc quits\n", kScreenWidth, kScreenHeight);
    fflush(stdout);

    static BYTE frame[kScreenWidth * kScreenHeight];
    static BYTE sprite[kSpriteSize * kSpriteSize];
    drawSprite(sprite);
    SceneState scene = {0, (kScreenWidth - kPlayerSize) / 2, (kScreenHeight - kPlayerSize) / 2, 0};

    bool inFront = true;
    int failed = 0;
    while (frames == 0 || scene.frame < frames) {
        if (!pumpMessages())
            break;
        // Away from the screen there is nothing to draw on, and a lock would only report
        // the lost display; key states read in the meantime are stale.
        if (!DDGotFocus(window)) {
            if (inFront)
                printf("Paused while another program is in front\n");
            inFront = false;
            WaitMessage();
            continue;
        }
        if (!inFront) {
            DI_Synchronize();
            printf("Back in front: input synchronized\n");
            inFront = true;
        }
        if (haveInput) {
            DI_GetKeyboard();
            if (DI_KeyDown(KEYPOLL_KEY_ESCAPE))
                break;
            scene.playerX += (DI_KeyDown(KEYPOLL_KEY_RIGHT) ? kPlayerStep : 0) -
                             (DI_KeyDown(KEYPOLL_KEY_LEFT) ? kPlayerStep : 0);
            scene.playerY += (DI_KeyDown(KEYPOLL_KEY_DOWN) ? kPlayerStep : 0) -
                             (DI_KeyDown(KEYPOLL_KEY_UP) ? kPlayerStep : 0);
            scene.playerX = clamp(scene.playerX, 0, kScreenWidth - kPlayerSize);
            scene.playerY = clamp(scene.playerY, 0, kScreenHeight - kPlayerSize);
            scene.mouseButtons = DI_GetMouseButtons();
        }
        drawScene(frame, scene);

        DDWaitRetrace();
        if (DDLockSurface() != 0) {
            failed = 1;
            break;
        }
        DDCopyToSurfaceMMX(0, 0, frame, kScreenWidth, kScreenHeight);
        POINT at = spritePosition(scene.frame);
        DDCopyToSurfaceMMX(at.x, at.y, sprite, kSpriteSize, kSpriteSize);
        DDUnlockSurface();
        ++scene.frame;
    }
    printf("Shown %d frames\n", scene.frame);
    fflush(stdout);
    if (frames && !failed)
        failed = photographLastFrame(window, shotDesktop, check, frame, sprite, spritePosition(scene.frame - 1),
                                     palette);

    DI_Release();
    DDClose();
    DestroyWindow(window);
    return failed ? 1 : 0;
}
