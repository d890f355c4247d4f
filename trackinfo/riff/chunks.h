// RIFF's container: a header ("RIFF", a size, a form type such as "WAVE"), then chunks, each an
// ID, a little-endian size and its data, padded to an even length. The one walker of the
// chunks, for the tags and the properties alike.
#pragma once

#include "io/bounded_file.h"

const DWORD kRiffHeaderSize = 12;

struct RiffChunk {
    BYTE id[4];
    ULONGLONG data;
    ULONGLONG size;
};

// Whether a RIFF header of the form type (four characters) begins at `at`.
BOOL isRiffForm(BoundedFile *file, ULONGLONG at, const char *form);

// The chunk at `at` inside [at, end); FALSE when its header does not fit or cannot be read.
BOOL readRiffChunk(BoundedFile *file, ULONGLONG at, ULONGLONG end, RiffChunk *chunk);

// Where the chunk after this one begins.
ULONGLONG riffChunkEnd(const RiffChunk &chunk);
