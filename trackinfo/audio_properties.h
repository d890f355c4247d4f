// What the audio itself says (its container, codec, length, bitrate, rate and channels),
// judged by the file's content, never by its name.
#pragma once

#include "io/bounded_file.h"

enum AudioContainer { kUnknownContainer, kMpegAudio, kFlacStream, kOggVorbis, kOggOpus, kMp4, kWave, kAiff, kTrackerModule, kDsf, kDsdiff,
                     kOggSpeex, kOggFlac, kMatroska, kMusepackStream, kTakStream, kOptimFrogStream, kAsf,
                     kWavPackStream, kMonkeysAudioStream, kTtaStream };

enum AudioCodec { kNoCodec, kMp1, kMp2, kMp3, kFlac, kVorbis, kOpus, kAac, kAlac, kPcm, kMod, kS3m, kXm, kIt, kDsd, kDst,
                 kSpeex, kMusepack, kTak, kOptimFrog, kWma, kWmaPro, kWmaLossless, kWmaVoice, kWavPack, kMonkeysAudio,
                 kTta };

struct AudioProperties {
    AudioContainer container;
    AudioCodec codec;
    DWORD durationMs; // rounded to the nearest; 0xFFFFFFFF when longer than a DWORD holds
    DWORD bitrate;    // kbit/s, rounded to the nearest
    DWORD sampleRate; // Hz
    DWORD channels;
};

// Fills properties and answers TRUE when the file holds audio the reader knows; every
// number it cannot tell stays 0. The container is set as soon as it is recognised, also
// when its properties turn out damaged and the answer is FALSE. Reads through file, within
// its budget, which the tag search shares.
BOOL readAudioProperties(BoundedFile *file, AudioProperties *properties);
