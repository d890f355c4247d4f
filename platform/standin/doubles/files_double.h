// Scripted file and global-memory services over the real file system: files are
// opened with the POSIX calls, global blocks are heap blocks, and what is still
// open or allocated can be counted.
#pragma once

#include <windows.h>

#include <string>

namespace doubles {

struct FilesScript {
    bool allocFails = false;       // GlobalAlloc answers NULL
    bool lockYieldsNull = false;   // GlobalLock answers NULL and locks nothing
    DWORD readLimit = 0xFFFFFFFFu; // ReadFile delivers at most this many bytes
};

FilesScript &filesScript();

// Another program holds this file open for reading and writing and shares both,
// so an open that does not share both is refused, as the platform refuses it.
void holdOpenElsewhere(const std::string &path);

int liveFileHandles();
int liveGlobalBlocks();
// Locks taken and not yet undone, over every live block.
int heldGlobalLocks();

} // namespace doubles
