// A FLAC stream's properties: STREAMINFO's rate, channels and samples, and the bytes of the
// frames after the metadata blocks.
#pragma once

#include "format.h"

// The FLAC stream whose "fLaC" marker is at `at`.
BOOL readFlacStream(BoundedFile *file, ULONGLONG at, AudioProperties *properties);

// FLAC, its properties and its tags.
extern const Format kFlacFormat;
