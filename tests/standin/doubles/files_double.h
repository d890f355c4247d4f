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

const DWORD kGenericWrite = 0x40000000u;
const DWORD kShareWrite = 0x2u;

// Another program holds this file open with this access and sharing (by default reading and
// writing, sharing both); an open that conflicts with it is refused, as the platform refuses it.
void holdOpenElsewhere(const std::string &path, DWORD access = GENERIC_READ | kGenericWrite,
                       DWORD shareMode = FILE_SHARE_READ | kShareWrite);

int liveFileHandles();
// ReadFile calls, the bytes they delivered, and those asked to read past the file's end.
int fileReads();
uint64_t bytesDelivered();
int readsPastTheEnd();
int liveGlobalBlocks();
// Locks taken and not yet undone, over every live block.
int heldGlobalLocks();

} // namespace doubles
