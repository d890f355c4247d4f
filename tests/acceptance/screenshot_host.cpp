// Print Screen under Wine: the X server presses and releases the key, and Pixwell writes the frame last presented as a new PNG file, in a window,
// borderless and full screen. Each case goes into a folder of its own under screenshots\ beside
// this program, which the library makes when first needed, with the frame the host drew beside
// it: an 8-bit frame's palette and indices, the others' red, green and blue, 5- and 6-bit
// channels widened by repeating their top bits. check-screenshots reads the files back.
#include "host_check.h"

#include <pixwell.h>

#include <stdio.h>
#include <stdlib.h>

#include <vector>

namespace {

// Print Screen's key code in the X server's keymap. A release alone (as some keyboards send for
// Print Screen) never reaches the window here: the X server drops the release of a key that is
// not down, so the key is pressed too; the unit tests take the release alone.
const char kPrintScreen[] = "xdotool key 107";
const DWORD kFileWaitMs = 5000;

struct Case {
    const char *folder;    // under screenshots\, which names the depth too
    const char *windowed;  // PIXWELL_WINDOWED
    int width, height, depth;
};

// Odd widths, so that rows are padded in the frame; full screen takes the whole virtual desktop.
const Case kCases[] = {
    {"window-8", "1", 161, 101, 8},
    {"window-16", "1", 161, 101, 16},
    {"borderless-32", "2", 161, 101, 32},
    {"window-24", "1", 161, 101, 24},
    {"fullscreen-8", "0", 640, 480, 8},
    {"fullscreen-32", "0", 640, 480, 32},
};

int keysSeenByHost = 0;

LRESULT CALLBACK hostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if ((message == WM_KEYDOWN || message == WM_KEYUP) && wParam == VK_SNAPSHOT)
        ++keysSeenByHost;
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND createWindow()
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = hostProcedure;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.lpszClassName = "ScreenshotHost";
    windowClass.hCursor = LoadCursor(NULL, IDC_ARROW);
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(WS_EX_TOPMOST, "ScreenshotHost", "screenshot host", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                                  NULL, NULL, windowClass.hInstance, NULL);
    SetForegroundWindow(window);
    SetFocus(window);
    host::pumpMessages();
    return window;
}

DWORD widen(DWORD value, int bits)
{
    return (value << (8 - bits)) | (value >> (2 * bits - 8));
}

// Every pixel's value differs from its neighbours', and every channel takes many values.
DWORD patternValue(int x, int y)
{
    return (DWORD)(x * 7 + y * 13) ^ (DWORD)(x * y) << 8 ^ (DWORD)(x + 3 * y) << 16 ^ 0xAB000000u;
}

// Draws the pattern into the locked surface and answers what the file must hold.
std::vector<BYTE> drawPattern(const Case &shot)
{
    BYTE *surface = (BYTE *)DDGetSurfacePointer();
    const int pitch = DDGetSurfacePitch();
    const int bytes = (shot.depth + 1) / 8;
    std::vector<BYTE> expected;
    if (shot.depth == 8)
        for (int i = 0; i < 256; ++i)
            expected.insert(expected.end(), {(BYTE)i, (BYTE)(255 - i), (BYTE)(i * 5)});
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const DWORD value = patternValue(x, y);
            for (int b = 0; b < bytes; ++b)
                surface[y * pitch + x * bytes + b] = (BYTE)(value >> (8 * b));
            if (shot.depth == 8) {
                expected.push_back((BYTE)value);
            } else if (shot.depth == 16) {
                const DWORD pixel = value & 0xFFFF;
                expected.insert(expected.end(), {(BYTE)widen(pixel >> 11, 5), (BYTE)widen((pixel >> 5) & 0x3F, 6),
                                                 (BYTE)widen(pixel & 0x1F, 5)});
            } else {
                expected.insert(expected.end(), {(BYTE)(value >> 16), (BYTE)(value >> 8), (BYTE)value});
            }
        }
    return expected;
}

// The PNG files in the folder.
int pngFilesIn(const char *folder)
{
    char pattern[MAX_PATH];
    snprintf(pattern, sizeof pattern, "%s\\*.png", folder);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    int count = 1;
    while (FindNextFileA(search, &found))
        ++count;
    FindClose(search);
    return count;
}

void writeExpected(const char *folder, const std::vector<BYTE> &expected)
{
    char path[MAX_PATH];
    snprintf(path, sizeof path, "%s\\frame.expected", folder);
    FILE *file = fopen(path, "wb");
    host::check(file && fwrite(expected.data(), 1, expected.size(), file) == expected.size(), "expected frame written");
    if (file)
        fclose(file);
}

void shoot(HWND window, const char *screenshots, const Case &shot)
{
    char folder[MAX_PATH], setting[MAX_PATH];
    snprintf(setting, sizeof setting, "screenshots\\%s", shot.folder);
    snprintf(folder, sizeof folder, "%s\\%s", screenshots, shot.folder);
    SetEnvironmentVariableA("PIXWELL_WINDOWED", shot.windowed);
    SetEnvironmentVariableA("PIXWELL_SCALE", "2");
    SetEnvironmentVariableA("PIXWELL_SCREENSHOTS", setting);
    keysSeenByHost = 0;
    if (DDInit(window) || DDSetGraphicsMode(shot.width, shot.height, shot.depth)) {
        host::check(false, shot.folder, "no display");
        return;
    }
    PALETTEENTRY palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = PALETTEENTRY{(BYTE)i, (BYTE)(255 - i), (BYTE)(i * 5), 0};
    DDSetPalette(palette);
    host::check(!DDLockSurface(), shot.folder, "lock");
    const std::vector<BYTE> expected = drawPattern(shot);
    DDUnlockSurface();
    host::pumpMessages();
    host::check(host::rigRequest(kPrintScreen), shot.folder, "the rig sent Print Screen");
    DWORD waited = 0;
    for (; pngFilesIn(folder) == 0 && waited < kFileWaitMs; waited += 20) {
        host::pumpMessages();
        Sleep(20);
    }
    host::check(pngFilesIn(folder) == 1, shot.folder, "one PNG file in %s after %lu ms", folder, waited);
    host::checkEqual(0, keysSeenByHost, "Print Screen messages the host's own procedure got");
    writeExpected(folder, expected);
    DDClose();
}

// How long the host's thread is held by the key's release: the frame encoded and written, here
// a 640x480 frame of the pattern, full screen and in a window (printed, not checked).
const char kTimingFolder[] = "timing";

void timeOneShot(HWND window, const char *windowed, int depth)
{
    SetEnvironmentVariableA("PIXWELL_WINDOWED", windowed);
    SetEnvironmentVariableA("PIXWELL_SCALE", "1");
    SetEnvironmentVariableA("PIXWELL_SCREENSHOTS", "screenshots\\timing");
    if (DDInit(window) || DDSetGraphicsMode(640, 480, depth) || DDLockSurface()) {
        host::check(false, "timing", "no display");
        DDClose();
        return;
    }
    drawPattern(Case{kTimingFolder, "0", 640, 480, depth});
    DDUnlockSurface();
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    SendMessageA(window, WM_KEYUP, VK_SNAPSHOT, (LPARAM)0xC0000001);
    QueryPerformanceCounter(&end);
    printf("640x480 at %d bits, %s: the key's release held the host %.1f ms\n", depth,
           windowed[0] == '0' ? "full screen" : "in a window",
           1000.0 * (double)(end.QuadPart - start.QuadPart) / (double)frequency.QuadPart);
    DDClose();
}

void emptyFolder(const char *screenshots, const char *name)
{
    char path[MAX_PATH];
    snprintf(path, sizeof path, "%s\\%s\\*", screenshots, name);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(path, &found);
    for (BOOL more = search != INVALID_HANDLE_VALUE; more; more = FindNextFileA(search, &found)) {
        snprintf(path, sizeof path, "%s\\%s\\%s", screenshots, name, found.cFileName);
        DeleteFileA(path);
    }
    if (search != INVALID_HANDLE_VALUE)
        FindClose(search);
    snprintf(path, sizeof path, "%s\\%s", screenshots, name);
    RemoveDirectoryA(path);
}

// The folder beside this program, emptied of an earlier run's files.
void prepareFolder(char *screenshots, DWORD size)
{
    GetModuleFileNameA(NULL, screenshots, size);
    *strrchr(screenshots, '\\') = '\0';
    strncat(screenshots, "\\screenshots", size - strlen(screenshots) - 1);
    CreateDirectoryA(screenshots, NULL);
    for (const Case &shot : kCases)
        emptyFolder(screenshots, shot.folder);
    emptyFolder(screenshots, kTimingFolder);
}

} // namespace

int main()
{
    char screenshots[MAX_PATH];
    prepareFolder(screenshots, sizeof screenshots);
    HWND window = createWindow();
    for (const Case &shot : kCases)
        shoot(window, screenshots, shot);
    for (const char *windowed : {"0", "1"}) {
        timeOneShot(window, windowed, 32);
        timeOneShot(window, windowed, 8);
    }
    DestroyWindow(window);
    return host::summary();
}
