// Which picture ReadTrackPictureW hands the host: the file's pictures come from the first of
// its tags, in its format's order, that holds any; front covers first, then the others, each
// in tag order.
#pragma once

#include "io/bounded_file.h"
#include "tags/id3v1.h"

#include <readtrackinfo.h>

// Everything one call reads and keeps; it lives in the call's one scratch block.
struct PictureScratch {
    BYTE window[kWindowSize];
    BYTE trailer[kTagSize];
};

// TRUE with every field of record after size written, and the picture's bytes in data when
// capacity holds them, when the file holds a picture at index; FALSE with neither touched,
// also whenever a seek or read of the platform fails before the picture's bytes.
BOOL findPicture(HANDLE file, PictureScratch *scratch, DWORD index, TrackPictureW *record, void *data,
                 DWORD capacity);
