// The VORBIS_COMMENT metadata block of a FLAC stream.
#pragma once

#include "io/bounded_file.h"
#include "records/kept_texts.h"

// Keeps the comment's texts when a FLAC stream begins at `at`.
void readFlac(BoundedFile *file, ULONGLONG at, TagTexts *texts);
