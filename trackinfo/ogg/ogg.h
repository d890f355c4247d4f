// The comment header of an Ogg Vorbis or Ogg Opus stream, which may run over many pages.
#pragma once

#include "io/bounded_file.h"
#include "records/kept_texts.h"

// Keeps the comment's texts when an Ogg stream of either codec begins at `at`.
void readOgg(BoundedFile *file, ULONGLONG at, TagTexts *texts);
