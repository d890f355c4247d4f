// The MPEG folder: the record of MPEG audio (MPEG-1, MPEG-2 and MPEG-2.5, layers I, II and
// III), whose tags are the ones any file may carry at either end, and its properties: the
// first frame that a second one confirms, and the length and bitrate its Xing, Info or VBRI
// header gives, or else an estimate at the first frame's constant bitrate. Its frame headers
// are its container. Adding a format is one folder like this one, one row in formats.cpp,
// and its sources in CMakeLists.txt.
#pragma once

#include "format.h"

enum MpegVersion { kMpeg1, kMpeg2, kMpeg25 };

struct FrameHeader {
    MpegVersion version;
    DWORD layer;
    DWORD bitrate; // kbit/s
    DWORD sampleRate;
    DWORD channels;
    BOOL mono;
    DWORD samplesPerFrame;
    DWORD length; // bytes, the header included
};

// Decodes the four bytes of a frame header; FALSE for no sync, a reserved version, layer or
// rate, or a free-format or forbidden bitrate.
BOOL readFrameHeader(const BYTE *bytes, FrameHeader *frame);

// The MPEG audio from `at` on (a frame may begin a little later, after padding or junk).
BOOL readMpegAudio(BoundedFile *file, ULONGLONG at, AudioProperties *properties);

// It claims any stream no other format claims.
extern const Format kMpegFormat;
