// Which tag gives each field of the wide record: the first of the file's tags, in its
// format's order, that has the field, and what the audio itself says.
#pragma once

#include "audio_properties.h"
#include "io/bounded_file.h"
#include "tags/id3v1.h"
#include "records/kept_texts.h"

// Room for every character a field of the wide record holds in any encoding: three bytes
// per unit in UTF-8, and a byte order mark.
const DWORD kNameRoom = 3 * 255 + 3;
const DWORD kCommentRoom = 3 * 1023 + 3;
// A number's text: a date, "3/12".
const DWORD kNumberRoom = 64;

// Everything one call reads and keeps; it lives in the call's one scratch block.
struct FieldScratch {
    // The file's bytes while it is read; afterwards the texts of the ANSI code page widened.
    union {
        BYTE window[kWindowSize];
        WCHAR decoded[kWindowSize / sizeof(WCHAR)];
    };
    BYTE trailer[kTagSize];
    TagTexts texts;
    AudioProperties properties;
    BYTE names[6][kNameRoom];
    BYTE comment[kCommentRoom];
    BYTE numbers[10][kNumberRoom];
};

// TRUE with the texts and properties in scratch when the file holds a tag with any of the
// wanted fields or audio the reader knows; FALSE, also whenever a seek or read of the
// platform fails.
BOOL findFields(HANDLE file, DWORD wanted, FieldScratch *scratch);
