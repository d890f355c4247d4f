#include "pressed_between_reads.h"

void markPresses(const DIDEVICEOBJECTDATA_DX3 *events, DWORD eventCount, ButtonBytes buttons, BYTE *state)
{
    for (DWORD i = 0; i < eventCount; ++i) {
        const DIDEVICEOBJECTDATA_DX3 &event = events[i];
        // Unsigned, so offsets below the first button wrap and fall out too.
        if ((event.dwData & 0x80) && event.dwOfs - buttons.first < buttons.count)
            state[event.dwOfs] |= 0x80;
    }
}
