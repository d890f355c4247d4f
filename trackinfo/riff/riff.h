// The tags of a RIFF WAVE file: an ID3v2 tag in an "id3 " chunk, then the LIST chunk of
// type INFO, whose texts are in the system's ANSI code page.
#pragma once

#include "io/bounded_file.h"
#include "records/kept_texts.h"

// Keeps the texts of the first id3 chunk, then those of the first INFO list for the fields
// still wanted, when the file is RIFF WAVE.
void readRiff(BoundedFile *file, TagTexts *texts);
