// The IFF family of containers: a header (a container ID such as "RIFF" or "FORM", a size, a
// form type such as "WAVE" or "AIFF"), then chunks, each an ID, a size and its data, padded to
// an even length. RIFF stores its sizes little-endian, Apple's FORM (AIFF) big-endian; the
// rest is the same, so one walker serves both, for the tags and the properties alike.
#pragma once

#include "io/bounded_file.h"

const DWORD kRiffHeaderSize = 12;

enum ChunkSizes { kLittleEndianSizes, kBigEndianSizes };

struct RiffChunk {
    BYTE id[4];
    ULONGLONG data;
    ULONGLONG size;
};

// Whether a RIFF header of the form type (four characters) begins at `at`.
BOOL isRiffForm(BoundedFile *file, ULONGLONG at, const char *form);

// Whether a header of the container ("RIFF", "FORM") and one of the form types (four
// characters each, NULL after the last) begins at `at`.
BOOL isFormOf(BoundedFile *file, ULONGLONG at, const char *container, const char *const *forms);

// The chunk at `at` inside [at, end); FALSE when its header does not fit or cannot be read.
BOOL readChunk(BoundedFile *file, ULONGLONG at, ULONGLONG end, ChunkSizes sizes, RiffChunk *chunk);

inline BOOL readRiffChunk(BoundedFile *file, ULONGLONG at, ULONGLONG end, RiffChunk *chunk)
{
    return readChunk(file, at, end, kLittleEndianSizes, chunk);
}

// Where the chunk after this one begins.
ULONGLONG riffChunkEnd(const RiffChunk &chunk);
