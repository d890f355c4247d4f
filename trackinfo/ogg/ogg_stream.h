// The properties of an Ogg Vorbis or Ogg Opus stream: its identification header, and the
// granule position of its last page, found in a bounded tail of the file.
#pragma once

#include "format.h"

// The Ogg stream whose first page is at `at`; other codecs in Ogg are not known.
BOOL readOggStream(BoundedFile *file, ULONGLONG at, AudioProperties *properties);

// Ogg Vorbis and Ogg Opus, their properties and their comment.
extern const Format kOggFormat;
