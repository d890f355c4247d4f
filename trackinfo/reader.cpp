// The export: the platform's file and memory services around the record filling.
#include "tag_record.h"

#include <readtrackinfo.h>

namespace {

// The open shares nothing, so a file that another program has open fails to open.
const DWORD kShareNothing = 0;

// Reads the file's last kTagSize bytes into the buffer; FALSE when there are not
// that many. A 64-bit move keeps files of 4 GiB and more readable.
BOOL readTrailer(const char *name, BYTE *buffer)
{
    HANDLE file = CreateFileA(name, GENERIC_READ, kShareNothing, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;

    LARGE_INTEGER fromEnd;
    fromEnd.QuadPart = -(LONGLONG)kTagSize;
    DWORD bytesRead = 0;
    if (SetFilePointerEx(file, fromEnd, NULL, FILE_END))
        ReadFile(file, buffer, kTagSize, &bytesRead, NULL);
    CloseHandle(file);
    return bytesRead == kTagSize;
}

} // namespace

extern "C" int WINAPI ReadTrackInfo(const char *name, TrackInfo *record)
{
    if (!name || !record)
        return 0;

    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kTagSize);
    if (!block)
        return 0;
    BYTE *buffer = (BYTE *)GlobalLock(block);
    if (!buffer) {
        GlobalFree(block);
        return 0;
    }

    BOOL found = readTrailer(name, buffer) && fillTrackInfo(buffer, record);
    GlobalUnlock(block);
    GlobalFree(block);
    return found ? 1 : 0;
}
