// The 256-entry palette of 8-bit modes.
#include "display_state.h"

#include <pixwell.h>

extern "C" {

void WINAPI DDSetPalette(const PALETTEENTRY *table)
{
    if (!displayState.primary)
        return;
    // A palette of its own slot, so a failed creation leaves the current one working.
    IDirectDrawPalette *created = NULL;
    if (displayState.directDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, const_cast<LPPALETTEENTRY>(table),
                                               &created, NULL) != DD_OK)
        return;
    const HRESULT attached = displayState.primary->SetPalette(created);
    releasePalette();
    displayState.palette = created;
    displayState.paletteAttached = attached == DD_OK;
}

void WINAPI DDSetColor(int index, const PALETTEENTRY *entry)
{
    if (displayState.palette)
        displayState.palette->SetEntries(0, (DWORD)index, 1, const_cast<LPPALETTEENTRY>(entry));
}

void WINAPI DDGetColor(int index, PALETTEENTRY *entry)
{
    if (displayState.palette)
        displayState.palette->GetEntries(0, (DWORD)index, 1, entry);
}

} // extern "C"
