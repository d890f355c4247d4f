// The 256-entry palette of 8-bit modes, kept by whichever backend presents.
#include "backend.h"

#include <pixwell.h>

extern "C" {

void WINAPI DDSetPalette(const PALETTEENTRY *table)
{
    activeBackend().setPalette(table);
}

void WINAPI DDSetColor(int index, const PALETTEENTRY *entry)
{
    activeBackend().setColor(index, entry);
}

void WINAPI DDGetColor(int index, PALETTEENTRY *entry)
{
    activeBackend().getColor(index, entry);
}

} // extern "C"
