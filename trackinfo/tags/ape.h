// The APE tag (versions 1 and 2) whose footer ends the file, as Monkey's Audio, WavPack,
// Musepack and some MP3 files carry it.
#pragma once

#include "io/bounded_file.h"
#include "records/kept_texts.h"

const DWORD kApeFooterSize = 32;

// Keeps the tag's texts when footer, the kApeFooterSize bytes that end at `end` (the file's
// end, or where an ID3v1 trailer begins), is an APE footer.
void readApe(BoundedFile *file, const BYTE *footer, ULONGLONG end, TagTexts *texts);
