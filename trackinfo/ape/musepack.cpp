#include "ape/ape_formats.h"

#include "audio_numbers.h"
#include "io/byte_order.h"
#include "records/gain_values.h"
#include "tags/tags.h"

#include <string.h>

namespace {

// Up to SV7 the stream is frames of 1152 samples a channel, always stereo, and the decoder's
// synthesis delays the first 576 of them, which it never plays.
const DWORD kFrameSamples = 1152;
const DWORD kDecoderDelay = 576;
const DWORD kOldChannels = 2;
// SV7 and SV8 name their rate by an index into this; SV4 to SV6 knew only the first.
const DWORD kRates[] = {44100, 48000, 37800, 32000};
const DWORD kRateCount = sizeof kRates / sizeof kRates[0];

// SV4 to SV6 begin with a 32-bit little-endian word: from its top the target bitrate (9 bits),
// intensity stereo (1), mid/side (1), the stream version (10), the highest band (5) and the
// block size (6). The frame count follows: 32 bits, or SV4's 16 in the upper half of the next
// word. The reference decoders refuse a stated bitrate (CBR mode), intensity stereo and any
// block size but 1, and so does the claim: with the version, 25 bits that must be just so.
const DWORD kOldHeaderSize = 8;
const DWORD kFirstOldVersion = 4;
const DWORD kLastOldVersion = 6;
// SV4 and SV5 count one frame more than they hold.
const DWORD kFirstWholeCountVersion = 6;
const DWORD kSv4FramesAt = 6;
const DWORD kFramesAt = 4;

// SV7: "MP+", the version in the fourth byte's low half (7; 0x17 for SV7.1), the frame count,
// then a word of flags whose bits 16 and 17 index the rate. The title's peak and gain follow
// (16 bits each, the gain signed, in hundredths of a dB), then the album's: the ReplayGain a
// player applies.
const DWORD kSv7HeaderSize = 20;
const DWORD kSv7VersionAt = 3;
const DWORD kSv7 = 7;
const DWORD kSv7FlagsAt = 8;
const DWORD kSv7TrackPeakAt = 12;
const DWORD kSv7AlbumPeakAt = 16;
const double kSv7GainUnitsPerDb = 100;
// A peak is the largest sample's magnitude, and full scale is a 16-bit sample's.
const double kFullScale = 32768;

// SV8: "MPCK", then packets of a two-letter key, a size and a payload. Sizes are big-endian
// numbers of 7 bits a byte, every byte but the last with its top bit set, at most 9 bytes; a
// packet's size counts its key and size too. The stream header (SH) comes before the first
// audio packet (AP); so does the ReplayGain packet (RG: a version byte, then the title's
// gain and peak and the album's, 16 bits each, big-endian, in 1/256 dB of loudness).
const DWORD kMarkSize = 4;
const DWORD kKeySize = 2;
const DWORD kLongestNumber = 9;
// The stream header's payload: a CRC, the version byte, the sample count and the samples of
// silence at the beginning (numbers as above, 0 samples for unknown), then the rate index
// (the top 3 bits of a byte) and the channels less one (the top 4 bits of the next).
const DWORD kCrcSize = 4;
const DWORD kLongestStreamHeader = kCrcSize + 1 + 2 * kLongestNumber + 2;
// The ReplayGain packet stores loudness, not the gain to apply: a gain is the reference
// loudness less the stored value, and a peak is the stored level of the largest sample
// (20 log10 of its magnitude). In both a 0 says the encoder measured nothing.
const BYTE kGainPacketVersion = 1;
const DWORD kGainPacketSize = 9;
const double kReferenceLoudness = 64.82;
const double kLoudnessUnitsPerDb = 256;

BOOL claimsMusepack(const BYTE *magic)
{
    return memcmp(magic, "MP+", 3) == 0 || memcmp(magic, "MPCK", 4) == 0;
}

BOOL claimsOldMusepack(const BYTE *magic)
{
    const DWORD word = littleEndian32(magic);
    const DWORD bitrate = word >> 23;
    const DWORD intensityStereo = word >> 22 & 1;
    const DWORD version = word >> 11 & 0x3FF;
    const DWORD blockSize = word & 0x3F;
    return version >= kFirstOldVersion && version <= kLastOldVersion && bitrate == 0 && intensityStereo == 0 &&
           blockSize == 1;
}

// Frames of 1152 samples less the decoder's delay, at rate.
void setFrameLength(BoundedFile *file, ULONGLONG start, ULONGLONG frames, DWORD rate, AudioProperties *properties)
{
    const ULONGLONG samples = frames * kFrameSamples;
    const double seconds = samples > kDecoderDelay ? (double)(samples - kDecoderDelay) / rate : 0;
    setLengthAndBitrate(file, start, seconds, properties);
}

BOOL readOldProperties(BoundedFile *file, ULONGLONG start, AudioProperties *properties)
{
    const BYTE *header = bytesAt(file, start, kOldHeaderSize);
    if (!header || !claimsOldMusepack(header))
        return FALSE;
    properties->container = kMusepackStream;
    properties->codec = kMusepack;
    const DWORD version = littleEndian32(header) >> 11 & 0x3FF;
    ULONGLONG frames = version == kFirstOldVersion ? (DWORD)header[kSv4FramesAt] | (DWORD)header[kSv4FramesAt + 1] << 8
                                                   : littleEndian32(header + kFramesAt);
    if (version < kFirstWholeCountVersion && frames > 0)
        --frames;
    properties->sampleRate = kRates[0];
    properties->channels = kOldChannels;
    setFrameLength(file, start, frames, kRates[0], properties);
    return TRUE;
}

BOOL readSv7Properties(BoundedFile *file, ULONGLONG start, AudioProperties *properties)
{
    const BYTE *header = bytesAt(file, start, kSv7HeaderSize);
    if (!header || (header[kSv7VersionAt] & 0x0F) != kSv7)
        return FALSE;
    const DWORD rate = kRates[littleEndian32(header + kSv7FlagsAt) >> 16 & 3];
    properties->sampleRate = rate;
    properties->channels = kOldChannels;
    setFrameLength(file, start, littleEndian32(header + kFramesAt), rate, properties);
    return TRUE;
}

// One of SV8's numbers from bytes[0, count); FALSE when it does not end there or within 9 bytes.
BOOL readNumber(const BYTE *bytes, DWORD count, ULONGLONG *value, DWORD *used)
{
    *value = 0;
    for (DWORD i = 0; i < count && i < kLongestNumber; ++i) {
        *value = *value << 7 | (bytes[i] & 0x7F);
        if (!(bytes[i] & 0x80)) {
            *used = i + 1;
            return TRUE;
        }
    }
    return FALSE;
}

struct Packet {
    BYTE key[kKeySize];
    ULONGLONG payloadAt;
    ULONGLONG payloadSize;
};

// The packet at `at`; FALSE when its key is no two capitals, its size cannot be read or does
// not cover its own header, or it runs past the file's end.
BOOL readPacket(BoundedFile *file, ULONGLONG at, Packet *packet)
{
    if (at >= file->size)
        return FALSE;
    const ULONGLONG left = file->size - at;
    const DWORD count = left < kKeySize + kLongestNumber ? (DWORD)left : kKeySize + kLongestNumber;
    const BYTE *bytes = count > kKeySize ? bytesAt(file, at, count) : NULL;
    if (!bytes)
        return FALSE;
    for (DWORD i = 0; i < kKeySize; ++i)
        if (bytes[i] < 'A' || bytes[i] > 'Z')
            return FALSE;
    ULONGLONG size;
    DWORD used;
    if (!readNumber(bytes + kKeySize, count - kKeySize, &size, &used) || size < kKeySize + used || size > left)
        return FALSE;
    memcpy(packet->key, bytes, kKeySize);
    packet->payloadAt = at + kKeySize + used;
    packet->payloadSize = size - kKeySize - used;
    return TRUE;
}

BOOL isPacket(const Packet &packet, const char *key)
{
    return memcmp(packet.key, key, kKeySize) == 0;
}

BOOL readStreamHeader(BoundedFile *file, ULONGLONG start, const Packet &packet, AudioProperties *properties)
{
    const DWORD count = packet.payloadSize < kLongestStreamHeader ? (DWORD)packet.payloadSize : kLongestStreamHeader;
    const BYTE *payload = count > kCrcSize + 1 ? bytesAt(file, packet.payloadAt, count) : NULL;
    if (!payload)
        return FALSE;
    DWORD at = kCrcSize + 1;
    ULONGLONG samples, silence;
    DWORD used;
    if (!readNumber(payload + at, count - at, &samples, &used))
        return FALSE;
    at += used;
    if (!readNumber(payload + at, count - at, &silence, &used))
        return FALSE;
    at += used;
    if (count - at < 2)
        return FALSE;
    const DWORD rateIndex = payload[at] >> 5;
    if (rateIndex >= kRateCount)
        return FALSE;
    const DWORD rate = kRates[rateIndex];
    properties->sampleRate = rate;
    properties->channels = (payload[at + 1] >> 4) + 1U;
    // A count of 0 says the length is unknown; silence beyond the count is damage, and the
    // length stays unknown then too.
    setLengthAndBitrate(file, start, samples > silence ? (double)(samples - silence) / rate : 0, properties);
    return TRUE;
}

// The packets before the audio, which hold what a player needs before it decodes: the first
// stream header gives the properties.
BOOL readSv8Properties(BoundedFile *file, ULONGLONG start, AudioProperties *properties)
{
    BOOL haveHeader = FALSE;
    Packet packet;
    for (ULONGLONG at = start + kMarkSize; readPacket(file, at, &packet) && !isPacket(packet, "AP") &&
                                           !isPacket(packet, "SE");
         at = packet.payloadAt + packet.payloadSize) {
        if (isPacket(packet, "SH") && !haveHeader) {
            if (!readStreamHeader(file, start, packet, properties))
                return FALSE;
            haveHeader = TRUE;
        }
    }
    return haveHeader;
}

BOOL readMusepackProperties(BoundedFile *file, ULONGLONG start, AudioProperties *properties)
{
    const BYTE *mark = bytesAt(file, start, kMarkSize);
    if (!mark || !claimsMusepack(mark))
        return FALSE;
    properties->container = kMusepackStream;
    properties->codec = kMusepack;
    if (memcmp(mark, "MPCK", 4) == 0)
        return readSv8Properties(file, start, properties);
    return readSv7Properties(file, start, properties);
}

// A gain and its peak, title or album, as the stream header gives them; 0 is no value.
void offerSv7Gain(const BYTE *header, DWORD peakAt, TagField gainField, SecondaryGains *gains)
{
    const DWORD peak = header[peakAt] | (DWORD)header[peakAt + 1] << 8;
    const short gain = (short)(header[peakAt + 2] | header[peakAt + 3] << 8);
    if (gain != 0)
        offerGain(gains, gainField, gain / kSv7GainUnitsPerDb);
    if (peak != 0)
        offerGain(gains, (TagField)(gainField + 1), peak / kFullScale);
}

// 10 to the power x, for 0 <= x: whole powers by multiplying, the fraction's by the series
// of e^y, which converges to a double's precision within 30 terms for y < ln 10. The DLL
// takes no math library from the C runtime.
double powerOfTen(double x)
{
    const double kLn10 = 2.302585092994046;
    double result = 1;
    for (; x >= 1; x -= 1)
        result *= 10;
    const double y = x * kLn10;
    double term = 1, sum = 1;
    for (int n = 1; n < 30; ++n) {
        term *= y / n;
        sum += term;
    }
    return result * sum;
}

void offerSv8Gain(const BYTE *values, TagField gainField, SecondaryGains *gains)
{
    const short loudness = (short)(values[0] << 8 | values[1]);
    const DWORD level = (DWORD)values[2] << 8 | values[3];
    if (loudness != 0)
        offerGain(gains, gainField, kReferenceLoudness - loudness / kLoudnessUnitsPerDb);
    if (level != 0)
        offerGain(gains, (TagField)(gainField + 1), powerOfTen(level / kLoudnessUnitsPerDb / 20) / kFullScale);
}

BOOL readSv8Gains(BoundedFile *file, ULONGLONG start, SecondaryGains *gains)
{
    Packet packet;
    for (ULONGLONG at = start + kMarkSize; readPacket(file, at, &packet) && !isPacket(packet, "AP") &&
                                           !isPacket(packet, "SE");
         at = packet.payloadAt + packet.payloadSize) {
        if (!isPacket(packet, "RG"))
            continue;
        const BYTE *payload = packet.payloadSize >= kGainPacketSize ? bytesAt(file, packet.payloadAt, kGainPacketSize) : NULL;
        if (!payload || payload[0] != kGainPacketVersion)
            return FALSE;
        offerSv8Gain(payload + 1, kTrackGain, gains);
        offerSv8Gain(payload + 5, kAlbumGain, gains);
        return TRUE;
    }
    return FALSE;
}

// The stream's own ReplayGain, for the values the tags leave wanted: SV7's header and SV8's
// ReplayGain packet hold them, as the encoder or a later scan measured them.
void readStreamGains(const TagPlace *place, TagTexts *texts)
{
    BoundedFile *file = place->file;
    const BYTE *header = wantsAnyGain(texts) ? bytesAt(file, place->streamAt, kSv7HeaderSize) : NULL;
    if (!header)
        return;
    SecondaryGains gains = {};
    if (memcmp(header, "MPCK", kMarkSize) == 0) {
        if (!readSv8Gains(file, place->streamAt, &gains))
            return;
    } else if (memcmp(header, "MP+", 3) == 0 && (header[kSv7VersionAt] & 0x0F) == kSv7) {
        offerSv7Gain(header, kSv7TrackPeakAt, kTrackGain, &gains);
        offerSv7Gain(header, kSv7AlbumPeakAt, kAlbumGain, &gains);
    }
    takeSecondaryGains(texts, &gains);
}

// The stream's gains come after every tag's: a tagger's scan is the later word.
const TagReader kMusepackWideTags[] = {readApeTag, readLeadingId3v2, readId3v1Trailer, readStreamGains, NULL};

const CodecName kCodecs[] = {{kMusepack, "Musepack"}, {kNoCodec, NULL}};

} // namespace

extern const Format kMusepackFormat = {claimsMusepack, readMusepackProperties, kNoOwnTags, kMusepackWideTags, kCodecs,
                                     kApeFirstPictures};
extern const Format kOldMusepackFormat = {claimsOldMusepack, readOldProperties, kNoOwnTags, kApeFirstTags, kCodecs,
                                     kApeFirstPictures};
