// The properties of an MP4 file's first audio track: the length its mdhd gives, the rate and
// channels of its mp4a or alac sample entry, and the esds's average bitrate.
#pragma once

#include "format.h"

// The MP4 file whose ftyp box is at `at`.
BOOL readMp4Audio(BoundedFile *file, ULONGLONG at, AudioProperties *properties);

// MP4 audio, its properties and its items.
extern const Format kMp4Format;
