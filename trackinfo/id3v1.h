// The ID3v1 trailer as bytes, and how it fills the host's ANSI record byte for byte.
#pragma once

#include <readtrackinfo.h>

// The trailer is the last this many bytes of the file.
const DWORD kTagSize = 128;

// Whether the kTagSize bytes begin with the trailer's marker, "TAG".
BOOL isId3v1Trailer(const BYTE *tag);

// Fills the record from a trailer that begins with "TAG" and answers TRUE;
// any other trailer leaves the record as it was and answers FALSE.
BOOL fillTrackInfo(const BYTE *tag, TrackInfo *record);
