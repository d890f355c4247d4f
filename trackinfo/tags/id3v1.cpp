#include "tags/id3v1.h"

#include "records/genre_names.h"
#include "tags/tags.h"

#include <string.h>

namespace {

const size_t kTitleAt = 3;
const size_t kArtistAt = 33;
const size_t kAlbumAt = 63;
const size_t kYearAt = 93;
const size_t kCommentAt = 97;
const size_t kGenreAt = 127;
// ID3v1.1: a zero at the comment's 29th byte makes its 30th the track number.
const size_t kTrackMarkAt = 125;
const size_t kTrackAt = 126;
const size_t kTextWidth = 30;
const size_t kYearWidth = 4;
const BYTE kNoGenre = 255;

struct TrailerField {
    TagField field;
    size_t at;
    size_t width;
};

const TrailerField kTrailerFields[] = {
    {kTitle, kTitleAt, kTextWidth}, {kArtist, kArtistAt, kTextWidth}, {kAlbum, kAlbumAt, kTextWidth},
    {kYear, kYearAt, kYearWidth},   {kComment, kCommentAt, kTextWidth},
};

// Each record field keeps its last byte for the host's terminator.
const size_t kTextLength = sizeof(TrackInfo::title) - 1;
const size_t kYearLength = sizeof(TrackInfo::year) - 1;

} // namespace

BOOL isId3v1Trailer(const BYTE *tag)
{
    return tag[0] == 'T' && tag[1] == 'A' && tag[2] == 'G';
}

BOOL fillTrackInfo(const BYTE *tag, TrackInfo *record)
{
    if (!isId3v1Trailer(tag))
        return FALSE;

    memcpy(record->title, tag + kTitleAt, kTextLength);
    memcpy(record->artist, tag + kArtistAt, kTextLength);
    memcpy(record->album, tag + kAlbumAt, kTextLength);
    memcpy(record->year, tag + kYearAt, kYearLength);
    memcpy(record->comment, tag + kCommentAt, kTextLength);

    BYTE genre = tag[kGenreAt];
    if (genre > kUnknownGenre)
        genre = kUnknownGenre;
    memcpy(record->genre, GenreNames[genre].bytes, kTextLength);
    return TRUE;
}

void readId3v1(const BYTE *tag, TagTexts *texts)
{
    if (!isId3v1Trailer(tag))
        return;
    const BOOL hasTrack = tag[kTrackMarkAt] == 0 && tag[kTrackAt] != 0;
    for (const TrailerField &place : kTrailerFields) {
        if (!wants(texts, place.field))
            continue;
        DWORD width = (DWORD)place.width;
        if (place.field == kComment && hasTrack)
            width = (DWORD)(kTrackMarkAt - kCommentAt);
        if (width > textRoom(texts, place.field))
            width = textRoom(texts, place.field);
        memcpy(textBuffer(texts, place.field), tag + place.at, width);
        keepText(texts, place.field, kAnsiCodePage, width);
    }
    if (hasTrack && wants(texts, kTrack))
        keepNumberPair(texts, kTrack, tag[kTrackAt], 0);
    if (tag[kGenreAt] != kNoGenre && wants(texts, kGenre))
        texts->genreCode = tag[kGenreAt];
}

void readId3v1Trailer(const TagPlace *place, TagTexts *texts)
{
    if (place->id3v1)
        readId3v1(place->trailer, texts);
}
