// The ID3v1 trailer as bytes, and how it fills the host's ANSI record byte for byte.
#pragma once

#include "records/kept_texts.h"

#include <readtrackinfo.h>

// The trailer is the last this many bytes of the file.
const DWORD kTagSize = 128;

// Whether the kTagSize bytes begin with the trailer's marker, "TAG".
BOOL isId3v1Trailer(const BYTE *tag);

// Fills the record from a trailer that begins with "TAG" and answers TRUE;
// any other trailer leaves the record as it was and answers FALSE.
BOOL fillTrackInfo(const BYTE *tag, TrackInfo *record);

// Keeps the fields of a trailer that begins with "TAG" as texts of the ANSI code page, for a
// record that takes each field from the first tag that has it: ID3v1.1's track byte, and the
// genre code except 255, which names no genre.
void readId3v1(const BYTE *tag, TagTexts *texts);
