// FLAC's container: the "fLaC" marker, then metadata blocks, each a header (a last-block flag,
// a type and a 24-bit length) and its data, then the audio frames. The one walker of the
// blocks, for the comment and for the properties alike.
#pragma once

#include "io/bounded_file.h"

const DWORD kFlacMarkerSize = 4;
const BYTE kStreamInfoBlock = 0;
const BYTE kVorbisCommentBlock = 4;

struct FlacBlock {
    BYTE type;
    BOOL last;
    ULONGLONG data;
    ULONGLONG length;
};

// The block whose header is at `at`; FALSE when the header cannot be read or marks the block
// invalid.
BOOL readFlacBlock(BoundedFile *file, ULONGLONG at, FlacBlock *block);

// Moves on to the next block; FALSE after the last one, or when this one runs past the file.
BOOL nextFlacBlock(BoundedFile *file, FlacBlock *block);
