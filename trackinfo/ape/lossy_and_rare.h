// Musepack, TAK and OptimFROG: three formats of the APE tag's family, whose files carry no tag
// of their own and end in an APEv2 tag, as their encoders' taggers write it, besides the ID3
// tags any file may carry. Musepack (musepack.cpp) is the lossy one: SV7's "MP+" header, SV8's
// "MPCK" packets, and the unmarked headers of SV4 to SV6. TAK (tak.cpp) and OptimFROG
// (optimfrog.cpp) are lossless, each told by its mark and a header of its sample count, rate
// and channels. Adding a format is one folder (or a record here), one row in formats.cpp, and
// its sources in CMakeLists.txt.
#pragma once

#include "format.h"

extern const Format kMusepackFormat;
// SV4 to SV6 bear no mark: formats.cpp tries them only where no format with a mark claims
// the stream, and before MPEG audio.
extern const Format kOldMusepackFormat;
extern const Format kTakFormat;
extern const Format kOptimFrogFormat;

// What all three share: the ANSI record has no tag of theirs to take after the ID3 and APE
// tags any file may carry; the wide record takes the APE tag first.
extern const TagReader kNoOwnTags[];
extern const TagReader kApeFirstTags[];

// The length of the stream that begins at `start`, and as none of the three states a bitrate,
// the bitrate of its bytes over that length: up to an APE tag that ends the file, or ends
// where its ID3v1 trailer begins.
void setLengthAndBitrate(BoundedFile *file, ULONGLONG start, double seconds, AudioProperties *properties);
