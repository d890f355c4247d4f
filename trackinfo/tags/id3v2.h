// The ID3v2 tag at the start of a file, versions 2.2, 2.3 and 2.4.
#pragma once

#include "io/bounded_file.h"
#include "records/kept_texts.h"

// Keeps the texts of the tag that begins at `at`, if any, and answers where the bytes after
// the tag begin (`at` when no tag of these versions begins there). With no texts it only
// answers where the tag ends.
ULONGLONG readId3v2(BoundedFile *file, ULONGLONG at, TagTexts *texts);
