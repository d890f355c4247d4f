// Which tag of a file fills the ANSI record: the ID3v1 trailer whenever there is one, else the
// first of ID3v2, APE, and the tags its format lists for this record.
#pragma once

#include "records/ansi_text.h"
#include "io/bounded_file.h"
#include "tags/id3v1.h"
#include "records/kept_texts.h"

// Everything one call reads and keeps; it lives in the call's one scratch block.
struct TagScratch {
    BYTE window[kWindowSize];
    BYTE trailer[kTagSize];
    TagTexts texts;
    BYTE room[kGenre + 1][kTextBytes];
};

// The trailer is the last kTagSize bytes, or as many as a shorter file has; FALSE when they
// cannot be read.
BOOL readTrailer(BoundedFile *file, BYTE *trailer, DWORD *length);

enum TagFound { kNoTag, kId3v1Trailer, kTextsOfATag };

// kId3v1Trailer with the trailer in scratch->trailer, kTextsOfATag with the texts in
// scratch->texts, or kNoTag, also whenever a seek or read of the platform fails.
TagFound findTag(HANDLE file, TagScratch *scratch);
