// The records folder: the texts every tag reader keeps (here), and how they fill the host's two
// records, the ANSI one (ansi_record.h, ansi_text.h) and the wide one (wide_record.h,
// wide_text.h), genres by name or number included. A new format keeps its texts here and
// names its codecs in its own record; nothing in this folder changes for it.
//
// The texts a tag gives, kept as the tag wrote them (the first value of each, in its own
// encoding) until they are converted into the host's record. Each export says which fields
// it wants and gives each one room in its scratch block.
#pragma once

#include "io/bounded_file.h"

enum TagField {
    kTitle,
    kArtist,
    kAlbum,
    kYear,
    kComment,
    kGenre,
    kAlbumArtist,
    // Numbers as the tag writes them: "3", "3/12".
    kTrack,
    kTrackCount,
    kDisc,
    kDiscCount,
    // The wide record's second version: "1" marks a compilation; the four gains are kept as
    // numbers (gain_values.h), and a text that is no number is not carried.
    kComposer,
    kCompilation,
    kTrackGain,
    kTrackPeak,
    kAlbumGain,
    kAlbumPeak,
    kFieldCount
};

const int kGainCount = 4;

inline DWORD fieldBit(TagField field)
{
    return 1u << field;
}

// The six fields of the ANSI record.
const DWORD kAnsiFields = 0x3F;
const DWORD kAllFields = (1u << kFieldCount) - 1;
// The fields of the wide record's first version.
const DWORD kFirstWideFields = (1u << kComposer) - 1;

// How a kept text's bytes are to be read. The first four are ID3v2's own numbers.
enum TextEncoding {
    kLatin1 = 0,
    kUtf16WithByteOrderMark = 1,
    kUtf16BigEndian = 2,
    kUtf8 = 3,
    kUtf16LittleEndian = 4,
    // The system's ANSI code page, as ID3v1 and RIFF INFO write; trailing spaces are padding.
    kAnsiCodePage = 5,
};

struct TagText {
    BOOL carried;
    BYTE encoding;
    DWORD length;
    DWORD capacity;
    BYTE *bytes;
};

struct TagTexts {
    TagText fields[kFieldCount];
    // Fields a later tag may still give: the export's, less the pairs an earlier tag settled.
    DWORD wanted;
    // COMMENT wins over a DESCRIPTION of the same Vorbis comment; otherwise the first counts.
    BOOL commentBeforeDescription;
    // An ID3v1 genre code given as a number rather than a text (MP4's gnre); -1 when none.
    int genreCode;
    // The values of the gain fields carried, kTrackGain first.
    float gains[kGainCount];
};

// Starts with nothing kept; the fields of wanted need their room given before any parser runs.
void clearTexts(TagTexts *texts, DWORD wanted);
void giveRoom(TagTexts *texts, TagField field, BYTE *bytes, DWORD capacity);

BOOL carriesAny(const TagTexts *texts);
BOOL carriesAll(const TagTexts *texts);
BOOL wants(const TagTexts *texts, TagField field);

// Between two tags: a track number and its count come from one tag, and so do disc and count.
void settlePairs(TagTexts *texts);

// Where a parser puts a text's bytes (at most textRoom of them) before keepText.
BYTE *textBuffer(TagTexts *texts, TagField field);
DWORD textRoom(const TagTexts *texts, TagField field);

// Keeps the first value of the count bytes in the field's buffer: a UTF-16 text loses its byte
// order mark to its encoding, and every text ends at its first terminator. An empty value is
// not carried, so a later value or tag can still give the field.
void keepText(TagTexts *texts, TagField field, TextEncoding encoding, DWORD count);

// The same for a text outside any tag's fields, whose first count bytes are in its room.
void settleText(TagText *text, TextEncoding encoding, DWORD count);

// Keeps the first textRoom bytes of the size at offset in the file; FALSE when they cannot be read.
BOOL keepFileText(BoundedFile *file, ULONGLONG offset, ULONGLONG size, TagTexts *texts, TagField field,
                  TextEncoding encoding);

// Keeps "number/count" (or "number" when count is 0) as a text, for formats that store numbers.
void keepNumberPair(TagTexts *texts, TagField field, DWORD number, DWORD count);

// Takes back a text kept from a frame, item or box found damaged after it was read.
void dropText(TagTexts *texts, TagField field);
