// VirtualAlloc as zeroed heap blocks, counted; failOperation("VirtualAlloc") refuses one.
#include "memory_double.h"

#include "platform_calls.h"

#include <stdlib.h>

#include <set>

namespace doubles {
namespace {

std::set<void *> blocks;

void resetMemory()
{
    for (void *block : blocks)
        free(block);
    blocks.clear();
}
ResetHook memoryReset(resetMemory);

} // namespace

int liveVirtualBlocks()
{
    return (int)blocks.size();
}

} // namespace doubles

using namespace doubles;

extern "C" LPVOID WINAPI VirtualAlloc(LPVOID address, SIZE_T bytes, DWORD allocationType, DWORD protection)
{
    recordCall("VirtualAlloc", {arg(address), bytes, allocationType, protection});
    if (lastCallFails())
        return NULL;
    void *block = calloc(1, bytes);
    if (block)
        blocks.insert(block);
    return block;
}

extern "C" BOOL WINAPI VirtualFree(LPVOID address, SIZE_T bytes, DWORD freeType)
{
    recordCall("VirtualFree", {arg(address), bytes, freeType});
    if (freeType != MEM_RELEASE || bytes != 0 || !blocks.erase(address))
        return FALSE;
    free(address);
    return TRUE;
}
