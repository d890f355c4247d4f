// Hand-made audio streams of every container the properties reader knows, byte by byte from
// the formats' public descriptions, and a reader of their properties over the file double.
#pragma once

#include "trackinfo/audio_properties.h"

#include "tag_builders.h"

#include <algorithm>
#include <math.h>

namespace audio {

using tags::be32;
using tags::bytes;
using tags::join;
using tags::le32;

inline Bytes le16(uint32_t value)
{
    return {(BYTE)value, (BYTE)(value >> 8)};
}

inline Bytes be16(uint32_t value)
{
    return {(BYTE)(value >> 8), (BYTE)value};
}

inline Bytes le64(uint64_t value)
{
    return join({le32((uint32_t)value), le32((uint32_t)(value >> 32))});
}

// MPEG audio ----------------------------------------------------------------------------------

// MPEG-1 layer III, 128 kbit/s, 44100 Hz: 417 bytes a frame without padding.
const Bytes kMpeg1Layer3Stereo = {0xFF, 0xFB, 0x90, 0x00};
const Bytes kMpeg1Layer3Mono = {0xFF, 0xFB, 0x90, 0xC0};
const size_t kMpeg1Layer3Length = 417;
// MPEG-2 layer III, 64 kbit/s, 22050 Hz, mono: 576 samples and 208 bytes a frame.
const Bytes kMpeg2Layer3Mono = {0xFF, 0xF3, 0x80, 0xC0};
const size_t kMpeg2Layer3Length = 208;

// A frame of the given header and length; its body holds no sync.
inline Bytes mpegFrame(const Bytes &header, size_t length, const Bytes &body = Bytes())
{
    Bytes frame = join({header, body});
    frame.resize(length, 0x11);
    return frame;
}

inline Bytes mpegFrames(const Bytes &header, size_t length, int count)
{
    Bytes frames;
    for (int i = 0; i < count; ++i)
        frames = join({frames, mpegFrame(header, length)});
    return frames;
}

// The Xing or Info header's place in a layer III frame, past the side info.
inline size_t xingOffset(bool mpeg1, bool mono)
{
    return mpeg1 ? (mono ? 21 : 36) : (mono ? 13 : 21);
}

// A Xing or Info header with the frame and byte counts given (negative: absent), the TOC and
// quality, then a LAME tag when asked.
inline Bytes xing(const char *marker, int64_t frames, int64_t byteCount, const Bytes &lame = Bytes())
{
    const uint32_t flags = (frames >= 0 ? 1 : 0) | (byteCount >= 0 ? 2 : 0) | 4 | 8;
    Bytes header = join({bytes(marker), be32(flags)});
    if (frames >= 0)
        header = join({header, be32((uint32_t)frames)});
    if (byteCount >= 0)
        header = join({header, be32((uint32_t)byteCount)});
    return join({header, Bytes(100, 0x22), be32(50), lame});
}

inline Bytes lameTag(uint32_t delay, uint32_t padding, const std::string &version = "LAME3.100")
{
    Bytes tag = bytes(version);
    tag.resize(9, ' ');
    tag = join({tag, {0x03, 0x41}, Bytes(4, 0), Bytes(4, 0), {0x00, 0x80},
                {(BYTE)(delay >> 4), (BYTE)((delay & 0xF) << 4 | padding >> 8), (BYTE)padding}});
    tag.resize(36, 0);
    return tag;
}

inline Bytes vbri(uint32_t frames, uint32_t byteCount)
{
    return join({bytes("VBRI"), be16(1), be16(1), be16(75), be32(byteCount), be32(frames), be16(0), be16(1), be16(2),
                 be16(1)});
}

// A first frame carrying a VBR header at `offset`, then count plain frames.
inline Bytes vbrStream(const Bytes &header, size_t length, size_t offset, const Bytes &vbrHeader, int count)
{
    Bytes body(offset - 4, 0);
    return join({mpegFrame(header, length, join({body, vbrHeader})), mpegFrames(header, length, count)});
}

// FLAC ----------------------------------------------------------------------------------------

inline Bytes streamInfo(uint32_t rate, uint32_t channels, uint64_t samples)
{
    Bytes info = join({be16(4096), be16(4096), Bytes(6, 0)});
    const uint64_t packed = (uint64_t)rate << 44 | (uint64_t)(channels - 1) << 41 | (uint64_t)15 << 36 |
                            (samples & 0xFFFFFFFFFull);
    info = join({info, be32((uint32_t)(packed >> 32)), be32((uint32_t)packed), Bytes(16, 0)});
    return info;
}

// Ogg -----------------------------------------------------------------------------------------

const uint64_t kNoGranule = ~0ull;

inline Bytes oggPage(uint32_t serial, BYTE type, uint64_t granule, const Bytes &data)
{
    Bytes lacing;
    size_t left = data.size();
    for (; left >= 255; left -= 255)
        lacing.push_back(255);
    lacing.push_back((BYTE)left);
    return join({bytes("OggS"), {0, type}, le64(granule), le32(serial), le32(0), le32(0), {(BYTE)lacing.size()}, lacing,
                 data});
}

inline Bytes vorbisHeader(uint32_t rate, BYTE channels, int32_t nominal)
{
    return join({bytes("\x01vorbis"), le32(0), {channels}, le32(rate), le32(0), le32((uint32_t)nominal), le32(0),
                 {0xB8, 0x01}});
}

inline Bytes opusHeader(BYTE channels, uint16_t preSkip)
{
    return join({bytes("OpusHead"), {1, channels}, le16(preSkip), le32(44100), le16(0), {0}});
}

// Speex's 80-byte header: version, rate, mode, channels, bitrate (-1: none stated), frame size,
// VBR, frames per packet, extra headers.
inline Bytes speexHeader(uint32_t rate, uint32_t channels, int32_t bitrate, uint32_t extraHeaders = 0)
{
    return join({bytes("Speex   "), Bytes(20, 0), le32(1), le32(80), le32(rate), le32(1), le32(4), le32(channels),
                 le32((uint32_t)bitrate), le32(320), le32(bitrate < 0), le32(1), le32(extraHeaders), Bytes(8, 0)});
}

// The Ogg FLAC mapping's first packet: version 1.0, the header packets that follow it, then
// "fLaC" and the STREAMINFO block.
inline Bytes oggFlacHeader(uint16_t headerPackets, const Bytes &info)
{
    return join({bytes("\x7F" "FLAC"), {1, 0}, be16(headerPackets), bytes("fLaC"), {0, 0, 0, (BYTE)info.size()}, info});
}

// MP4 -----------------------------------------------------------------------------------------

using tags::box;

inline Bytes fullBox(const std::string &type, BYTE version, const Bytes &payload)
{
    return box(type, join({{version, 0, 0, 0}, payload}));
}

inline Bytes mdhd(uint32_t timescale, uint32_t duration)
{
    return fullBox("mdhd", 0, join({be32(0), be32(0), be32(timescale), be32(duration), be32(0)}));
}

inline Bytes mdhd64(uint32_t timescale, uint64_t duration)
{
    return fullBox("mdhd", 1, join({Bytes(16, 0), be32(timescale), be32((uint32_t)(duration >> 32)), be32((uint32_t)duration),
                                    be32(0)}));
}

inline Bytes hdlr(const std::string &handler)
{
    return fullBox("hdlr", 0, join({be32(0), bytes(handler), Bytes(12, 0), {0}}));
}

inline Bytes esds(BYTE objectType, uint32_t averageBitrate)
{
    Bytes decoderConfig = join({{0x04, 17, objectType, 0x15, 0, 0, 0}, be32(averageBitrate + 1000), be32(averageBitrate),
                                {0x05, 2, 0x12, 0x10}});
    Bytes es = join({{0x03, 0x80, 0x80, 0x80, (BYTE)(3 + decoderConfig.size() + 3)}, be16(1), {0}, decoderConfig,
                     {0x06, 1, 2}});
    return fullBox("esds", 0, es);
}

inline Bytes alacCookie(BYTE channels, uint32_t rate)
{
    return fullBox("alac", 0, join({be32(4096), {0, 16, 40, 10, 14, channels}, be16(255), be32(0), be32(0), be32(rate)}));
}

inline Bytes audioEntry(const std::string &type, uint16_t channels, uint32_t rate, const Bytes &children)
{
    return box(type, join({Bytes(6, 0), be16(1), Bytes(8, 0), be16(channels), be16(16), be16(0), be16(0),
                           be32(rate << 16), children}));
}

// QuickTime's sound descriptions: version 1 adds four 32-bit fields after version 0's (the
// packet and frame sizes); version 2 leaves the version 0 fields at fixed values (3 channels,
// 16 bits, compression -2, rate 1.0) and gives the size of its fields, the rate as a 64-bit
// float and the channels as a 32-bit count, then five more 32-bit fields.
inline Bytes soundEntryV1(const std::string &type, uint16_t channels, uint32_t rate, const Bytes &children)
{
    return box(type, join({Bytes(6, 0), be16(1), be16(1), be16(0), be32(0), be16(channels), be16(16), be16(0xFFFE),
                           be16(0), be32(rate << 16), be32(1024), be32(0), be32(0), be32(2), children}));
}

inline Bytes soundEntryV2(const std::string &type, uint32_t channels, double rate, const Bytes &children)
{
    uint64_t rateBits;
    memcpy(&rateBits, &rate, sizeof rateBits);
    return box(type, join({Bytes(6, 0), be16(1), be16(2), be16(0), be32(0), be16(3), be16(16), be16(0xFFFE), be16(0),
                           be32(0x00010000), be32(72), be32((uint32_t)(rateBits >> 32)), be32((uint32_t)rateBits),
                           be32(channels), be32(0x7F000000), be32(0), be32(0), be32(0), be32(1024), children}));
}

inline Bytes soundTrack(const Bytes &mdhdBox, const Bytes &entry, const std::string &handler = "soun")
{
    Bytes stsd = fullBox("stsd", 0, join({be32(1), entry}));
    return box("trak", box("mdia", join({mdhdBox, hdlr(handler), box("minf", box("stbl", stsd))})));
}

inline Bytes mp4File(const Bytes &traks, const Bytes &mdatContent)
{
    return join({tags::ftyp(), box("moov", join({box("mvhd", Bytes(100, 0)), traks})), box("mdat", mdatContent)});
}

// WAV -----------------------------------------------------------------------------------------

inline Bytes chunk(const std::string &id, const Bytes &content, uint32_t declared = 0)
{
    Bytes out = join({bytes(id), le32(declared ? declared : (uint32_t)content.size()), content});
    if (content.size() & 1)
        out.push_back(0);
    return out;
}

inline Bytes pcmFormat(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits)
{
    const uint16_t blockAlign = (uint16_t)(channels * bits / 8);
    return join({le16(tag), le16(channels), le32(rate), le32(rate * blockAlign), le16(blockAlign), le16(bits)});
}

inline Bytes wave(const Bytes &chunks)
{
    return join({bytes("RIFF"), le32((uint32_t)(chunks.size() + 4)), bytes("WAVE"), chunks});
}

// AIFF ----------------------------------------------------------------------------------------

inline Bytes formChunk(const std::string &id, const Bytes &content, uint32_t declared = 0)
{
    Bytes out = join({bytes(id), be32(declared ? declared : (uint32_t)content.size()), content});
    if (content.size() & 1)
        out.push_back(0);
    return out;
}

// An 80-bit extended float: sign and 15-bit exponent biased by 16383, then a 64-bit mantissa
// whose top bit is the integer bit.
inline Bytes extended(uint16_t signAndExponent, uint64_t mantissa)
{
    return join({be16(signAndExponent), be32((uint32_t)(mantissa >> 32)), be32((uint32_t)mantissa)});
}

inline Bytes extended(double value)
{
    int exponent;
    const double fraction = frexp(value, &exponent);
    return extended((uint16_t)(16383 + exponent - 1), (uint64_t)ldexp(fraction, 64));
}

inline Bytes aiffCommon(uint16_t channels, uint32_t frames, uint16_t bits, const Bytes &rate)
{
    return formChunk("COMM", join({be16(channels), be32(frames), be16(bits), rate}));
}

// AIFF-C's COMM: the compression type and its name, a Pascal string padded to an even length.
inline Bytes aifcCommon(uint16_t channels, uint32_t frames, uint16_t bits, double rate, const std::string &type)
{
    return formChunk("COMM", join({be16(channels), be32(frames), be16(bits), extended(rate), bytes(type), {0, 0}}));
}

// The offset and block size, then the samples.
inline Bytes soundData(size_t sampleBytes)
{
    return formChunk("SSND", join({be32(0), be32(0), Bytes(sampleBytes, 0x33)}));
}

inline Bytes aiff(const Bytes &chunks, const std::string &form = "AIFF")
{
    return join({bytes("FORM"), be32((uint32_t)(chunks.size() + 4)), bytes(form), chunks});
}

// DSF -----------------------------------------------------------------------------------------

// The fmt chunk: version 1, the format ID (0 = DSD raw), the channel type, the channel count,
// the rate, 1 bit per sample, the samples per channel, blocks of 4096 bytes, a reserved word.
inline Bytes dsfFormat(uint32_t channels, uint32_t rate, uint64_t samples, uint32_t formatId = 0,
                       uint64_t declared = 52)
{
    return join({bytes("fmt "), le64(declared), le32(1), le32(formatId), le32(channels == 1 ? 1 : 2), le32(channels),
                 le32(rate), le32(1), le64(samples), le32(4096), le32(0)});
}

// The DSD chunk, the fmt chunk given, a data chunk of audioBytes, then the tag, which the
// header points at (0 without one).
inline Bytes dsf(const Bytes &format, size_t audioBytes, const Bytes &tag = Bytes())
{
    const Bytes data = join({bytes("data"), le64(12 + audioBytes), Bytes(audioBytes, 0x69)});
    const uint64_t tagAt = 28 + format.size() + data.size();
    return join({bytes("DSD "), le64(28), le64(tagAt + tag.size()), le64(tag.empty() ? 0 : tagAt), format, data, tag});
}

// The DSF file with its header pointing elsewhere.
inline Bytes withDsfPointer(Bytes file, uint64_t pointer)
{
    const Bytes stored = le64(pointer);
    std::copy(stored.begin(), stored.end(), file.begin() + 20);
    return file;
}

// DSDIFF --------------------------------------------------------------------------------------

const uint64_t kItsOwnSize = ~0ull;

inline Bytes be64(uint64_t value)
{
    return join({be32((uint32_t)(value >> 32)), be32((uint32_t)value)});
}

inline Bytes dffChunk(const std::string &id, const Bytes &content, uint64_t declared = kItsOwnSize)
{
    Bytes out = join({bytes(id), be64(declared == kItsOwnSize ? content.size() : declared), content});
    if (content.size() & 1)
        out.push_back(0);
    return out;
}

// PROP of type SND: the rate, the channels with an ID each, the compression type with an
// empty name, then any more chunks.
inline Bytes dffProperties(uint32_t rate, uint16_t channels, const std::string &compression, const Bytes &more = Bytes())
{
    return dffChunk("PROP", join({bytes("SND "), dffChunk("FS  ", be32(rate)),
                                  dffChunk("CHNL", join({be16(channels), Bytes(4u * channels, 'C')})),
                                  dffChunk("CMPR", join({bytes(compression), {0, 0}})), more}));
}

// A DST chunk: the frame count and rate, then the frames' bytes.
inline Bytes dstSound(uint32_t frames, uint16_t frameRate, size_t frameBytes)
{
    return dffChunk("DST ", join({dffChunk("FRTE", join({be32(frames), be16(frameRate)})),
                                  dffChunk("DSTF", Bytes(frameBytes, 0x5A))}));
}

// A text of DIIN: its byte count, then its bytes.
inline Bytes dffText(const std::string &id, const std::string &text, uint32_t count = 0xFFFFFFFFu)
{
    return dffChunk(id, join({be32(count == 0xFFFFFFFFu ? (uint32_t)text.size() : count), bytes(text)}));
}

// FRM8 of the form type DSD: the version chunk, then the chunks given.
inline Bytes dsdiff(const Bytes &chunks)
{
    const Bytes all = join({dffChunk("FVER", be32(0x01050000)), chunks});
    return join({bytes("FRM8"), be64(4 + all.size()), bytes("DSD "), all});
}

} // namespace audio

// Reads the properties of the file at path through the file double and a fresh budget.
inline BOOL readPropertiesOf(const std::string &path, AudioProperties *properties)
{
    *properties = AudioProperties();
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (handle == INVALID_HANDLE_VALUE)
        return FALSE;
    BYTE window[kWindowSize];
    BoundedFile file;
    BOOL known = openBoundedFile(&file, handle, window) && readAudioProperties(&file, properties);
    CloseHandle(handle);
    return known;
}
