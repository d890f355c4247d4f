// The exports: the platform's file and memory services around the tag search and the record filling.
#include "tag_search.h"
#include "ansi_record.h"

#include <readtrackinfo.h>

namespace {

// Readers share with readers: a player holding the file it plays does not lock the tag
// reader out, while a file someone is writing still does not open.
const DWORD kShareWithReaders = FILE_SHARE_READ;

} // namespace

extern "C" int WINAPI ReadTrackInfo(const char *name, TrackInfo *record)
{
    if (!name || !record)
        return 0;

    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(TagScratch));
    if (!block)
        return 0;
    TagScratch *scratch = (TagScratch *)GlobalLock(block);
    if (!scratch) {
        GlobalFree(block);
        return 0;
    }

    BOOL filled = FALSE;
    HANDLE file = CreateFileA(name, GENERIC_READ, kShareWithReaders, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, NULL);
    if (file != INVALID_HANDLE_VALUE) {
        TagFound found = findTag(file, scratch);
        CloseHandle(file);
        if (found == kId3v1Trailer)
            filled = fillTrackInfo(scratch->trailer, record);
        else if (found == kTextsOfATag)
            filled = fillAnsiRecord(&scratch->texts, record);
    }
    GlobalUnlock(block);
    GlobalFree(block);
    return filled ? 1 : 0;
}
