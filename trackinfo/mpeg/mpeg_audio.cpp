#include "mpeg/mpeg_audio.h"

#include "audio_numbers.h"
#include "io/byte_order.h"
#include "tags/tags.h"

#include <string.h>

namespace {

const DWORD kFrameHeaderSize = 4;
// How far past the tags the first frame is looked for: junk and padding a writer leaves
// there are far shorter.
const DWORD kFrameSearch = 64 * 1024;

// kbit/s by bitrate index (1-14): MPEG-1 layers I, II, III, then MPEG-2 and 2.5 layer I,
// then their layers II and III.
const WORD kBitrates[5][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};
const DWORD kSampleRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
const BYTE kMonoMode = 3;
const BYTE kFreeFormat = 0;
const BYTE kForbiddenBitrate = 15;
const BYTE kReservedRate = 3;

// The Xing or Info header's place after the frame header: past the layer III side info.
DWORD xingOffset(const FrameHeader &frame)
{
    if (frame.version == kMpeg1)
        return frame.mono ? 21 : 36;
    return frame.mono ? 13 : 21;
}
const DWORD kVbriOffset = 36;

const DWORD kXingFrames = 0x1;
const DWORD kXingBytes = 0x2;
const DWORD kXingToc = 0x4;
const DWORD kXingScale = 0x8;
const DWORD kXingTocBytes = 100;
// Enough for the Xing header with every field and the LAME tag after it.
const DWORD kXingRead = 8 + 4 + 4 + kXingTocBytes + 4 + 36;
// In the LAME tag: the encoder's version, then the revision, and the delay and padding.
const DWORD kLameRevisionAt = 9;
const DWORD kLameDelayAt = 21;
const DWORD kLameTagBytes = 24;
const DWORD kVbriRead = 18;

struct VbrHeader {
    BOOL found;
    // Xing counts the first frame, which holds no audio, in its bytes and not in its frames.
    BOOL bytesCountFirstFrame;
    BOOL hasFrames;
    DWORD frames;
    BOOL hasBytes;
    DWORD bytes;
    DWORD delay;
    DWORD padding;
};

BOOL isDigit(BYTE c)
{
    return c >= '0' && c <= '9';
}

// LAME wrote its tag from version 3.90 on; "L3.99" is how 3.99 betas named themselves.
BOOL isLameTag(const BYTE *tag)
{
    if (memcmp(tag, "L3.99", 5) == 0)
        return TRUE;
    if (memcmp(tag, "LAME", 4) != 0 || !isDigit(tag[4]) || tag[5] != '.')
        return FALSE;
    DWORD minor = 0;
    for (DWORD i = 6; i < 9 && isDigit(tag[i]); ++i)
        minor = minor * 10 + (tag[i] - '0');
    const DWORD major = tag[4] - '0';
    return major > 3 || (major == 3 && minor >= 90);
}

void readXing(const BYTE *bytes, DWORD count, VbrHeader *header)
{
    if (count < 8 || (memcmp(bytes, "Xing", 4) != 0 && memcmp(bytes, "Info", 4) != 0))
        return;
    const DWORD flags = bigEndian32(bytes + 4);
    DWORD at = 8;
    if (flags & kXingFrames) {
        if (at + 4 > count)
            return;
        header->hasFrames = TRUE;
        header->frames = bigEndian32(bytes + at);
        at += 4;
    }
    if (flags & kXingBytes) {
        if (at + 4 > count)
            return;
        header->hasBytes = TRUE;
        header->bytes = bigEndian32(bytes + at);
        at += 4;
    }
    at += (flags & kXingToc ? kXingTocBytes : 0) + (flags & kXingScale ? 4 : 0);
    header->found = at <= count;
    header->bytesCountFirstFrame = TRUE;
    if (header->found && kLameTagBytes <= count - at && isLameTag(bytes + at) &&
        (bytes[at + kLameRevisionAt] >> 4) == 0) {
        const BYTE *delay = bytes + at + kLameDelayAt;
        header->delay = (DWORD)delay[0] << 4 | delay[1] >> 4;
        header->padding = (DWORD)(delay[1] & 0x0F) << 8 | delay[2];
    }
}

void readVbri(const BYTE *bytes, DWORD count, VbrHeader *header)
{
    if (count < kVbriRead || memcmp(bytes, "VBRI", 4) != 0 || bytes[4] != 0 || bytes[5] != 1)
        return;
    header->found = header->hasFrames = header->hasBytes = TRUE;
    header->bytes = bigEndian32(bytes + 10);
    header->frames = bigEndian32(bytes + 14);
}

// The header in the first frame, Xing or Info first, then VBRI; layer III only carries them.
VbrHeader readVbrHeader(BoundedFile *file, ULONGLONG frameAt, const FrameHeader &frame)
{
    VbrHeader header = {};
    if (frame.layer != 3)
        return header;
    const DWORD offsets[] = {xingOffset(frame), kVbriOffset};
    for (DWORD i = 0; i < 2 && !header.found; ++i) {
        const ULONGLONG at = frameAt + offsets[i];
        if (!inFile(file, at, 0))
            break;
        const ULONGLONG left = file->size - at;
        const DWORD count = left < kXingRead ? (DWORD)left : kXingRead;
        const BYTE *bytes = bytesAt(file, at, count);
        if (!bytes)
            break;
        if (i == 0)
            readXing(bytes, count, &header);
        else
            readVbri(bytes, count, &header);
    }
    return header;
}

// A frame at `at` that a frame of the same version, layer and rate follows where it ends.
BOOL isConfirmedFrame(BoundedFile *file, ULONGLONG at, const BYTE *bytes, FrameHeader *frame)
{
    FrameHeader next;
    if (!readFrameHeader(bytes, frame))
        return FALSE;
    const BYTE *following = bytesAt(file, at + frame->length, kFrameHeaderSize);
    return following && readFrameHeader(following, &next) && next.version == frame->version &&
           next.layer == frame->layer && next.sampleRate == frame->sampleRate;
}

BOOL findFirstFrame(BoundedFile *file, ULONGLONG from, ULONGLONG *frameAt, FrameHeader *frame)
{
    if (!inFile(file, from, 0))
        return FALSE;
    const ULONGLONG limit = kFrameSearch + kFrameHeaderSize < file->size - from ? from + kFrameSearch + kFrameHeaderSize
                                                                                 : file->size;
    for (ULONGLONG at = from; inFile(file, at, kFrameHeaderSize) && limit - at >= kFrameHeaderSize;) {
        const DWORD count = limit - at < kWindowSize ? (DWORD)(limit - at) : kWindowSize;
        const BYTE *bytes = bytesAt(file, at, count);
        if (!bytes)
            return FALSE;
        for (DWORD i = 0; i + kFrameHeaderSize <= count; ++i) {
            if (bytes[i] != 0xFF || (bytes[i + 1] & 0xE0) != 0xE0)
                continue;
            BYTE header[kFrameHeaderSize];
            memcpy(header, bytes + i, kFrameHeaderSize);
            if (isConfirmedFrame(file, at + i, header, frame)) {
                *frameAt = at + i;
                return TRUE;
            }
            // The check may have moved the window.
            bytes = bytesAt(file, at, count);
            if (!bytes)
                return FALSE;
        }
        // The next piece starts with the last bytes of this one, so a header across the two is seen.
        at += count - (kFrameHeaderSize - 1);
    }
    return FALSE;
}

// Where the audio ends: before an ID3v1 trailer, and before an APEv2 tag or a Lyrics3v2 block
// ahead of it.
ULONGLONG audioEnd(BoundedFile *file, ULONGLONG frameAt)
{
    const DWORD kId3v1Size = 128;
    const DWORD kApeFooterSize = 32;
    const DWORD kApeHasHeader = 0x80000000u;
    const DWORD kLyricsEndSize = 15; // six digits of size and "LYRICS200"
    ULONGLONG end = file->size;
    const BYTE *bytes = end - frameAt >= kId3v1Size ? bytesAt(file, end - kId3v1Size, 3) : NULL;
    if (bytes && memcmp(bytes, "TAG", 3) == 0)
        end -= kId3v1Size;
    for (int tag = 0; tag < 2; ++tag) {
        if (end - frameAt >= kApeFooterSize && (bytes = bytesAt(file, end - kApeFooterSize, kApeFooterSize)) != NULL &&
            memcmp(bytes, "APETAGEX", 8) == 0) {
            const ULONGLONG size = (ULONGLONG)littleEndian32(bytes + 12) +
                                   (littleEndian32(bytes + 20) & kApeHasHeader ? kApeFooterSize : 0);
            if (size <= end - frameAt)
                end -= size;
            continue;
        }
        if (end - frameAt >= kLyricsEndSize && (bytes = bytesAt(file, end - kLyricsEndSize, kLyricsEndSize)) != NULL &&
            memcmp(bytes + 6, "LYRICS200", 9) == 0) {
            ULONGLONG size = 0;
            for (int i = 0; i < 6 && isDigit(bytes[i]); ++i)
                size = size * 10 + (bytes[i] - '0');
            if (size + kLyricsEndSize <= end - frameAt)
                end -= size + kLyricsEndSize;
        }
    }
    return end;
}

} // namespace

BOOL readFrameHeader(const BYTE *bytes, FrameHeader *frame)
{
    if (bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0)
        return FALSE;
    const BYTE versionBits = (bytes[1] >> 3) & 3;
    const BYTE layerBits = (bytes[1] >> 1) & 3;
    const BYTE bitrateIndex = bytes[2] >> 4;
    const BYTE rateIndex = (bytes[2] >> 2) & 3;
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == kFreeFormat || bitrateIndex == kForbiddenBitrate ||
        rateIndex == kReservedRate)
        return FALSE;
    frame->version = versionBits == 3 ? kMpeg1 : versionBits == 2 ? kMpeg2 : kMpeg25;
    frame->layer = 4 - layerBits;
    const int table = frame->version == kMpeg1 ? (int)frame->layer - 1 : frame->layer == 1 ? 3 : 4;
    frame->bitrate = kBitrates[table][bitrateIndex];
    frame->sampleRate = kSampleRates[frame->version][rateIndex];
    frame->mono = (bytes[3] >> 6) == kMonoMode;
    frame->channels = frame->mono ? 1 : 2;
    const DWORD padding = (bytes[2] >> 1) & 1;
    if (frame->layer == 1) {
        frame->samplesPerFrame = 384;
        frame->length = (12 * frame->bitrate * 1000 / frame->sampleRate + padding) * 4;
    } else {
        frame->samplesPerFrame = frame->layer == 3 && frame->version != kMpeg1 ? 576 : 1152;
        frame->length = frame->samplesPerFrame / 8 * frame->bitrate * 1000 / frame->sampleRate + padding;
    }
    return TRUE;
}

BOOL readMpegAudio(BoundedFile *file, ULONGLONG at, AudioProperties *properties)
{
    ULONGLONG frameAt;
    FrameHeader frame;
    if (!findFirstFrame(file, at, &frameAt, &frame))
        return FALSE;
    properties->container = kMpegAudio;
    properties->codec = frame.layer == 1 ? kMp1 : frame.layer == 2 ? kMp2 : kMp3;
    properties->sampleRate = frame.sampleRate;
    properties->channels = frame.channels;
    properties->bitrate = frame.bitrate;

    const VbrHeader vbr = readVbrHeader(file, frameAt, frame);
    const double rate = frame.sampleRate;
    // Writers that could not go back to fill in the counts leave them at 0: a count of no
    // frames, or of no bytes past the header's own frame, is unknown, not an empty stream.
    if (vbr.found && vbr.hasFrames && vbr.frames > 0) {
        const ULONGLONG samples = (ULONGLONG)vbr.frames * frame.samplesPerFrame;
        const ULONGLONG trimmed = vbr.delay + vbr.padding;
        properties->durationMs = millisecondsOf((double)(samples > trimmed ? samples - trimmed : 0) / rate);
        const DWORD firstFrame = vbr.bytesCountFirstFrame ? frame.length : 0;
        if (vbr.hasBytes && vbr.bytes > firstFrame)
            properties->bitrate = averageKilobits(vbr.bytes - firstFrame, samples / rate);
        return TRUE;
    }
    // Without a count of frames, the bytes to the end at the first frame's bitrate.
    const ULONGLONG bytes = audioEnd(file, frameAt) - frameAt;
    properties->durationMs = roundedDword((double)bytes * 8 / frame.bitrate);
    return TRUE;
}

namespace {

BOOL claimsAnything(const BYTE *)
{
    return TRUE;
}

// Tags at either end, in the order they are written over one another: the newest first.
const TagReader kAnsiTags[] = {NULL};
const TagReader kWideTags[] = {readLeadingId3v2, readApeTag, readId3v1Trailer, NULL};
const CodecName kCodecs[] = {{kMp1, "MP1"}, {kMp2, "MP2"}, {kMp3, "MP3"}, {kNoCodec, NULL}};
const PictureReader kPictureTags[] = {readLeadingId3v2Pictures, readApeTagPictures, NULL};

} // namespace

extern const Format kMpegFormat = {claimsAnything, readMpegAudio, kAnsiTags, kWideTags, kCodecs, kPictureTags};
