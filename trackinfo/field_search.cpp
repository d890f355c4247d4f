#include "field_search.h"

#include "ape.h"
#include "flac.h"
#include "id3v2.h"
#include "mp4.h"
#include "ogg.h"
#include "riff.h"
#include "tag_search.h"

#include <string.h>

namespace {

void giveRooms(FieldScratch *scratch)
{
    TagTexts *texts = &scratch->texts;
    clearTexts(texts, kAllFields);
    texts->commentBeforeDescription = TRUE;
    const TagField names[] = {kTitle, kArtist, kAlbum, kAlbumArtist, kGenre};
    for (int i = 0; i < 5; ++i)
        giveRoom(texts, names[i], scratch->names[i], kNameRoom);
    giveRoom(texts, kComment, scratch->comment, kCommentRoom);
    const TagField numbers[] = {kYear, kTrack, kTrackCount, kDisc, kDiscCount};
    for (int i = 0; i < 5; ++i)
        giveRoom(texts, numbers[i], scratch->numbers[i], kNumberRoom);
}

// The container its tags show, for a file whose audio the reader does not know: the stream
// after any ID3v2 tag, or RIFF WAVE. Anything else takes the order of MPEG audio, where tags
// at either end are the norm.
AudioContainer containerOfTags(BoundedFile *file, ULONGLONG streamAt)
{
    const BYTE *head = bytesAt(file, streamAt, 8);
    if (head && memcmp(head, "fLaC", 4) == 0)
        return kFlacStream;
    if (head && memcmp(head, "OggS", 4) == 0)
        return kOggVorbis;
    if (head && memcmp(head + 4, "ftyp", 4) == 0)
        return kMp4;
    const BYTE *riff = bytesAt(file, 0, 12);
    if (riff && memcmp(riff, "RIFF", 4) == 0 && memcmp(riff + 8, "WAVE", 4) == 0)
        return kWave;
    return kMpegAudio;
}

// The APE tag ends where the ID3v1 trailer begins, or at the file's end.
void readApeBefore(BoundedFile *file, ULONGLONG end, TagTexts *texts)
{
    if (end < kApeFooterSize)
        return;
    BYTE footer[kApeFooterSize];
    const BYTE *bytes = bytesAt(file, end - kApeFooterSize, kApeFooterSize);
    if (!bytes)
        return;
    memcpy(footer, bytes, kApeFooterSize);
    readApe(file, footer, end, texts);
}

// Each reader keeps only the fields the tags before it left empty.
void readTagsInOrder(BoundedFile *file, FieldScratch *scratch, AudioContainer container, ULONGLONG streamAt,
                     BOOL trailer)
{
    giveRooms(scratch);
    TagTexts *texts = &scratch->texts;
    switch (container) {
    case kFlacStream:
        readFlac(file, streamAt, texts);
        settlePairs(texts);
        readId3v2(file, 0, texts);
        settlePairs(texts);
        if (trailer)
            readId3v1(scratch->trailer, texts);
        break;
    case kOggVorbis:
    case kOggOpus:
        readOgg(file, streamAt, texts);
        break;
    case kMp4:
        readMp4(file, streamAt, texts);
        break;
    case kWave:
        readRiff(file, texts);
        break;
    default:
        readId3v2(file, 0, texts);
        settlePairs(texts);
        readApeBefore(file, file->size - (trailer ? kTagSize : 0), texts);
        settlePairs(texts);
        if (trailer)
            readId3v1(scratch->trailer, texts);
        break;
    }
}

BOOL sameTagOrder(AudioContainer one, AudioContainer other)
{
    const BOOL oneOgg = one == kOggVorbis || one == kOggOpus;
    const BOOL otherOgg = other == kOggVorbis || other == kOggOpus;
    return oneOgg || otherOgg ? oneOgg && otherOgg : one == other;
}

} // namespace

BOOL findFields(HANDLE handle, FieldScratch *scratch)
{
    BoundedFile file;
    DWORD trailerLength;
    if (!openBoundedFile(&file, handle, scratch->window) || !readTrailer(&file, scratch->trailer, &trailerLength))
        return FALSE;
    const BOOL trailer = trailerLength == kTagSize && isId3v1Trailer(scratch->trailer);

    // The tags come first, with the whole budget, as ReadTrackInfo reads them: audio that
    // costs much to judge (a run of false frame headers, an MP4 of many boxes) then costs its
    // own properties, never the texts. The order of the tags is the one of the container the
    // stream announces.
    const ULONGLONG streamAt = readId3v2(&file, 0, NULL);
    AudioContainer announced;
    ULONGLONG audioAt;
    if (!announcedContainer(&file, &announced, &audioAt))
        announced = kMpegAudio;
    readTagsInOrder(&file, scratch, announced, audioAt, trailer);

    AudioProperties *properties = &scratch->properties;
    const BOOL audio = readAudioProperties(&file, properties);
    const AudioContainer known = properties->container;
    if (!audio) {
        const AudioProperties none = {};
        *properties = none;
    }
    // A stream its reader refuses behind stacked ID3v2 tags takes the order the first of them
    // shows. Only a reader that had the reads it asked for has refused: one the budget stopped
    // has not.
    const AudioContainer container = known != kUnknownContainer ? known : containerOfTags(&file, streamAt);
    if (!sameTagOrder(container, announced) && file.budgetLeft >= kWindowSize)
        readTagsInOrder(&file, scratch, container, audioAt, trailer);
    return !file.failed && (carriesAny(&scratch->texts) || audio);
}
