// The VORBIS_COMMENT metadata block of a FLAC stream.
#pragma once

#include "bounded_file.h"
#include "kept_texts.h"

// Keeps the comment's texts when a FLAC stream begins at `at`.
void readFlac(BoundedFile *file, ULONGLONG at, TagTexts *texts);
