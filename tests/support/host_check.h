// What every acceptance host shares: a window of its own, counted checks that say
// "expected X, got Y", the request channel to the rig, and the closing summary line.
#pragma once

#include <windows.h>

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

namespace host {

inline int &passed() { static int count = 0; return count; }
inline int &failed() { static int count = 0; return count; }

inline void check(bool ok, const char *what, const char *format = "", ...)
{
    if (ok) {
        ++passed();
        return;
    }
    ++failed();
    printf("FAIL %s: ", what);
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    printf("\n");
    fflush(stdout);
}

inline void checkEqual(long long expected, long long got, const char *what)
{
    check(expected == got, what, "expected %lld, got %lld", expected, got);
}

// The closing line the rig reads; also the process's exit code.
inline int summary()
{
    printf("%d passed, %d failed\n", passed(), failed());
    fflush(stdout);
    return failed() == 0 ? 0 : 1;
}

inline void pumpMessages()
{
    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

inline HWND createHostWindow(const char *title)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.lpszClassName = "AcceptanceHost";
    windowClass.hCursor = LoadCursor(NULL, IDC_ARROW);
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(WS_EX_TOPMOST, "AcceptanceHost", title, WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                                  NULL, NULL, windowClass.hInstance, NULL);
    SetForegroundWindow(window);
    SetFocus(window);
    pumpMessages();
    return window;
}

// Where a window's client area is on the screen, and its size.
struct ClientArea {
    POINT origin;
    int width, height;
};

inline ClientArea clientArea(HWND window)
{
    RECT client = {};
    GetClientRect(window, &client);
    ClientArea area = {{0, 0}, client.right, client.bottom};
    ClientToScreen(window, &area.origin);
    return area;
}

struct RigPath {
    char text[MAX_PATH];
    operator const char *() const { return text; }
};

// A path inside the rig's folder, which the rig names in RIG_DIR.
inline RigPath rigPath(const char *name)
{
    RigPath path;
    const char *dir = getenv("RIG_DIR");
    snprintf(path.text, sizeof path.text, "%s\\%s", dir ? dir : ".", name);
    return path;
}

// Asks the rig to do something outside Wine and waits until it is done.
inline bool rigRequest(const char *request, DWORD timeoutMs = 20000)
{
    DeleteFileA(rigPath("done"));
    FILE *file = fopen(rigPath("request.tmp"), "wb");
    if (!file)
        return false;
    fputs(request, file);
    fclose(file);
    MoveFileA(rigPath("request.tmp"), rigPath("request"));
    for (DWORD waited = 0; waited < timeoutMs; waited += 20) {
        pumpMessages();
        if (GetFileAttributesA(rigPath("done")) != INVALID_FILE_ATTRIBUTES)
            return true;
        Sleep(20);
    }
    return false;
}

// The process's open handles. Wine answers GetProcessHandleCount with 0; there the
// handles are counted one by one.
inline DWORD handleCount()
{
    DWORD count = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &count) && count > 0)
        return count;
    DWORD flags;
    for (ULONG_PTR value = 4; value < 0x10000; value += 4)
        count += GetHandleInformation((HANDLE)value, &flags) ? 1 : 0;
    return count;
}

// The rig's desktop, whose top-left corner a screenshot covers.
const int kRigScreenWidth = 640;
const int kRigScreenHeight = 480;

// A photograph of an area of the screen as RGB bytes, row by row; when none arrives, a
// failed check named after what was to be seen, and no bytes.
inline std::vector<BYTE> takeScreenshotOf(const char *what, int x, int y, int width, int height)
{
    std::vector<BYTE> shot((size_t)width * height * 3);
    char request[64];
    snprintf(request, sizeof request, "shot %dx%d+%d+%d", width, height, x, y);
    if (!rigRequest(request)) {
        check(false, what, "the rig did not answer the screenshot request");
        return {};
    }
    FILE *file = fopen(rigPath("shot.rgb"), "rb");
    size_t got = file ? fread(shot.data(), 1, shot.size(), file) : 0;
    if (file)
        fclose(file);
    if (got != shot.size()) {
        check(false, what, "expected a screenshot of %u bytes, got %u", (unsigned)shot.size(), (unsigned)got);
        return {};
    }
    return shot;
}

inline std::vector<BYTE> takeScreenshot(const char *what)
{
    return takeScreenshotOf(what, 0, 0, kRigScreenWidth, kRigScreenHeight);
}

} // namespace host
