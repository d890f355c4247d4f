// FLAC's STREAMINFO block: the figures of the whole stream, as a native FLAC file and an Ogg
// FLAC stream both carry it.
#pragma once

#include "io/byte_order.h"

const DWORD kStreamInfoSize = 34;

struct FlacStreamInfo {
    DWORD rate;
    DWORD channels;
    // 0 where the writer did not know it.
    ULONGLONG samples;
};

// From the block's kStreamInfoSize bytes.
inline FlacStreamInfo streamInfoOf(const BYTE *info)
{
    FlacStreamInfo stream;
    stream.rate = (DWORD)info[10] << 12 | (DWORD)info[11] << 4 | info[12] >> 4;
    stream.channels = ((info[12] >> 1) & 0x07) + 1;
    stream.samples = (ULONGLONG)(info[13] & 0x0F) << 32 | bigEndian32(info + 14);
    return stream;
}
