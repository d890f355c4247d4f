#include "tag_search.h"

#include "formats.h"
#include "tags/tags.h"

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
    TagPlace place = {&file, 0, scratch->trailer, trailerLength, FALSE};
    readLeadingId3v2(&place, texts);
    if (!carriesAny(texts))
        readApeTag(&place, texts);
    // The stream is looked at only when those give nothing: a tag at the file's start that
    // gives a field costs no read beyond it.
    if (!carriesAny(texts)) {
        const Format *format = recogniseFormat(&file, &place.streamAt, NULL);
        for (const TagReader *reader = format->ansiTags; *reader && !carriesAny(texts); ++reader)
            (*reader)(&place, texts);
    }
    if (file.failed || !carriesAny(texts))
        return kNoTag;
    return kTextsOfATag;
}
