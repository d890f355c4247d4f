// VirtualAlloc as zeroed heap blocks with guard bytes on both sides, counted;
// failOperation("VirtualAlloc") refuses one.
#include "memory_double.h"

#include "platform_calls.h"

#include <stdlib.h>
#include <string.h>

#include <map>

namespace doubles {
namespace {

const size_t kGuardBytes = 64;
const BYTE kGuardValue = 0xA5;

// The address handed out -> the bytes asked for.
std::map<BYTE *, SIZE_T> blocks;
bool guardsDamagedBeforeFree = false;

BYTE *start(BYTE *handedOut)
{
    return handedOut - kGuardBytes;
}

bool guardsIntact(BYTE *handedOut, SIZE_T bytes)
{
    for (size_t i = 0; i < kGuardBytes; ++i)
        if (start(handedOut)[i] != kGuardValue || handedOut[bytes + i] != kGuardValue)
            return false;
    return true;
}

void resetMemory()
{
    for (const auto &block : blocks)
        free(start(block.first));
    blocks.clear();
    guardsDamagedBeforeFree = false;
}
ResetHook memoryReset(resetMemory);

} // namespace

int liveVirtualBlocks()
{
    return (int)blocks.size();
}

bool virtualBlockGuardsIntact()
{
    if (guardsDamagedBeforeFree)
        return false;
    for (const auto &block : blocks)
        if (!guardsIntact(block.first, block.second))
            return false;
    return true;
}

} // namespace doubles

using namespace doubles;

extern "C" LPVOID WINAPI VirtualAlloc(LPVOID address, SIZE_T bytes, DWORD allocationType, DWORD protection)
{
    recordCall("VirtualAlloc", {arg(address), bytes, allocationType, protection});
    if (lastCallFails() || bytes > (SIZE_T)-1 - 2 * kGuardBytes)
        return NULL;
    BYTE *memory = (BYTE *)malloc(bytes + 2 * kGuardBytes);
    if (!memory)
        return NULL;
    memset(memory, kGuardValue, kGuardBytes);
    memset(memory + kGuardBytes, 0, bytes);
    memset(memory + kGuardBytes + bytes, kGuardValue, kGuardBytes);
    BYTE *handedOut = memory + kGuardBytes;
    blocks[handedOut] = bytes;
    return handedOut;
}

extern "C" BOOL WINAPI VirtualFree(LPVOID address, SIZE_T bytes, DWORD freeType)
{
    recordCall("VirtualFree", {arg(address), bytes, freeType});
    auto found = blocks.find((BYTE *)address);
    if (freeType != MEM_RELEASE || bytes != 0 || found == blocks.end())
        return FALSE;
    if (!guardsIntact(found->first, found->second))
        guardsDamagedBeforeFree = true;
    free(start(found->first));
    blocks.erase(found);
    return TRUE;
}
