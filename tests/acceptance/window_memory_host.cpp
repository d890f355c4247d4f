// The window remembered, under Wine on a 1600x1200 desktop: with savewindow=1 in the Pixwell.ini
// beside the installed DLL, a window moved and sized by hand comes back there, in its size, in
// the next run of the host; one maximised comes back maximised; the file keeps its own lines.
//
//   window_memory_acceptance                 writes the file, runs the steps below in turn, removes it
//   window_memory_acceptance --step N        one run of the host: step 1 moves and sizes the window,
//                                            2 finds it there and maximises it, 3 finds it maximised
#include "other_host.h"

#include <pixwell.h>

#include <stdlib.h>

namespace {

const char kStepFlag[] = "--step";
const int kSteps = 3;
const int kWidth = 201, kHeight = 151;
// Where the player leaves the window: its top-left corner, and a client area between scales.
const POINT kPlace = {310, 190};
const int kClientWidth = 450, kClientHeight = 340;
const char kSettings[] = "; the host's own note\r\n[display]\r\nwindowed=1\r\nscale=1\r\nsavewindow=1\r\n";
const DWORD kRunMs = 60000;

struct SettingsFile {
    char path[MAX_PATH];
};

// Pixwell.ini in the folder of the Pixwell.dll this host loaded.
SettingsFile settingsFile()
{
    SettingsFile file = {};
    const DWORD length = GetModuleFileNameA(GetModuleHandleA("Pixwell.dll"), file.path, MAX_PATH);
    char *slash = strrchr(file.path, '\\');
    if (length == 0 || !slash)
        return SettingsFile();
    snprintf(slash + 1, MAX_PATH - (size_t)(slash + 1 - file.path), "Pixwell.ini");
    return file;
}

bool openDisplay(HWND window)
{
    const bool open = DDInit(window) == 0 && DDSetGraphicsMode(kWidth, kHeight, 8) == 0;
    host::check(open, "the display opens in a window");
    host::pumpFor(300);
    return open;
}

void checkWindowAt(HWND window, const char *what)
{
    RECT rect = {}, client = {};
    GetWindowRect(window, &rect);
    GetClientRect(window, &client);
    host::check(rect.left == kPlace.x && rect.top == kPlace.y && client.right == kClientWidth &&
                    client.bottom == kClientHeight,
                what, "expected %ldx%ld at %ld,%ld, got %ldx%ld at %ld,%ld", (long)kClientWidth,
                (long)kClientHeight, kPlace.x, kPlace.y, client.right, client.bottom, rect.left, rect.top);
}

void moveAndSize(HWND window)
{
    RECT outer = {0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&outer, (DWORD)GetWindowLongA(window, GWL_STYLE), FALSE,
                       (DWORD)GetWindowLongA(window, GWL_EXSTYLE));
    SetWindowPos(window, NULL, kPlace.x, kPlace.y, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    host::pumpFor(300);
    checkWindowAt(window, "the window where the player put it");
}

int runStep(int step)
{
    HWND window = host::createHostWindow("window memory");
    if (!openDisplay(window))
        return host::summary();
    if (step == 1) {
        moveAndSize(window);
    } else if (step == 2) {
        checkWindowAt(window, "the window comes back where it was left, in its size");
        ShowWindow(window, SW_MAXIMIZE);
        host::pumpFor(300);
        host::check(IsZoomed(window) != FALSE, "the player maximises the window");
    } else {
        host::check(IsZoomed(window) != FALSE, "the window comes back maximised");
    }
    DDClose();
    DestroyWindow(window);
    return host::summary();
}

// Runs this program again for one step, its output passed on; true when all its checks passed.
bool runStepInAnotherProcess(int step)
{
    char self[MAX_PATH], command[MAX_PATH * 2];
    GetModuleFileNameA(NULL, self, MAX_PATH);
    snprintf(command, sizeof command, "\"%s\" %s %d", self, kStepFlag, step);
    HANDLE process = host::startProcess(command, NULL);
    if (!process)
        return false;
    DWORD exitCode = 1;
    if (WaitForSingleObject(process, kRunMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(process, &exitCode);
    CloseHandle(process);
    return exitCode == 0;
}

long readWindowValue(const char *path, const char *key)
{
    return (long)GetPrivateProfileIntA("window", key, -1, path);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && strcmp(argv[1], kStepFlag) == 0)
        return runStep(atoi(argv[2]));

    const SettingsFile file = settingsFile();
    FILE *settings = file.path[0] ? fopen(file.path, "wb") : NULL;
    host::check(settings != NULL, "Pixwell.ini written beside the DLL");
    if (!settings)
        return host::summary();
    fputs(kSettings, settings);
    fclose(settings);

    for (int step = 1; step <= kSteps; ++step) {
        char what[64];
        snprintf(what, sizeof what, "run %d of the host", step);
        host::check(runStepInAnotherProcess(step), what);
        if (step == 1) {
            host::checkEqual(kPlace.x, readWindowValue(file.path, "left"), "left remembered");
            host::checkEqual(kPlace.y, readWindowValue(file.path, "top"), "top remembered");
            host::checkEqual(kClientWidth, readWindowValue(file.path, "width"), "width remembered");
            host::checkEqual(kClientHeight, readWindowValue(file.path, "height"), "height remembered");
            host::checkEqual(0, readWindowValue(file.path, "maximized"), "not maximised");
            host::checkEqual(0, readWindowValue(file.path, "borderless"), "a window");
        }
    }
    host::checkEqual(1, readWindowValue(file.path, "maximized"), "maximised remembered");
    char note[64] = {};
    settings = fopen(file.path, "rb");
    if (settings) {
        fgets(note, sizeof note, settings);
        fclose(settings);
    }
    host::check(strncmp(note, "; the host's own note", 21) == 0, "the file's own lines kept", "first line %s", note);
    DeleteFileA(file.path);
    return host::summary();
}
