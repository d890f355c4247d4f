#include "field_search.h"

#include "formats.h"
#include "tag_search.h"

#include <string.h>

namespace {

void giveRooms(FieldScratch *scratch, DWORD wanted)
{
    TagTexts *texts = &scratch->texts;
    clearTexts(texts, wanted);
    texts->commentBeforeDescription = TRUE;
    const TagField names[] = {kTitle, kArtist, kAlbum, kAlbumArtist, kGenre, kComposer};
    for (int i = 0; i < 6; ++i)
        giveRoom(texts, names[i], scratch->names[i], kNameRoom);
    giveRoom(texts, kComment, scratch->comment, kCommentRoom);
    const TagField numbers[] = {kYear,        kTrack,     kTrackCount, kDisc,      kDiscCount,
                                kCompilation, kTrackGain, kTrackPeak,  kAlbumGain, kAlbumPeak};
    for (int i = 0; i < 10; ++i)
        giveRoom(texts, numbers[i], scratch->numbers[i], kNumberRoom);
}

// Each reader keeps only the fields the tags before it left empty; a track number and its
// count come from one tag, and so do disc and count.
void readTagsInOrder(const TagPlace *place, FieldScratch *scratch, DWORD wanted, const TagReader *readers)
{
    giveRooms(scratch, wanted);
    for (; *readers; ++readers) {
        (*readers)(place, &scratch->texts);
        settlePairs(&scratch->texts);
    }
}

} // namespace

BOOL findFields(HANDLE handle, DWORD wanted, FieldScratch *scratch)
{
    BoundedFile file;
    DWORD trailerLength;
    if (!openBoundedFile(&file, handle, scratch->window) || !readTrailer(&file, scratch->trailer, &trailerLength))
        return FALSE;
    TagPlace place = {&file, 0, scratch->trailer, trailerLength, FALSE};
    place.id3v1 = trailerLength == kTagSize && isId3v1Trailer(scratch->trailer);

    // The tags come first, with the whole budget, as ReadTrackInfo reads them: audio that
    // costs much to judge (a run of false frame headers, an MP4 of many boxes) then costs its
    // own properties, never the texts.
    BOOL stacked;
    const Format *format = recogniseFormat(&file, &place.streamAt, &stacked);
    readTagsInOrder(&place, scratch, wanted, format->wideTags);

    AudioProperties *properties = &scratch->properties;
    const BOOL audio = readFormatProperties(format, &file, place.streamAt, properties);
    const BOOL refused = properties->container == kUnknownContainer;
    if (!audio) {
        const AudioProperties none = {};
        *properties = none;
    }
    // A stream its reader refuses behind stacked ID3v2 tags is taken for what follows the
    // first of them, another tag: MPEG audio. Only a reader that had the reads it asked for
    // has refused: one the budget stopped has not.
    const Format *fallback = fallbackFormat();
    if (refused && stacked && format != fallback && file.budgetLeft >= kWindowSize)
        readTagsInOrder(&place, scratch, wanted, fallback->wideTags);
    return !file.failed && (carriesAny(&scratch->texts) || audio);
}
