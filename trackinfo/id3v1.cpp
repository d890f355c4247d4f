#include "id3v1.h"

#include "genre_names.h"

#include <string.h>

namespace {

const size_t kTitleAt = 3;
const size_t kArtistAt = 33;
const size_t kAlbumAt = 63;
const size_t kYearAt = 93;
const size_t kCommentAt = 97;
const size_t kGenreAt = 127;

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
