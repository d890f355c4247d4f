// ReadTrackInfo.dll, the tag reader: exports that read the tags of an audio file into the
// host's record (the 160-byte ANSI one, and the wide one with the audio's properties), or one
// of its pictures into the host's picture record and buffer, and keep nothing between calls.
// Beside this file: the table of formats (format.h, formats.cpp), which tells a file's format
// by its content, once; the search for the tags that fill each record (tag_search.h for the
// ANSI one, field_search.h for the wide one), in the order the format's record gives; a
// folder per family of formats that share a container (mpeg, flac, ogg, mp4, riff, modules,
// dsd); the tags many formats share (tags); the file read within bounds (io); the conversion
// of the texts into the records (records); and the choice of a picture (pictures). Adding a
// format is one folder, one row in formats.cpp, and its sources in CMakeLists.txt.
//
// The exports: the platform's file and memory services around the tag searches and the
// record fillings.
#include "records/ansi_record.h"
#include "field_search.h"
#include "pictures/picture_search.h"
#include "tag_search.h"
#include "records/wide_record.h"
#include "records/wide_text.h"

#include <readtrackinfo.h>

namespace {

// Readers share with readers: a player holding the file it plays does not lock the tag
// reader out, while a file someone is writing still does not open.
const DWORD kShareWithReaders = FILE_SHARE_READ;
const DWORD kOpenFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN;

// One zero-filled block for the call's scratch, locked; NULL with nothing held when the
// platform has none.
HGLOBAL lockScratch(SIZE_T bytes, void **scratch)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    if (!block)
        return NULL;
    *scratch = GlobalLock(block);
    if (!*scratch) {
        GlobalFree(block);
        return NULL;
    }
    return block;
}

void releaseScratch(HGLOBAL block)
{
    GlobalUnlock(block);
    GlobalFree(block);
}

// Every text of the ANSI code page widened before the record is touched, so that a failed
// conversion leaves it as the host gave it.
BOOL widenAnsiTexts(FieldScratch *scratch)
{
    for (int field = 0; field < kFieldCount; ++field)
        if (!widenAnsiText(&scratch->texts.fields[field], scratch->decoded,
                           sizeof scratch->decoded / sizeof scratch->decoded[0]))
            return FALSE;
    return TRUE;
}

} // namespace

extern "C" int WINAPI ReadTrackInfo(const char *name, TrackInfo *record)
{
    if (!name || !record)
        return 0;
    TagScratch *scratch;
    HGLOBAL block = lockScratch(sizeof(TagScratch), (void **)&scratch);
    if (!block)
        return 0;

    BOOL filled = FALSE;
    HANDLE file = CreateFileA(name, GENERIC_READ, kShareWithReaders, NULL, OPEN_EXISTING, kOpenFlags, NULL);
    if (file != INVALID_HANDLE_VALUE) {
        TagFound found = findTag(file, scratch);
        CloseHandle(file);
        if (found == kId3v1Trailer)
            filled = fillTrackInfo(scratch->trailer, record);
        else if (found == kTextsOfATag)
            filled = fillAnsiRecord(&scratch->texts, record);
    }
    releaseScratch(block);
    return filled ? 1 : 0;
}

extern "C" int WINAPI ReadTrackInfoW(const WCHAR *name, TrackInfoW *record)
{
    // The size is the record's version: a host built with the first version's header has room
    // for its fields alone, one of a later version has more than this one's.
    if (!name || !record || record->size < TRACKINFOW_FIRST_SIZE)
        return 0;
    const BOOL grown = record->size >= sizeof(TrackInfoW);
    FieldScratch *scratch;
    HGLOBAL block = lockScratch(sizeof(FieldScratch), (void **)&scratch);
    if (!block)
        return 0;

    BOOL filled = FALSE;
    HANDLE file = CreateFileW(name, GENERIC_READ, kShareWithReaders, NULL, OPEN_EXISTING, kOpenFlags, NULL);
    if (file != INVALID_HANDLE_VALUE) {
        const BOOL found = findFields(file, grown ? kAllFields : kFirstWideFields, scratch);
        CloseHandle(file);
        if (found && widenAnsiTexts(scratch)) {
            fillWideRecord(&scratch->texts, &scratch->properties, record);
            if (grown)
                fillGrownWideRecord(&scratch->texts, record);
            filled = TRUE;
        }
    }
    releaseScratch(block);
    return filled ? 1 : 0;
}

extern "C" int WINAPI ReadTrackPictureW(const WCHAR *name, DWORD index, TrackPictureW *picture, void *data,
                                        DWORD capacity)
{
    // A record of a later version is larger; one smaller than this version's has no room.
    if (!name || !picture || picture->size < sizeof(TrackPictureW))
        return 0;
    PictureScratch *scratch;
    HGLOBAL block = lockScratch(sizeof(PictureScratch), (void **)&scratch);
    if (!block)
        return 0;

    BOOL filled = FALSE;
    HANDLE file = CreateFileW(name, GENERIC_READ, kShareWithReaders, NULL, OPEN_EXISTING, kOpenFlags, NULL);
    if (file != INVALID_HANDLE_VALUE) {
        filled = findPicture(file, scratch, index, picture, data, capacity);
        CloseHandle(file);
    }
    releaseScratch(block);
    return filled ? 1 : 0;
}
