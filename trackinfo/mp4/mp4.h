// The iTunes-style metadata of an MP4 file (.m4a, .mp4): the items of moov/udta/meta/ilst.
#pragma once

#include "io/bounded_file.h"
#include "records/kept_texts.h"

// Keeps the items' texts when an MP4 file, its first box an ftyp, begins at `at`.
void readMp4(BoundedFile *file, ULONGLONG at, TagTexts *texts);
