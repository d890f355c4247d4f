#include "matroska/matroska.h"

#include "audio_numbers.h"

#include <string.h>

namespace {

const DWORD kEbmlHeaderId = 0x1A45DFA3;
const DWORD kDocTypeId = 0x4282;
const DWORD kTimecodeScaleId = 0x2AD7B1;
const DWORD kDurationId = 0x4489;

// Ticks of a nanosecond each, unless the Info part states another scale.
const double kDefaultTimecodeScale = 1000000;
const double kNanosecondsPerSecond = 1e9;

const char *const kDocTypes[] = {"matroska", "webm"};

// Whether the text of `size` bytes, less the zeros that may pad it, is `text`.
BOOL paddedTextIs(const BYTE *bytes, DWORD size, const char *text)
{
    while (size > 0 && bytes[size - 1] == 0)
        --size;
    return size == strlen(text) && memcmp(bytes, text, size) == 0;
}

// The EBML header opens the file and names the kind of document in its DocType; it is a few
// dozen bytes, well inside the magic ones.
BOOL claimsMatroska(const BYTE *magic)
{
    ElementHeader header;
    if (!parseElementHeader(magic, kMagicBytes, &header) || header.id != kEbmlHeaderId || header.unknownSize)
        return FALSE;
    DWORD end = kMagicBytes;
    if (header.size < end - header.length)
        end = header.length + (DWORD)header.size;
    ElementHeader child;
    for (DWORD at = header.length; parseElementHeader(magic + at, end - at, &child) && !child.unknownSize &&
                                   child.size <= end - at - child.length;
         at += child.length + (DWORD)child.size)
        if (child.id == kDocTypeId) {
            for (const char *type : kDocTypes)
                if (paddedTextIs(magic + at + child.length, (DWORD)child.size, type))
                    return TRUE;
            return FALSE;
        }
    return FALSE;
}

struct Info {
    double scale;
    double duration;
};

void readScale(BoundedFile *file, const Element &element, void *state)
{
    ULONGLONG scale;
    if (readUnsigned(file, element, &scale) && scale)
        ((Info *)state)->scale = (double)scale;
}

void readDuration(BoundedFile *file, const Element &element, void *state)
{
    readFloat(file, element, &((Info *)state)->duration);
}

const ElementRule kInfoRules[] = {{kTimecodeScaleId, readScale}, {kDurationId, readDuration}, {0, NULL}};

// CodecIDs name a family and, after a slash, its variant (A_AAC/MPEG4/LC, A_PCM/INT/LIT).
struct CodecId {
    const char *family;
    AudioCodec codec;
};

const CodecId kCodecIds[] = {{"A_VORBIS", kVorbis},  {"A_OPUS", kOpus}, {"A_AAC", kAac},  {"A_FLAC", kFlac},
                             {"A_MPEG/L3", kMp3},    {"A_MPEG/L2", kMp2}, {"A_PCM", kPcm}, {"A_ALAC", kAlac}};

AudioCodec codecOf(const char *codecId)
{
    for (const CodecId &known : kCodecIds) {
        const size_t length = strlen(known.family);
        if (strncmp(codecId, known.family, length) == 0 && (codecId[length] == 0 || codecId[length] == '/'))
            return known.codec;
    }
    return kNoCodec;
}

BOOL readMatroskaProperties(BoundedFile *file, ULONGLONG at, AudioProperties *properties)
{
    Segment segment;
    if (!findSegment(file, at, &segment))
        return FALSE;
    properties->container = kMatroska;
    AudioTrack track;
    if (!readFirstAudioTrack(file, segment, &track))
        return FALSE;
    properties->codec = codecOf(track.codecId);
    properties->sampleRate = roundedDword(track.rate);
    properties->channels = track.channels > kLargestDword ? kLargestDword : (DWORD)track.channels;

    Info info = {kDefaultTimecodeScale, 0};
    Element element;
    if (segmentPart(file, segment, kInfoPart, &element))
        walkChildren(file, element.data, element.end, kInfoRules, &info);
    const double seconds = info.duration * info.scale / kNanosecondsPerSecond;
    properties->durationMs = millisecondsOf(seconds);
    // Matroska states no bitrate: the Segment's bytes, the audio's and its few headers', over
    // its length.
    properties->bitrate = averageKilobits(segment.end - segment.data, seconds);
    return TRUE;
}

const TagReader kTags[] = {readMatroskaTags, NULL};
const PictureReader kPictureTags[] = {readMatroskaPictures, NULL};
const CodecName kCodecs[] = {{kVorbis, "Vorbis"}, {kOpus, "Opus"}, {kAac, "AAC"}, {kFlac, "FLAC"}, {kMp3, "MP3"},
                             {kMp2, "MP2"},       {kPcm, "PCM"},   {kAlac, "ALAC"}, {kNoCodec, NULL}};

} // namespace

extern const Format kMatroskaFormat = {claimsMatroska, readMatroskaProperties, kTags, kTags, kCodecs, kPictureTags};
