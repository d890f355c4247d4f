/*
 * Stands in for DirectDraw with a device, surfaces and palettes whose answers a test scripts.
 * Calls through the interfaces are recorded first, then checked for use after release, and then
 * either fail as told or act on the shared state. SetDisplayMode stores the mode from which
 * CreateSurface sizes its memory, so the mode has to be set first. The newest surface is also kept
 * as the primary one, through which tests read pixels, guards and palette or take the display
 * away.
 */
#include "ddraw_double.h"

#include "counted_object.h"
#include "platform_calls.h"
#include "time_double.h"

#include <string.h>

#include <memory>

namespace doubles {
namespace {

// Placed before the first row and after the last, and filled with a known value, so that a write
// outside the surface leaves a trace.
const size_t kGuardBytes = 64;
const BYTE kGuardValue = 0xA5;

// Most answers are read at the moment of the call, so a test can change them midway. The padding
// and the count of lost locks are taken when a surface is created.
DirectDrawScript script;
// The last mode set successfully; zero until then, which would give a surface no rows.
DWORD modeWidth, modeHeight, modeDepth;
// True from takeDisplayAway until the next successful SetDisplayMode. Restore refuses while it
// holds.
bool desktopModeShown = false;

// Owns the devices, surfaces and palettes. Plain pointers to them elsewhere stay valid until the
// reset clears the pool, even after the last release.
ObjectPool objects;

class FakePalette : public IDirectDrawPalette, public CountedObject {
public:
    // Copies all 256 entries, so the caller's table must be that long and may change afterwards.
    explicit FakePalette(const PALETTEENTRY *table) { memcpy(entries, table, sizeof entries); }
    PALETTEENTRY entries[256];

    ULONG Release() override { return dropReference("IDirectDrawPalette::Release", this); }
    HRESULT GetEntries(DWORD flags, DWORD first, DWORD count, LPPALETTEENTRY out) override
    {
        recordCall("IDirectDrawPalette::GetEntries", {arg(this), flags, first, count, arg(out)});
        touch();
        if (lastCallFails())
            return DDERR_GENERIC;
        // Subtracting avoids the wraparound first + count could have. From entry 250, a count of 6
        // passes and 7 is refused.
        if (first >= 256 || count > 256 - first)
            return DDERR_GENERIC;
        memcpy(out, entries + first, count * sizeof(PALETTEENTRY));
        return DD_OK;
    }
    HRESULT SetEntries(DWORD flags, DWORD first, DWORD count, LPPALETTEENTRY in) override
    {
        recordCall("IDirectDrawPalette::SetEntries", {arg(this), flags, first, count, arg(in)});
        touch();
        if (lastCallFails())
            return DDERR_GENERIC;
        // Checked before storing, so a refused call leaves the palette as it was.
        if (first >= 256 || count > 256 - first)
            return DDERR_GENERIC;
        memcpy(entries + first, in, count * sizeof(PALETTEENTRY));
        return DD_OK;
    }
    // For the surface that attaches the palette. It is not a platform call, so it is not recorded.
    void addReference() { ++references; }
};

class FakeSurface : public IDirectDrawSurface, public CountedObject {
public:
    // Members are initialized in declaration order, and memory is sized from pitch, so pitch must
    // stay declared before it. With 640-byte rows and 32 bytes of padding the pitch is 672.
    FakeSurface(DWORD rowBytes, DWORD rows)
        : rowBytes(rowBytes), rows(rows), pitch((LONG)rowBytes + script.pitchPadding),
          memory(kGuardBytes * 2 + (size_t)pitch * rows, kGuardValue)
    {
    }
    DWORD rowBytes, rows;
    LONG pitch;
    std::vector<BYTE> memory;
    int lostLocksLeft = script.lostLocks;
    bool lostToDesktop = false;
    FakePalette *palette = nullptr;

    // Bottom-up, the top row is the last in memory: with a pitch of 640 and 480 rows it begins 640
    // * 479 = 306560 bytes in. It goes with signedPitch, which then steps backwards.
    BYTE *topRow()
    {
        BYTE *start = memory.data() + kGuardBytes;
        return script.bottomUp ? start + (size_t)pitch * (rows - 1) : start;
    }
    LONG signedPitch() const { return script.bottomUp ? -pitch : pitch; }

    ULONG Release() override { return dropReference("IDirectDrawSurface::Release", this); }
    // The surface holds a reference to its palette and gives it up here, through Release, so that
    // shows among the recorded calls.
    void onLastRelease() override
    {
        if (palette)
            palette->Release();
        palette = nullptr;
    }
    HRESULT GetPixelFormat(LPDDPIXELFORMAT format) override
    {
        recordCall("IDirectDrawSurface::GetPixelFormat", {arg(this), arg(format)});
        touch();
        if (lastCallFails())
            return DDERR_GENERIC;
        // The caller's size field outlives the copy of the whole structure.
        DWORD size = format->dwSize;
        *format = script.pixelFormat;
        format->dwSize = size;
        return DD_OK;
    }
    HRESULT Lock(void *rect, LPDDSURFACEDESC desc, DWORD flags, HANDLE event) override
    {
        recordCall("IDirectDrawSurface::Lock", {arg(this), arg(rect), arg(desc), flags, arg(event), desc->dwSize});
        touch();
        if (lastCallFails())
            return DDERR_GENERIC;
        // These losses run out by themselves, one per attempt: a count of 2 fails two locks and
        // lets the third go on, with or without Restore.
        if (lostLocksLeft > 0) {
            --lostLocksLeft;
            return DDERR_SURFACELOST;
        }
        // This loss lasts until Restore succeeds, and that first needs a new SetDisplayMode.
        if (lostToDesktop)
            return DDERR_SURFACELOST;
        if (script.lock != DD_OK)
            return script.lock;
        // Just these two fields are filled in; the rest of the description stays as the caller
        // passed it.
        desc->lpSurface = topRow();
        desc->lPitch = signedPitch();
        return DD_OK;
    }
    HRESULT Restore() override
    {
        recordCall("IDirectDrawSurface::Restore", {arg(this)});
        touch();
        if (lastCallFails())
            return DDERR_GENERIC;
        if (desktopModeShown)
            return DDERR_WRONGMODE;
        lostToDesktop = false;
        return DD_OK;
    }
    HRESULT SetPalette(LPDIRECTDRAWPALETTE newPalette) override
    {
        recordCall("IDirectDrawSurface::SetPalette", {arg(this), arg(newPalette)});
        touch();
        if (lastCallFails())
            return DDERR_GENERIC;
        FakePalette *next = static_cast<FakePalette *>(newPalette);
        // The new reference is taken before the old one is dropped, so attaching the same palette
        // again cannot bring its count to zero in between. Null detaches.
        if (next)
            next->addReference();
        if (palette)
            palette->Release();
        palette = next;
        return DD_OK;
    }
    HRESULT Unlock(LPVOID data) override
    {
        recordCall("IDirectDrawSurface::Unlock", {arg(this), arg(data)});
        touch();
        return lastCallFails() ? DDERR_GENERIC : DD_OK;
    }
};

// Not an owning pointer. It stays set after the surface is released, so a test can still look at
// the memory, until the reset.
FakeSurface *primary = nullptr;

class FakeDirectDraw : public IDirectDraw, public CountedObject {
public:
    ULONG Release() override { return dropReference("IDirectDraw::Release", this); }
    HRESULT CreatePalette(DWORD flags, LPPALETTEENTRY table, LPDIRECTDRAWPALETTE *slot, IUnknown *outer) override
    {
        recordCall("IDirectDraw::CreatePalette", {arg(this), flags, arg(table), arg(slot), arg(outer)});
        touch();
        if (lastCallFails() || script.createPalette != DD_OK) {
            *slot = NULL; // as the platform does on failure
            // A scripted error takes precedence over the generic one.
            return script.createPalette != DD_OK ? script.createPalette : DDERR_GENERIC;
        }
        *slot = objects.keep(new FakePalette(table));
        return DD_OK;
    }
    HRESULT CreateSurface(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE *slot, IUnknown *outer) override
    {
        recordCall("IDirectDraw::CreateSurface",
                   {arg(this), arg(desc), arg(slot), arg(outer), desc->dwSize, desc->dwFlags, desc->ddsCaps.dwCaps});
        touch();
        if (lastCallFails() || script.createSurface != DD_OK) {
            *slot = NULL;
            return script.createSurface != DD_OK ? script.createSurface : DDERR_GENERIC;
        }
        // Adding 1 before dividing makes depth 15 take 2 bytes per pixel like 16; 8 gives 1 and 24
        // gives 3.
        primary = objects.keep(new FakeSurface(modeWidth * ((modeDepth + 1) / 8), modeHeight));
        *slot = primary;
        return DD_OK;
    }
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override
    {
        recordCall("IDirectDraw::SetCooperativeLevel", {arg(this), arg(window), flags});
        touch();
        if (lastCallFails())
            return DDERR_GENERIC;
        return script.cooperativeLevel;
    }
    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD depth) override
    {
        recordCall("IDirectDraw::SetDisplayMode", {arg(this), width, height, depth});
        touch();
        if (lastCallFails())
            return DDERR_GENERIC;
        if (script.setDisplayMode != DD_OK)
            return script.setDisplayMode;
        // Reached only on success, so a refused mode keeps the old one. Surfaces that already
        // exist keep their size.
        modeWidth = width;
        modeHeight = height;
        modeDepth = depth;
        desktopModeShown = false;
        return DD_OK;
    }
    HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event) override
    {
        recordCall("IDirectDraw::WaitForVerticalBlank", {arg(this), flags, arg(event)});
        touch();
        if (lastCallFails())
            return DDERR_GENERIC;
        // With a rate of 0 the wait returns without moving the clock.
        if (script.blankRate)
            advanceClockToNextBlank(script.blankRate);
        return DD_OK;
    }
};

// Clearing the pool destroys objects without calling Release, so nothing is recorded, but
// interface pointers still held from before become invalid.
void resetDirectDraw()
{
    script = DirectDrawScript();
    objects.clear();
    primary = nullptr;
    modeWidth = modeHeight = modeDepth = 0;
    desktopModeShown = false;
}
ResetHook directDrawReset(resetDirectDraw);

} // namespace

DirectDrawScript &directDrawScript()
{
    return script;
}

// The desktop mode is noted even when there is no surface yet. Dropping the palette gives up just
// the surface's reference; one the caller holds keeps it alive.
void takeDisplayAway(bool dropPalette)
{
    desktopModeShown = true;
    if (!primary)
        return;
    primary->lostToDesktop = true;
    if (dropPalette && primary->palette) {
        primary->palette->Release();
        primary->palette = nullptr;
    }
}

int liveDirectDrawObjects()
{
    return objects.live();
}

int createdDirectDrawObjects()
{
    return objects.created();
}

// Rows are in the host's order: row r starts at the pointer plus r times the pitch, which is
// negative for a bottom-up surface.
SurfaceMemory primarySurfaceMemory()
{
    if (!primary)
        return SurfaceMemory{nullptr, 0, 0, 0};
    return SurfaceMemory{primary->topRow(), primary->signedPitch(), primary->rowBytes, primary->rows};
}

bool primarySurfaceGuardsIntact()
{
    if (!primary)
        return true;
    const std::vector<BYTE> &memory = primary->memory;
    // One pass covers both guards, counting in from each end of the memory.
    for (size_t i = 0; i < kGuardBytes; ++i)
        if (memory[i] != kGuardValue || memory[memory.size() - 1 - i] != kGuardValue)
            return false;
    // The padding past each row is outside the surface too.
    const BYTE *start = memory.data() + kGuardBytes;
    // Rows are walked in memory order; the padding follows each row's pixels whichever way the
    // picture runs.
    for (DWORD row = 0; row < primary->rows; ++row)
        for (LONG i = (LONG)primary->rowBytes; i < primary->pitch; ++i)
            if (start[(size_t)row * primary->pitch + i] != kGuardValue)
                return false;
    return true;
}

// Needs a surface to exist. Only pixels are written, so the guard check still holds afterwards.
void fillPrimarySurface(BYTE value)
{
    BYTE *start = primary->memory.data() + kGuardBytes;
    for (DWORD row = 0; row < primary->rows; ++row)
        memset(start + (size_t)row * primary->pitch, value, primary->rowBytes);
}

// The pointer is lent without adding a reference, so the caller must not release it.
IDirectDrawPalette *attachedPalette()
{
    return primary ? primary->palette : nullptr;
}

// The palette must come from CreatePalette here, since the cast is unchecked. The result is the
// live table, so later SetEntries calls show through it.
const PALETTEENTRY *paletteEntries(IDirectDrawPalette *palette)
{
    return static_cast<FakePalette *>(palette)->entries;
}

} // namespace doubles

using namespace doubles;

extern "C" HRESULT WINAPI DirectDrawCreate(GUID *driver, LPDIRECTDRAW *slot, IUnknown *outer)
{
    recordCall("DirectDrawCreate", {arg(driver), arg(slot), arg(outer)});
    if (lastCallFails() || script.create != DD_OK) {
        *slot = NULL;
        return script.create != DD_OK ? script.create : DDERR_GENERIC;
    }
    *slot = objects.keep(new FakeDirectDraw());
    return DD_OK;
}
