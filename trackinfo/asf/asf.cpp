#include "asf/asf.h"

#include "asf/objects.h"
#include "audio_numbers.h"
#include "io/byte_order.h"
#include "tags/tags.h"

#include <string.h>

namespace {

// The File Properties object, from its start: the play duration (64 bits, in 100-ns units)
// and the preroll (64 bits, in milliseconds) that it counts but that does not play.
const DWORD kFilePropertiesSize = 104;
const DWORD kPlayDurationAt = 64;
const DWORD kPrerollAt = 80;
const double kDurationUnitsPerSecond = 1e7;
// The Stream Properties object, from its start: the stream type's GUID, the size of the
// type-specific data, which begins at kTypeSpecificAt; for audio that is a WAVEFORMATEX,
// whose first 16 bytes give the format tag, channels, rate and average bytes a second.
const DWORD kStreamTypeAt = 24;
const DWORD kTypeSpecificSizeAt = 64;
const DWORD kTypeSpecificAt = 78;
const DWORD kWaveFormatSize = 16;
// The Data object's own fields ahead of its packets: the file's ID, the packet count and a
// reserved word.
const DWORD kDataFieldsSize = kObjectHeaderSize + 26;

struct WmaCodec {
    WORD formatTag;
    AudioCodec codec;
};

const WmaCodec kFormatTags[] = {
    {0x0160, kWma}, {0x0161, kWma}, {0x0162, kWmaPro}, {0x0163, kWmaLossless}, {0x000A, kWmaVoice},
};

// The Header Object's GUID: its first 12 bytes are as many as the first look at a stream
// holds, and already tell it from every other object's and every other format's mark. The
// properties hold the whole GUID to it.
BOOL claimsAsf(const BYTE *magic)
{
    return memcmp(magic, kHeaderObject, kQuickMagicBytes) == 0;
}

struct AsfAudio {
    BOOL haveLength;
    double seconds;
    BOOL haveStream;
    WORD formatTag;
    DWORD channels;
    DWORD rate;
    DWORD averageBytes;
};

void readFileProperties(BoundedFile *file, const AsfObject &object, AsfAudio *audio)
{
    const BYTE *bytes =
        kFilePropertiesSize <= object.end - object.at ? bytesAt(file, object.at, kFilePropertiesSize) : NULL;
    if (!bytes)
        return;
    const double seconds = littleEndian64(bytes + kPlayDurationAt) / kDurationUnitsPerSecond -
                           littleEndian64(bytes + kPrerollAt) / 1000.0;
    audio->seconds = seconds > 0 ? seconds : 0;
    audio->haveLength = TRUE;
}

void readAudioStream(BoundedFile *file, const AsfObject &object, AsfAudio *audio)
{
    const DWORD fieldsSize = kTypeSpecificAt + kWaveFormatSize;
    const BYTE *bytes = fieldsSize <= object.end - object.at ? bytesAt(file, object.at, fieldsSize) : NULL;
    if (!bytes || memcmp(bytes + kStreamTypeAt, kAudioMedia, kGuidSize) != 0 ||
        littleEndian32(bytes + kTypeSpecificSizeAt) < kWaveFormatSize)
        return;
    const BYTE *format = bytes + kTypeSpecificAt;
    audio->formatTag = (WORD)(format[0] | format[1] << 8);
    audio->channels = (DWORD)(format[2] | format[3] << 8);
    audio->rate = littleEndian32(format + 4);
    audio->averageBytes = littleEndian32(format + 8);
    audio->haveStream = TRUE;
}

// The bytes of the Data object's packets, which follows the header; 0 when it does not.
ULONGLONG packetBytes(BoundedFile *file, ULONGLONG at)
{
    const BYTE *header = bytesAt(file, at, kObjectHeaderSize);
    if (!header || memcmp(header, kDataObject, kGuidSize) != 0)
        return 0;
    // A file cut short holds the packets up to the cut.
    ULONGLONG size = littleEndian64(header + kGuidSize);
    if (size > file->size - at)
        size = file->size - at;
    return size > kDataFieldsSize ? size - kDataFieldsSize : 0;
}

BOOL readAsfProperties(BoundedFile *file, ULONGLONG start, AudioProperties *properties)
{
    AsfObject header;
    if (!readHeaderObject(file, start, &header))
        return FALSE;
    properties->container = kAsf;
    AsfAudio audio = {};
    AsfObject object;
    for (ULONGLONG at = headerChildren(header); !(audio.haveLength && audio.haveStream) &&
                                                readObject(file, at, header.end, &object);
         at = object.end) {
        if (!audio.haveLength && isObject(object, kFilePropertiesObject))
            readFileProperties(file, object, &audio);
        if (!audio.haveStream && isObject(object, kStreamPropertiesObject))
            readAudioStream(file, object, &audio);
    }
    if (!audio.haveStream || audio.channels == 0 || audio.rate == 0)
        return FALSE;
    properties->channels = audio.channels;
    properties->sampleRate = audio.rate;
    for (const WmaCodec &codec : kFormatTags)
        if (codec.formatTag == audio.formatTag)
            properties->codec = codec.codec;
    properties->durationMs = millisecondsOf(audio.seconds);
    properties->bitrate = audio.averageBytes ? kilobitsOf(audio.averageBytes * 8.0)
                                             : averageKilobits(packetBytes(file, header.end), audio.seconds);
    return TRUE;
}

// As for every format, the ANSI record's own tag comes after the tags any file may carry.
const TagReader kAnsiTags[] = {readAsfTags, NULL};
const TagReader kWideTags[] = {readAsfTags, readId3v1Trailer, NULL};
const CodecName kCodecs[] = {
    {kWma, "WMA"}, {kWmaPro, "WMA Pro"}, {kWmaLossless, "WMA Lossless"}, {kWmaVoice, "WMA Voice"}, {kNoCodec, NULL}};
// ID3v1 holds no pictures.
const PictureReader kPictureTags[] = {readAsfPictures, NULL};

} // namespace

extern const Format kAsfFormat = {claimsAsf, readAsfProperties, kAnsiTags, kWideTags, kCodecs, kPictureTags};
