#include "asf/asf.h"

#include "asf/objects.h"
#include "audio_numbers.h"
#include "io/byte_order.h"

namespace {

// How an attribute's value is to be read for its field.
enum ValueUse {
    kAsGiven,
    // Windows Media's older track attribute counts from 0.
    kCountedFromZero,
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
};
// Room for every name above and its terminator; a longer name is none of theirs.
const DWORD kNameUnits = 32;

// The attribute value types, in the Extended Content Description and the metadata objects
// alike (a BOOL is 4 bytes in the first and 2 in the others; neither names a field's text).
enum ValueType { kUnicode = 0, kByteArray = 1, kBool = 2, kDword = 3, kQword = 4, kWord = 5, kGuid = 6 };

// The Content Description: five 16-bit byte counts, then the texts in their order: title,
// author, copyright, description, rating; no field takes the copyright or the rating.
const DWORD kDescriptionCounts = 5;
const TagField kDescriptionFields[kDescriptionCounts] = {kTitle, kArtist, kFieldCount, kComment, kFieldCount};
// An Extended Content Description's descriptor: the name's byte count, the name, the value's
// type and byte count (16 bits each), the value. A metadata record: the language index, the
// stream, the name's byte count, the type (16 bits each), the value's byte count (32), the
// name, the value.
const DWORD kRecordFieldsSize = 12;
// Enough UTF-16 units for a track number's digits.
const DWORD kDigitUnits = 10;

struct Attribute {
    ULONGLONG nameAt;
    DWORD nameSize;
    DWORD type;
    ULONGLONG valueAt;
    ULONGLONG valueSize;
    ULONGLONG end;
};

enum AttributeLayout { kDescriptorLayout, kRecordLayout };

WORD littleEndian16(const BYTE *bytes)
{
    return (WORD)(bytes[0] | bytes[1] << 8);
}

// The attribute at `at` inside [at, end); FALSE when any part of it lies past `end`.
BOOL readAttribute(BoundedFile *file, ULONGLONG at, ULONGLONG end, AttributeLayout layout, Attribute *attribute)
{
    const BYTE *bytes;
    if (layout == kRecordLayout) {
        if (kRecordFieldsSize > end - at || !(bytes = bytesAt(file, at, kRecordFieldsSize)))
            return FALSE;
        attribute->nameAt = at + kRecordFieldsSize;
        attribute->nameSize = littleEndian16(bytes + 4);
        attribute->type = littleEndian16(bytes + 6);
        attribute->valueSize = littleEndian32(bytes + 8);
        if (attribute->nameSize > end - attribute->nameAt)
            return FALSE;
        attribute->valueAt = attribute->nameAt + attribute->nameSize;
    } else {
        if (2 > end - at || !(bytes = bytesAt(file, at, 2)))
            return FALSE;
        attribute->nameAt = at + 2;
        attribute->nameSize = littleEndian16(bytes);
        if (attribute->nameSize > end - attribute->nameAt || 4 > end - attribute->nameAt - attribute->nameSize)
            return FALSE;
        const ULONGLONG typeAt = attribute->nameAt + attribute->nameSize;
        if (!(bytes = bytesAt(file, typeAt, 4)))
            return FALSE;
        attribute->type = littleEndian16(bytes);
        attribute->valueSize = littleEndian16(bytes + 2);
        attribute->valueAt = typeAt + 4;
    }
    if (attribute->valueSize > end - attribute->valueAt)
        return FALSE;
    attribute->end = attribute->valueAt + attribute->valueSize;
    return TRUE;
}

// The table's row of the name, compared without case; NULL for a name it does not hold.
const AttributeName *nameOf(BoundedFile *file, const Attribute &attribute)
{
    DWORD units = attribute.nameSize / 2;
    if (units == 0 || units > kNameUnits)
        return NULL;
    const BYTE *name = bytesAt(file, attribute.nameAt, units * 2);
    if (!name)
        return NULL;
    if (littleEndian16(name + (units - 1) * 2) == 0)
        --units;
    for (const AttributeName &row : kAttributes) {
        DWORD i = 0;
        while (i < units && row.name[i] && name[i * 2 + 1] == 0 &&
               upperAscii(name[i * 2]) == upperAscii((BYTE)row.name[i]))
            ++i;
        if (i == units && !row.name[i])
            return &row;
    }
    return NULL;
}

BOOL readNumber(BoundedFile *file, const Attribute &attribute, ULONGLONG *number)
{
    const DWORD sizes[][2] = {{kWord, 2}, {kDword, 4}, {kQword, 8}};
    for (const auto &size : sizes) {
        if (attribute.type != size[0])
            continue;
        const BYTE *bytes = attribute.valueSize == size[1] ? bytesAt(file, attribute.valueAt, size[1]) : NULL;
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
    if (attribute.type == kUnicode && row.use == kAsGiven) {
        keepFileText(file, attribute.valueAt, attribute.valueSize, texts, row.field, kUtf16LittleEndian);
        return;
    }
    ULONGLONG number;
    const BOOL known = attribute.type == kUnicode ? readDigits(file, attribute, &number) : readNumber(file, attribute, &number);
    if (!known)
        return;
    if (row.use == kCountedFromZero)
        ++number;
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
void readAttributes(BoundedFile *file, const AsfObject &object, AttributeLayout layout, BOOL standIns,
                    TagTexts *texts)
{
    const BYTE *count = 2 <= object.end - object.data ? bytesAt(file, object.data, 2) : NULL;
    if (!count)
        return;
    Attribute attribute;
    ULONGLONG at = object.data + 2;
    for (DWORD left = littleEndian16(count); left > 0 && !carriesAll(texts) &&
                                             readAttribute(file, at, object.end, layout, &attribute);
         --left, at = attribute.end) {
        const AttributeName *row = nameOf(file, attribute);
        if (row && row->standIn == standIns && wants(texts, row->field))
            keepValue(file, attribute, *row, texts);
    }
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
        counts[i] = littleEndian16(bytes + i * 2);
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

// The objects the texts come from, in the order they give them, whatever their order in the
// header: the Content Description, then the attributes of the others.
enum TagObject { kContentDescription, kExtendedContentDescription, kMetadata, kMetadataLibrary, kTagObjectCount };

const AsfGuid *const kTagObjectGuids[kTagObjectCount] = {&kContentDescriptionObject, &kExtendedContentDescriptionObject,
                                                         &kMetadataObject, &kMetadataLibraryObject};

struct TagObjects {
    AsfObject objects[kTagObjectCount];
    BOOL found[kTagObjectCount];
};

// Notes the first object of each kind among [at, end); the metadata objects lie in the Header
// Extension, where it is walked too.
void findTagObjects(BoundedFile *file, ULONGLONG at, ULONGLONG end, BOOL inExtension, TagObjects *found)
{
    AsfObject object;
    for (; readObject(file, at, end, &object); at = object.end) {
        for (DWORD kind = 0; kind < kTagObjectCount; ++kind)
            if (!found->found[kind] && isObject(object, *kTagObjectGuids[kind])) {
                found->objects[kind] = object;
                found->found[kind] = TRUE;
            }
        ULONGLONG childrenAt, childrenEnd;
        if (!inExtension && isObject(object, kHeaderExtensionObject) &&
            headerExtensionChildren(file, object, &childrenAt, &childrenEnd))
            findTagObjects(file, childrenAt, childrenEnd, TRUE, found);
    }
}

} // namespace

void readAsfTags(const TagPlace *place, TagTexts *texts)
{
    BoundedFile *file = place->file;
    AsfObject header;
    if (!readHeaderObject(file, place->streamAt, &header))
        return;
    TagObjects found = {};
    findTagObjects(file, headerChildren(header), header.end, FALSE, &found);
    if (found.found[kContentDescription])
        readContentDescription(file, found.objects[kContentDescription], texts);
    // The stand-ins come last, so an attribute of the field's own wins wherever it lies.
    for (BOOL standIns = FALSE; standIns <= TRUE; ++standIns)
        for (DWORD kind = kExtendedContentDescription; kind < kTagObjectCount; ++kind)
            if (found.found[kind])
                readAttributes(file, found.objects[kind],
                               kind == kExtendedContentDescription ? kDescriptorLayout : kRecordLayout, standIns, texts);
}
