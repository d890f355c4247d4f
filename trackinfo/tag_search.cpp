#include "tag_search.h"

#include "ape.h"
#include "audio_start.h"
#include "flac.h"
#include "id3v2.h"
#include "mp4.h"
#include "ogg.h"

#include <string.h>

BOOL readTrailer(BoundedFile *file, BYTE *trailer, DWORD *length)
{
    *length = file->size < kTagSize ? (DWORD)file->size : kTagSize;
    const BYTE *bytes = bytesAt(file, file->size - *length, *length);
    if (!bytes)
        return FALSE;
    memcpy(trailer, bytes, *length);
    return TRUE;
}

TagFound findTag(HANDLE handle, TagScratch *scratch)
{
    BoundedFile file;
    DWORD trailerLength;
    if (!openBoundedFile(&file, handle, scratch->window) || !readTrailer(&file, scratch->trailer, &trailerLength))
        return kNoTag;
    if (trailerLength == kTagSize && isId3v1Trailer(scratch->trailer))
        return kId3v1Trailer;

    // A tag that gives none of the fields counts as no tag, so the next one is tried.
    TagTexts *texts = &scratch->texts;
    clearTexts(texts, kAnsiFields);
    for (int field = kTitle; field <= kGenre; ++field)
        giveRoom(texts, (TagField)field, scratch->room[field], kTextBytes);
    readId3v2(&file, 0, texts);
    if (!carriesAny(texts) && trailerLength >= kApeFooterSize)
        readApe(&file, scratch->trailer + trailerLength - kApeFooterSize, file.size, texts);
    if (!carriesAny(texts)) {
        // The stream begins after every leading ID3v2 tag, however many a writer stacked.
        const ULONGLONG streamAt = afterLeadingId3v2Tags(&file);
        readFlac(&file, streamAt, texts);
        if (!carriesAny(texts))
            readOgg(&file, streamAt, texts);
        if (!carriesAny(texts))
            readMp4(&file, streamAt, texts);
    }
    if (file.failed || !carriesAny(texts))
        return kNoTag;
    return kTextsOfATag;
}
