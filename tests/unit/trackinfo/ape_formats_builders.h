// Hand-made WavPack, Monkey's Audio and TrueAudio streams, byte by byte from the formats'
// public descriptions.
#pragma once

#include "audio_builders.h"

namespace ape {

using audio::le16;
using tags::bytes;
using tags::join;
using tags::le32;

const uint32_t kWvMono = 0x4;
const uint32_t kWvDsd = 0x80000000u;
const int kWv44100 = 9;
const int kWv88200 = 12;
const int kWvOtherRate = 15;
const BYTE kWvChannelInfo = 0x0D;
const BYTE kWvDsdBlock = 0x0E;
const BYTE kWvSampleRate = 0x27;
const BYTE kWvBitstream = 0x0A;
const uint32_t kWvUnknown = 0xFFFFFFFFu;

inline uint32_t rateFlags(int index)
{
    return (uint32_t)index << 23;
}

// A metadata sub-block: padded to whole words, the large form past 255 words.
inline Bytes wvSubBlock(BYTE id, const Bytes &data)
{
    const size_t words = (data.size() + 1) / 2;
    BYTE kind = id;
    if (data.size() & 1)
        kind |= 0x40;
    Bytes out;
    if (words > 255)
        out = {(BYTE)(kind | 0x80), (BYTE)words, (BYTE)(words >> 8), (BYTE)(words >> 16)};
    else
        out = {kind, (BYTE)words};
    out.insert(out.end(), data.begin(), data.end());
    out.resize(out.size() + (data.size() & 1), 0);
    return out;
}

// Audio bits that hold no block header, to give a block its size.
inline Bytes wvBitstream(size_t size)
{
    Bytes data(size);
    for (size_t i = 0; i < size; ++i)
        data[i] = (BYTE)(i * 13 + 5);
    return wvSubBlock(kWvBitstream, data);
}

struct WvBlock {
    uint64_t index;
    uint32_t samples;
    uint32_t flags;
    Bytes subBlocks;
    uint32_t totalLow = kWvUnknown;
    BYTE totalHigh = 0;
    uint32_t declaredRest = 0; // the size field when not 0, whatever the block holds
    uint16_t version = 0x410;
};

inline Bytes wvBlock(const WvBlock &block)
{
    const uint32_t rest = block.declaredRest ? block.declaredRest : (uint32_t)(24 + block.subBlocks.size());
    return join({bytes("wvpk"), le32(rest), le16(block.version), Bytes{(BYTE)(block.index >> 32), block.totalHigh},
                 le32(block.totalLow), le32((uint32_t)block.index), le32(block.samples), le32(block.flags), le32(0),
                 block.subBlocks});
}

// One block of 1000 bytes that states the whole stream's samples.
inline Bytes wvStream(uint32_t total, uint32_t flags, const Bytes &subBlocks = wvBitstream(964))
{
    WvBlock block{0, total, flags, subBlocks};
    block.totalLow = total;
    return wvBlock(block);
}

// Monkey's Audio from 3.98 on: a descriptor of descriptorSize bytes, then the header.
inline Bytes macNew(uint16_t version, uint32_t blocksPerFrame, uint32_t finalBlocks, uint32_t frames, uint16_t channels,
                    uint32_t rate, uint32_t descriptorSize = 52)
{
    Bytes descriptor = join({bytes("MAC "), le16(version), le16(0), le32(descriptorSize), le32(24), le32(0), le32(0),
                             le32(0), le32(0), le32(0), Bytes(16, 0)});
    descriptor.resize(descriptorSize, 0);
    return join({descriptor, le16(2000), le16(0), le32(blocksPerFrame), le32(finalBlocks), le32(frames), le16(16),
                 le16(channels), le32(rate)});
}

// Monkey's Audio before 3.98: one header.
inline Bytes macOld(uint16_t version, uint16_t level, uint16_t channels, uint32_t rate, uint32_t frames,
                    uint32_t finalBlocks)
{
    return join({bytes("MAC "), le16(version), le16(level), le16(0), le16(channels), le32(rate), le32(44), le32(0),
                 le32(frames), le32(finalBlocks)});
}

inline Bytes tta(uint16_t channels, uint32_t rate, uint32_t samples)
{
    return join({bytes("TTA1"), le16(1), le16(channels), le16(16), le32(rate), le32(samples), le32(0)});
}

} // namespace ape
