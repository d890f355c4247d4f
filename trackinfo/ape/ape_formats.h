// The ape folder: the lossless formats that carry an APE tag at their end, as Monkey's Audio
// introduced it (the tag's parser, which MP3 files share, lives in tags/). WavPack
// (wavpack.cpp) is a chain of self-contained blocks, each with a header and metadata
// sub-blocks; Monkey's Audio (monkeys_audio.cpp) one header in an older and a newer layout;
// TrueAudio (true_audio.cpp) one fixed header, usually behind an ID3v2 tag. Adding a format is
// one file here (or a folder like this one), one row in formats.cpp, and its sources in
// CMakeLists.txt.
#pragma once

#include "format.h"

extern const Format kWavPackFormat;
extern const Format kMonkeysAudioFormat;
extern const Format kTrueAudioFormat;

// Where the audio of the stream at `start` ends: before an ID3v1 trailer and an APE tag ahead
// of it, as taggers append them to these formats.
ULONGLONG endBeforeTrailingTags(BoundedFile *file, ULONGLONG start);
