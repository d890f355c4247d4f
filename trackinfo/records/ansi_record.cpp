#include "records/ansi_record.h"

#include "records/ansi_text.h"
#include "records/genre_names.h"
#include "records/genre_text.h"

#include <stddef.h>
#include <string.h>

namespace {

// Each record field keeps its last byte for the host's terminator.
struct FieldPlace {
    TagField field;
    size_t offset;
    DWORD width;
};

const FieldPlace kPlaces[] = {
    {kTitle, offsetof(TrackInfo, title), sizeof(TrackInfo::title) - 1},
    {kArtist, offsetof(TrackInfo, artist), sizeof(TrackInfo::artist) - 1},
    {kAlbum, offsetof(TrackInfo, album), sizeof(TrackInfo::album) - 1},
    {kYear, offsetof(TrackInfo, year), sizeof(TrackInfo::year) - 1},
    {kComment, offsetof(TrackInfo, comment), sizeof(TrackInfo::comment) - 1},
    {kGenre, offsetof(TrackInfo, genre), sizeof(TrackInfo::genre) - 1},
};

// A field's bytes as they go into the record: all of them, or fewer and then a zero byte.
struct FieldBytes {
    char bytes[sizeof(TrackInfo::title) - 1];
    DWORD length;
};

// The genre field as the ID3v1 path fills it: the slot's name, its zero and its spaces.
void genreSlot(int code, FieldBytes *out)
{
    if (code > kUnknownGenre)
        code = kUnknownGenre;
    out->length = sizeof out->bytes;
    memcpy(out->bytes, GenreNames[code].bytes, out->length);
}

BOOL convert(UINT codePage, const TagTexts *texts, const FieldPlace &place, FieldBytes *out)
{
    out->length = 0;
    const TagText *text = &texts->fields[place.field];
    if (!text->carried) {
        if (place.field == kGenre && texts->genreCode >= 0)
            genreSlot(texts->genreCode, out);
        return TRUE;
    }

    WCHAR wide[kWideUnits];
    char ansi[kAnsiBytes];
    int units = wideText(text, wide);
    if (units < 0)
        return FALSE;
    if (place.field == kGenre) {
        int code = genreCodeOf(wide, units);
        if (code >= 0) {
            genreSlot(code, out);
            return TRUE;
        }
    }
    int length = ansiText(codePage, wide, units, ansi, place.width);
    if (length < 0)
        return FALSE;
    memcpy(out->bytes, ansi, (size_t)length);
    out->length = (DWORD)length;
    return TRUE;
}

} // namespace

BOOL fillAnsiRecord(const TagTexts *texts, TrackInfo *record)
{
    if (!carriesAny(texts))
        return FALSE;

    // Every field is converted before any is written, so a failure leaves the record untouched.
    const UINT codePage = GetACP();
    FieldBytes converted[kGenre + 1];
    for (const FieldPlace &place : kPlaces)
        if (!convert(codePage, texts, place, &converted[place.field]))
            return FALSE;

    BYTE *bytes = (BYTE *)record;
    for (const FieldPlace &place : kPlaces) {
        const FieldBytes &field = converted[place.field];
        memcpy(bytes + place.offset, field.bytes, field.length);
        if (field.length < place.width)
            bytes[place.offset + field.length] = 0;
    }
    return TRUE;
}
