// The MP4 folder: the record of MP4 audio (.m4a, .mp4), the tags it reads (the iTunes-style
// items of moov/udta/meta/ilst, items.cpp) and the properties of its first sound track
// (audio.cpp), over the one reader of MP4 boxes (boxes.h). Adding a format is one folder
// like this one, one row in formats.cpp, and its sources in CMakeLists.txt.
#pragma once

#include "format.h"
#include "mp4/boxes.h"

extern const Format kMp4Format;

// Keeps the items' texts when an MP4 file, its first box an ftyp, begins at the stream.
void readMp4Items(const TagPlace *place, TagTexts *texts);

// The items' box (moov/udta/meta/ilst) of an MP4 file whose first box, an ftyp, begins at the
// stream; FALSE when there is none.
BOOL findItemList(BoundedFile *file, ULONGLONG streamAt, Box *ilst);

// Offers the pictures of the covr item, one for each of its data boxes.
void readMp4Pictures(const TagPlace *place, PictureSink *sink);
