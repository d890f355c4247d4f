// The six texts a tag gives, kept as the tag wrote them (the first value of each, in its own
// encoding) until they are converted into the host's record.
#pragma once

#include <windows.h>

enum TagField { kTitle, kArtist, kAlbum, kYear, kComment, kGenre, kFieldCount };

// How a kept text's bytes are to be read. The first four are ID3v2's own numbers.
enum TextEncoding {
    kLatin1 = 0,
    kUtf16WithByteOrderMark = 1,
    kUtf16BigEndian = 2,
    kUtf8 = 3,
    kUtf16LittleEndian = 4,
};

// Enough bytes for more characters than any field holds in every encoding, so the part of a
// longer text that is not kept could never have reached the record.
const DWORD kTextBytes = 160;

struct TagText {
    BOOL carried;
    BYTE encoding;
    DWORD length;
    BYTE bytes[kTextBytes];
};

struct TagTexts {
    TagText fields[kFieldCount];
    // An ID3v1 genre code given as a number rather than a text (MP4's gnre); -1 when none.
    int genreCode;
};

void clearTexts(TagTexts *texts);
BOOL carriesAny(const TagTexts *texts);
BOOL carriesAll(const TagTexts *texts);
BOOL wants(const TagTexts *texts, TagField field);

// Where a parser puts a text's bytes (at most kTextBytes of them) before keepText.
BYTE *textBuffer(TagTexts *texts, TagField field);

// Keeps the first value of the count bytes in the field's buffer: a UTF-16 text loses its byte
// order mark to its encoding, and every text ends at its first terminator. An empty value is
// not carried, so a later value or tag can still give the field.
void keepText(TagTexts *texts, TagField field, TextEncoding encoding, DWORD count);

// Takes back a text kept from a frame, item or box found damaged after it was read.
void dropText(TagTexts *texts, TagField field);
