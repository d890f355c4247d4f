// Hand-made Musepack, TAK and OptimFROG streams, byte by byte from the formats' published
// headers, with bytes of no meaning as their compressed audio.
#pragma once

#include "audio_builders.h"

namespace audio {

// Musepack ------------------------------------------------------------------------------------

// SV7's 28 bytes: "MP+" and the version, the frames, the flags with the rate index in bits 16
// and 17, the title's and album's ReplayGain, the last frame's samples, the encoder.
inline Bytes sv7(uint32_t frames, uint32_t rateIndex = 0, BYTE version = 7)
{
    return join({bytes("MP+"), {version}, le32(frames), le32(1u << 30 | 31u << 24 | 10u << 20 | rateIndex << 16),
                 le16(32000), le16(0xFE00), le16(33000), le16(0xFDA8), le32(1u << 31 | 600u << 20), {0, 0, 0, 116}});
}

// SV4 to SV6: the word of the target bitrate, intensity stereo, mid/side, version, bands and
// block size, then the frames (SV4: 16 bits in the upper half of the next word).
inline Bytes oldMusepack(uint32_t version, uint32_t frames, uint32_t bitrate = 0, uint32_t intensityStereo = 0,
                         uint32_t blockSize = 1)
{
    const uint32_t word = bitrate << 23 | intensityStereo << 22 | 1u << 21 | version << 11 | 31u << 6 | blockSize;
    return join({le32(word), version == 4 ? join({le16(0), le16(frames)}) : le32(frames)});
}

// SV8's numbers: 7 bits a byte, big-endian, every byte but the last with its top bit set;
// `length` pads them with leading 0x80 bytes, as the stream format allows.
inline Bytes sv8Number(uint64_t value, size_t length = 0)
{
    Bytes out;
    do {
        out.insert(out.begin(), (BYTE)(value & 0x7F));
        value >>= 7;
    } while (value);
    while (out.size() < length)
        out.insert(out.begin(), 0);
    for (size_t i = 0; i + 1 < out.size(); ++i)
        out[i] |= 0x80;
    return out;
}

const uint64_t kOwnSize = ~0ull;

// A packet: its key, its size (counting the key and itself), its payload.
inline Bytes sv8Packet(const std::string &key, const Bytes &payload, uint64_t declared = kOwnSize)
{
    if (declared != kOwnSize)
        return join({bytes(key), sv8Number(declared), payload});
    size_t length = 1;
    while (sv8Number(2 + length + payload.size()).size() != length)
        ++length;
    return join({bytes(key), sv8Number(2 + length + payload.size()), payload});
}

// SH: a CRC, version 8, the samples and the beginning silence, the rate index with 26 bands,
// the channels less one with mid/side and 4^3 frames a packet.
inline Bytes sv8StreamHeader(uint64_t samples, uint64_t silence, uint32_t rateIndex, uint32_t channels)
{
    return sv8Packet("SH", join({be32(0x12345678), {8}, sv8Number(samples), sv8Number(silence),
                                 {(BYTE)(rateIndex << 5 | 26), (BYTE)((channels - 1) << 4 | 8 | 3)}}));
}

inline Bytes sv8ReplayGain()
{
    return sv8Packet("RG", join({{1}, be16(0x4E8F), be16(0x60C1), be16(0x4E00), be16(0x6100)}));
}

inline Bytes sv8Audio(size_t count)
{
    return sv8Packet("AP", Bytes(count, 0x5A));
}

inline Bytes mpck(const Bytes &packets)
{
    return join({bytes("MPCK"), packets});
}

// TAK -----------------------------------------------------------------------------------------

// A metadata block: the type, the size of its data and CRC, the data, 3 bytes of CRC.
inline Bytes takBlock(BYTE type, const Bytes &data, uint32_t declared = 0xFFFFFFFFu)
{
    const uint32_t size = declared == 0xFFFFFFFFu ? (uint32_t)data.size() + 3 : declared;
    return join({{type, (BYTE)size, (BYTE)(size >> 8), (BYTE)(size >> 16)}, data, {0xC1, 0xC2, 0xC3}});
}

// The stream info's 80 bits from each byte's lowest up: encoder 6 and profile 4, frame size 4,
// samples 35, data type 3, rate less 6000 18, bits less 8 5, channels less one 4, extension 1.
inline Bytes takStreamInfo(uint64_t samples, uint32_t rate, uint32_t channels)
{
    const struct {
        uint64_t value;
        int width;
    } fields[] = {{2, 6}, {3, 4}, {4, 4}, {samples, 35}, {0, 3}, {rate - 6000, 18}, {8, 5}, {channels - 1, 4}, {0, 1}};
    Bytes info(10, 0);
    int bit = 0;
    for (const auto &field : fields)
        for (int i = 0; i < field.width; ++i, ++bit)
            info[bit / 8] |= (BYTE)((field.value >> i & 1) << bit % 8);
    return takBlock(1, info);
}

inline Bytes takEnd()
{
    return {0, 0, 0, 0};
}

inline Bytes tak(const Bytes &blocks, size_t audioBytes)
{
    return join({bytes("tBaK"), blocks, Bytes(audioBytes, 0x5A)});
}

// OptimFROG -----------------------------------------------------------------------------------

// "OFR ", the header's data size, the samples of all channels (48 bits), the sample type, the
// channels less one, the rate and, from 15 bytes on, the encoder's version and mode.
inline Bytes optimFrog(uint64_t samples, uint32_t channels, uint32_t rate, size_t audioBytes, uint32_t dataSize = 15)
{
    Bytes data = join({le32((uint32_t)samples), le16((uint32_t)(samples >> 32)), {3, (BYTE)(channels - 1)}, le32(rate),
                       le16(0x1050), {0x40}});
    data.resize(dataSize, 0);
    return join({bytes("OFR "), le32(dataSize), data, Bytes(audioBytes, 0x5A)});
}

// The file with its header's data size stated otherwise.
inline Bytes withOptimFrogDataSize(Bytes file, uint32_t dataSize)
{
    const Bytes stored = le32(dataSize);
    std::copy(stored.begin(), stored.end(), file.begin() + 4);
    return file;
}

} // namespace audio
