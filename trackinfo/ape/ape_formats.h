// The ape folder: the formats that carry an APE tag at their end, as Monkey's Audio introduced
// it (the tag's parser, which MP3 files share, lives in tags/), besides the ID3 tags any file
// may carry. The lossless ones: WavPack (wavpack.cpp), a chain of self-contained blocks, each
// with a header and metadata sub-blocks; Monkey's Audio (monkeys_audio.cpp), one header in an
// older and a newer layout; TrueAudio (true_audio.cpp), one fixed header, usually behind an
// ID3v2 tag; TAK (tak.cpp) and OptimFROG (optimfrog.cpp), each told by its mark and a header of
// its sample count, rate and channels. Musepack (musepack.cpp) is the lossy one: SV7's "MP+"
// header, SV8's "MPCK" packets, and the unmarked headers of SV4 to SV6. What they share, the
// end of their audio and the order of their tags, is in trailing_tags.cpp. Adding a format is
// one file here (or a folder like this one), one row in formats.cpp, and its sources in
// CMakeLists.txt.
#pragma once

#include "format.h"

extern const Format kWavPackFormat;
extern const Format kMonkeysAudioFormat;
extern const Format kTrueAudioFormat;
extern const Format kMusepackFormat;
// SV4 to SV6 bear no mark: formats.cpp tries them only where no format with a mark claims
// the stream, and before MPEG audio.
extern const Format kOldMusepackFormat;
extern const Format kTakFormat;
extern const Format kOptimFrogFormat;

// The APE tag is these formats' own, yet the ANSI record has no tag of theirs to take after
// the ID3 and APE tags any file may carry; the wide record takes the APE tag first, then what
// taggers that know none leave at either end. Pictures come in the same order.
extern const TagReader kNoOwnTags[];
extern const TagReader kApeFirstTags[];
extern const PictureReader kApeFirstPictures[];

// Where the audio of the stream at `start` ends: before an ID3v1 trailer and an APE tag ahead
// of it, as taggers append them to these formats.
ULONGLONG endBeforeTrailingTags(BoundedFile *file, ULONGLONG start);
// The length of the stream that begins at `start`, and, for a format that states none, the
// bitrate of its bytes up to the tags at its end over that length.
void setLengthAndBitrate(BoundedFile *file, ULONGLONG start, double seconds, AudioProperties *properties);
