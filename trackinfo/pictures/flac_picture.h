// FLAC's picture block, as FLAC and Ogg FLAC carry it and as a Vorbis comment's
// METADATA_BLOCK_PICTURE holds it in base64: the picture's type, its MIME type and
// description, the size its writer claims (never used), and the picture's bytes, all
// numbers big-endian.
#pragma once

#include "pictures/picture_sink.h"

// Reads the fields before the picture's bytes from source, the block's length bytes in all,
// into picture: its type, texts and size. The source then stands at the picture's first byte.
// FALSE when a field or the picture runs past the block.
BOOL readFlacPicture(ByteSource *source, ULONGLONG length, FoundPicture *picture);
