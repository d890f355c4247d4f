// The properties of a RIFF WAVE file: its fmt chunk's rate, channels and sample size, and its
// data chunk's bytes, no more than the file holds.
#pragma once

#include "format.h"

// The WAVE file whose RIFF header is at `at`.
BOOL readWaveAudio(BoundedFile *file, ULONGLONG at, AudioProperties *properties);

// RIFF WAVE, its properties and its tags.
extern const Format kWaveFormat;
