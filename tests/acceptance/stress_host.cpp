// Lifecycle stress against the platform's own DirectDraw and DirectInput: 500 rounds of
// the display's whole life (init, 640x480x8 mode, palette, lock, copy, unlock, close)
// and 500 of the input's (init, every read, release). The process's handle count and
// memory are taken after one warm-up round (which loads the platform's DLLs) and at the
// end. The same rounds made straight on DirectDraw, without the library, tell what the
// platform itself keeps per round (Wine 8 keeps 6 handles per SetDisplayMode); growth
// past that and a small bound means something the library creates is not released.
#include "host_check.h"

#include <keypoll.h>
#include <pixwell.h>
#include <psapi.h>

#include <vector>

namespace {

int rounds = 500;
const int kPlatformRounds = 50;
const int kWidth = 640, kHeight = 480;
// Past what the platform keeps: one handle or a few KiB a round would show over 500 rounds.
const double kHandleSlack = 16;
const double kMemorySlack = 4 << 20;

struct Usage {
    DWORD handles;
    SIZE_T privateBytes;
    SIZE_T workingSet;
};

Usage usageNow()
{
    Usage usage = {};
    usage.handles = host::handleCount();
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) {
        usage.privateBytes = counters.PagefileUsage;
        usage.workingSet = counters.WorkingSetSize;
    }
    return usage;
}

// Growth over a run of rounds, per round.
struct Growth {
    double handles, bytes;
};

Growth growth(const Usage &start, const Usage &end, int count)
{
    return Growth{((double)end.handles - start.handles) / count,
                  ((double)end.privateBytes - (double)start.privateBytes) / count};
}

void print(const char *what, int count, DWORD milliseconds, const Usage &start, const Usage &end)
{
    printf("%s: %d rounds in %lu ms, handles %lu -> %lu, private bytes %lu -> %lu KiB, working set %lu -> %lu KiB\n",
           what, count, (unsigned long)milliseconds, (unsigned long)start.handles, (unsigned long)end.handles,
           (unsigned long)(start.privateBytes / 1024), (unsigned long)(end.privateBytes / 1024),
           (unsigned long)(start.workingSet / 1024), (unsigned long)(end.workingSet / 1024));
    fflush(stdout);
}

void checkGrowth(const char *what, const Usage &start, const Usage &end, const Growth &platform)
{
    host::check(start.handles > 0 && start.privateBytes > 0, what, "the process reported no usage");
    const Growth got = growth(start, end, rounds);
    const double handleBound = platform.handles * rounds + kHandleSlack;
    const double memoryBound = (platform.bytes > 0 ? platform.bytes : 0) * rounds + kMemorySlack;
    host::check(got.handles * rounds <= handleBound, what, "handles grew by %.0f over %d rounds, expected at most %.0f",
                got.handles * rounds, rounds, handleBound);
    host::check(got.bytes * rounds <= memoryBound, what,
                "private bytes grew by %.0f over %d rounds, expected at most %.0f", got.bytes * rounds, rounds,
                memoryBound);
}

// The display round's platform calls made straight on DirectDraw.
bool platformRound(HWND window, PALETTEENTRY *table)
{
    IDirectDraw *directDraw = NULL;
    if (DirectDrawCreate(NULL, &directDraw, NULL) != DD_OK)
        return false;
    bool ok = directDraw->SetCooperativeLevel(window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE) == DD_OK &&
              directDraw->SetDisplayMode(kWidth, kHeight, 8) == DD_OK;
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    IDirectDrawSurface *primary = NULL;
    IDirectDrawPalette *palette = NULL;
    ok = ok && directDraw->CreateSurface(&desc, &primary, NULL) == DD_OK;
    if (ok && directDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, table, &palette, NULL) == DD_OK)
        primary->SetPalette(palette);
    if (ok && primary->Lock(NULL, &desc, DDLOCK_WAIT, NULL) == DD_OK)
        primary->Unlock(desc.lpSurface);
    if (primary)
        primary->Release();
    if (palette)
        palette->Release();
    directDraw->Release();
    return ok;
}

// One life of the display; false at the first step that fails, after naming it.
bool displayRound(HWND window, const PALETTEENTRY *table, const std::vector<BYTE> &block, int round)
{
    if (DDInit(window) != 0) {
        host::check(false, "DDInit", "round %d", round);
        DDClose();
        return false;
    }
    bool ok = DDSetGraphicsMode(kWidth, kHeight, 8) == 0;
    host::check(ok, "DDSetGraphicsMode(640, 480, 8)", "round %d", round);
    if (ok) {
        DDSetPalette(table);
        ok = DDLockSurface() == 0;
        host::check(ok, "DDLockSurface", "round %d", round);
    }
    if (ok) {
        const int x = round % 600, y = round % 440;
        DDCopyToSurface(x, y, block.data(), 32, 32);
        DDCopyToSurfaceMMX(600 - x, 440 - y, block.data(), 32, 32);
        const BYTE *surface = (const BYTE *)DDGetSurfacePointer();
        const int pitch = DDGetSurfacePitch();
        // The last pixel of each block: the one a short copy would miss.
        const BYTE plain = surface[(y + 31) * pitch + x + 31], mmx = surface[(440 - y + 31) * pitch + 600 - x + 31];
        ok = plain == block.back() && mmx == block.back();
        host::check(ok, "copied pixels", "round %d: expected %d, got %d and %d", round, block.back(), plain, mmx);
        DDUnlockSurface();
    }
    DDClose();
    return ok;
}

bool inputRound(HWND window, int round)
{
    if (DI_Init(window) != 0) {
        host::check(false, "DI_Init", "round %d", round);
        return false;
    }
    DI_GetKeyboard();
    DI_GetKey();
    DI_KeyDown(KEYPOLL_KEY_ESCAPE);
    bool ok = DI_GetMouse() != NULL && DI_GetJoystick() != NULL;
    int buttons = DI_GetMouseButtons();
    ok = ok && buttons >= 0 && buttons <= 3;
    host::check(ok, "reads", "round %d", round);
    DI_Synchronize();
    DI_Release();
    return ok;
}

const char kChildFlag[] = "--rounds-here";
const char kRendererKey[] = "Software\\Wine\\AppDefaults\\stress_acceptance.exe\\Direct3D";

// Under Wine every DirectDraw object gets a GL context, a third of a second a round; the
// program's own setting renderer=no3d drops that. Wine reads it as ddraw loads, before
// main, so the rounds run in a second copy of this program started after writing it.
bool runUnderNo3d(int argc, char **argv, int *exitCode)
{
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    if (!ntdll || !GetProcAddress(ntdll, "wine_get_version") || (argc > 1 && !strcmp(argv[1], kChildFlag)))
        return false;
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kRendererKey, 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL) != ERROR_SUCCESS)
        return false;
    RegSetValueExA(key, "renderer", 0, REG_SZ, (const BYTE *)"no3d", 5);
    RegCloseKey(key);

    char self[MAX_PATH], command[MAX_PATH + 64];
    GetModuleFileNameA(NULL, self, sizeof self);
    snprintf(command, sizeof command, "\"%s\" %s %d", self, kChildFlag, rounds);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child = {};
    if (!CreateProcessA(self, command, NULL, NULL, TRUE, 0, NULL, NULL, &startup, &child))
        return false;
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(child.hProcess, &code);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    RegDeleteKeyA(HKEY_CURRENT_USER, kRendererKey);
    *exitCode = (int)code;
    return true;
}

} // namespace

// A number sets the rounds, for a quick look by hand.
int main(int argc, char **argv)
{
    const char *count = argc > 2 && !strcmp(argv[1], kChildFlag) ? argv[2] : argc > 1 ? argv[1] : NULL;
    if (count && atoi(count) > 0)
        rounds = atoi(count);
    int childExit;
    if (runUnderNo3d(argc, argv, &childExit))
        return childExit;

    HWND window = host::createHostWindow("Lifecycle stress");
    PALETTEENTRY table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = PALETTEENTRY{(BYTE)i, (BYTE)(255 - i), (BYTE)(i / 2), 0};
    std::vector<BYTE> block(32 * 32);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = (BYTE)(i % 251 + 1);

    bool ok = platformRound(window, table);
    Usage start = usageNow();
    DWORD began = GetTickCount();
    for (int round = 1; ok && round <= kPlatformRounds; ++round)
        ok = platformRound(window, table);
    host::check(ok, "DirectDraw on its own", "a round failed");
    const Usage platformEnd = usageNow();
    print("DirectDraw on its own", kPlatformRounds, GetTickCount() - began, start, platformEnd);
    const Growth platform = growth(start, platformEnd, kPlatformRounds);

    ok = displayRound(window, table, block, 0);
    start = usageNow();
    began = GetTickCount();
    for (int round = 1; ok && round <= rounds; ++round) {
        ok = displayRound(window, table, block, round);
        host::pumpMessages();
    }
    if (ok) {
        const Usage end = usageNow();
        print("display rounds", rounds, GetTickCount() - began, start, end);
        checkGrowth("display rounds", start, end, platform);
    }

    ok = inputRound(window, 0);
    start = usageNow();
    began = GetTickCount();
    for (int round = 1; ok && round <= rounds; ++round) {
        ok = inputRound(window, round);
        host::pumpMessages();
    }
    if (ok) {
        const Usage end = usageNow();
        print("input rounds", rounds, GetTickCount() - began, start, end);
        checkGrowth("input rounds", start, end, Growth{0, 0});
    }

    DestroyWindow(window);
    return host::summary();
}
