#include "asf/asf.h"

#include "asf/attribute_walk.h"
#include "audio_numbers.h"
#include "io/byte_order.h"
#include "records/gain_values.h"

namespace {

// How an attribute's value is to be read for its field.
enum ValueUse {
    kAsGiven,
    // Windows Media's older track attribute counts from 0.
    kCountedFromZero,
    // A BOOL, a number, or a text "1".
    kFlag,
    // The ReplayGain texts, whose names the gain values know (the row's field is theirs).
    kGainText,
};

struct AttributeName {
    const char *name;
    TagField field;
    ValueUse use;
    // Stands in for the field only where no attribute of its own gives it, wherever it lies.
    BOOL standIn;
};

// The attributes the record's fields come from, as taggers and players name them; the
// Content Description's texts go by the same first three names. A new attribute is a row.
const AttributeName kAttributes[] = {
    {"Title", kTitle, kAsGiven, FALSE},
    {"Author", kArtist, kAsGiven, FALSE},
    {"Description", kComment, kAsGiven, FALSE},
    {"WM/AlbumTitle", kAlbum, kAsGiven, FALSE},
    {"WM/AlbumArtist", kAlbumArtist, kAsGiven, FALSE},
    {"WM/Genre", kGenre, kAsGiven, FALSE},
    {"WM/GenreID", kGenre, kAsGiven, TRUE},
    {"WM/Year", kYear, kAsGiven, FALSE},
    {"WM/TrackNumber", kTrack, kAsGiven, FALSE},
    {"WM/Track", kTrack, kCountedFromZero, TRUE},
    {"TotalTracks", kTrackCount, kAsGiven, FALSE},
    {"WM/PartOfSet", kDisc, kAsGiven, FALSE},
    {"TotalDiscs", kDiscCount, kAsGiven, FALSE},
    {"WM/Composer", kComposer, kAsGiven, FALSE},
    {"WM/IsCompilation", kCompilation, kFlag, FALSE},
    {NULL, kFieldCount, kGainText, FALSE},
};

// The Content Description: five 16-bit byte counts, then the texts in their order: title,
// author, copyright, description, rating; no field takes the copyright or the rating.
const DWORD kDescriptionCounts = 5;
const TagField kDescriptionFields[kDescriptionCounts] = {kTitle, kArtist, kFieldCount, kComment, kFieldCount};
// Enough UTF-16 units for a track number's digits.
const DWORD kDigitUnits = 10;

// The table's row of the attribute's name, compared without case; FALSE for a name it does
// not hold.
BOOL nameOf(BoundedFile *file, const Attribute &attribute, AttributeName *named)
{
    BYTE name[kNameUnits];
    DWORD length;
    if (!asciiName(file, attribute, name, &length))
        return FALSE;
    for (const AttributeName &row : kAttributes) {
        *named = row;
        if (row.use == kGainText)
            named->field = replayGainField(name, length);
        else if (!isName(name, length, row.name))
            continue;
        if (named->field != kFieldCount)
            return TRUE;
    }
    return FALSE;
}

// A number of the type's own size; a BOOL only where the field is a flag.
BOOL readNumber(BoundedFile *file, const Attribute &attribute, ValueUse use, ULONGLONG *number)
{
    const DWORD sizes[][2] = {{kWord, 2}, {kDword, 4}, {kQword, 8}, {kBool, 2}, {kBool, 4}};
    for (const auto &size : sizes) {
        if (attribute.type != size[0] || attribute.valueSize != size[1] || (size[0] == kBool && use != kFlag))
            continue;
        const BYTE *bytes = bytesAt(file, attribute.valueAt, size[1]);
        if (!bytes)
            return FALSE;
        *number = size[1] == 2 ? littleEndian16(bytes) : size[1] == 4 ? littleEndian32(bytes) : littleEndian64(bytes);
        return TRUE;
    }
    return FALSE;
}

// The number a text of UTF-16 digits begins with.
BOOL readDigits(BoundedFile *file, const Attribute &attribute, ULONGLONG *number)
{
    const DWORD units = attribute.valueSize / 2 < kDigitUnits ? (DWORD)attribute.valueSize / 2 : kDigitUnits;
    const BYTE *text = bytesAt(file, attribute.valueAt, units * 2);
    if (!text)
        return FALSE;
    DWORD i = 0;
    for (*number = 0; i < units && text[i * 2 + 1] == 0 && text[i * 2] >= '0' && text[i * 2] <= '9'; ++i)
        *number = *number * 10 + (text[i * 2] - '0');
    return i > 0;
}

void keepValue(BoundedFile *file, const Attribute &attribute, const AttributeName &row, TagTexts *texts)
{
    // A text is kept as the other tags' are: a flag's "1" and a gain's "-6.48 dB" included.
    if (attribute.type == kUnicode && row.use != kCountedFromZero) {
        keepFileText(file, attribute.valueAt, attribute.valueSize, texts, row.field, kUtf16LittleEndian);
        return;
    }
    if (row.use == kGainText)
        return;
    ULONGLONG number;
    const BOOL known =
        attribute.type == kUnicode ? readDigits(file, attribute, &number) : readNumber(file, attribute, row.use, &number);
    if (!known)
        return;
    if (row.use == kCountedFromZero)
        ++number;
    if (row.use == kFlag)
        number = number ? 1 : 0;
    if (number > kLargestDword)
        return;
    // A genre given as a number is an ID3v1 code, as MP4's is; 255 and past name no genre.
    if (row.field == kGenre)
        texts->genreCode = number > 255 ? 255 : (int)number;
    else
        keepNumberPair(texts, row.field, (DWORD)number, 0);
}

// The attributes of one object that the pass reads (the rows of their own, or the stand-ins),
// each kept where its field is still wanted.
void readAttributes(BoundedFile *file, const TagObjects &found, TagObject kind, BOOL standIns, TagTexts *texts)
{
    AttributeWalk walk;
    Attribute attribute;
    AttributeName row;
    if (!startAttributes(file, found, kind, &walk))
        return;
    while (!carriesAll(texts) && nextAttribute(file, &walk, &attribute))
        if (nameOf(file, attribute, &row) && row.standIn == standIns && wants(texts, row.field))
            keepValue(file, attribute, row, texts);
}

void readContentDescription(BoundedFile *file, const AsfObject &object, TagTexts *texts)
{
    const DWORD countsSize = kDescriptionCounts * 2;
    if (countsSize > object.end - object.data)
        return;
    const BYTE *bytes = bytesAt(file, object.data, countsSize);
    if (!bytes)
        return;
    WORD counts[kDescriptionCounts];
    for (DWORD i = 0; i < kDescriptionCounts; ++i)
        counts[i] = (WORD)littleEndian16(bytes + i * 2);
    ULONGLONG at = object.data + countsSize;
    for (DWORD i = 0; i < kDescriptionCounts; at += counts[i], ++i) {
        // A count past the object's end leaves that text and those after it unread.
        if (counts[i] > object.end - at)
            return;
        const TagField field = kDescriptionFields[i];
        if (field != kFieldCount && wants(texts, field) &&
            !keepFileText(file, at, counts[i], texts, field, kUtf16LittleEndian))
            return;
    }
}

} // namespace

void readAsfTags(const TagPlace *place, TagTexts *texts)
{
    BoundedFile *file = place->file;
    TagObjects found;
    if (!findTagObjects(file, place->streamAt, &found))
        return;
    if (found.found[kContentDescription])
        readContentDescription(file, found.objects[kContentDescription], texts);
    // The stand-ins come last, so an attribute of the field's own wins wherever it lies.
    for (BOOL standIns = FALSE; standIns <= TRUE; ++standIns)
        for (DWORD kind = kExtendedContentDescription; kind < kTagObjectCount; ++kind)
            readAttributes(file, found, (TagObject)kind, standIns, texts);
}
