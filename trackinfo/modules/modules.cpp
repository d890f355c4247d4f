#include "modules/modules.h"

#include "io/byte_order.h"

#include <string.h>

namespace {

WORD le16(const BYTE *bytes)
{
    return (WORD)(bytes[0] | bytes[1] << 8);
}

// The sample or instrument names as the comment: one per line, each without the spaces and
// zeros that pad it, and no empty lines at the end.
struct NameLines {
    BYTE *out;
    DWORD room;
    DWORD length;
    // Where the text ends without the empty lines since the last name.
    DWORD kept;
};

// FALSE when the name cannot be read or the comment has no room left.
BOOL addName(NameLines *lines, BoundedFile *file, ULONGLONG at, DWORD width)
{
    const BYTE *name = bytesAt(file, at, width);
    if (!name)
        return FALSE;
    DWORD end = 0;
    while (end < width && name[end])
        ++end;
    while (end > 0 && name[end - 1] == ' ')
        --end;
    const DWORD separator = lines->length ? 1 : 0;
    if (separator + end > lines->room - lines->length)
        return FALSE;
    if (separator)
        lines->out[lines->length++] = '\n';
    memcpy(lines->out + lines->length, name, end);
    lines->length += end;
    if (end)
        lines->kept = lines->length;
    return TRUE;
}

void keepTitle(const TagPlace *place, DWORD at, DWORD width, TagTexts *texts)
{
    if (wants(texts, kTitle))
        keepFileText(place->file, place->streamAt + at, width, texts, kTitle, kAnsiCodePage);
}

// Hands each name's offset and width to addName until one fails; the format's walk.
typedef void (*NameWalk)(BoundedFile *file, ULONGLONG start, NameLines *lines);

void keepNames(const TagPlace *place, NameWalk walk, TagTexts *texts)
{
    if (!wants(texts, kComment))
        return;
    NameLines lines = {textBuffer(texts, kComment), textRoom(texts, kComment), 0, 0};
    walk(place->file, place->streamAt, &lines);
    keepText(texts, kComment, kAnsiCodePage, lines.kept);
}

BOOL setModule(AudioProperties *properties, AudioCodec codec, DWORD channels)
{
    properties->codec = codec;
    properties->channels = channels;
    return TRUE;
}

// MOD: a 20-byte title, 31 samples of 30 bytes each beginning with a 22-byte name, the order
// table, then at 1080 the mark that tells the channels.
const DWORD kModMarkAt = 1080;
const DWORD kModSamples = 31;

DWORD modChannels(const BYTE *mark)
{
    if (memcmp(mark, "M.K.", 4) == 0 || memcmp(mark, "M!K!", 4) == 0 || memcmp(mark, "FLT4", 4) == 0)
        return 4;
    if (memcmp(mark, "FLT8", 4) == 0)
        return 8;
    const auto digit = [](BYTE c) { return c >= '0' && c <= '9'; };
    if (digit(mark[0]) && memcmp(mark + 1, "CHN", 3) == 0)
        return (DWORD)(mark[0] - '0');
    if (digit(mark[0]) && digit(mark[1]) && memcmp(mark + 2, "CH", 2) == 0)
        return (DWORD)((mark[0] - '0') * 10 + mark[1] - '0');
    return 0;
}

BOOL claimsMod(const BYTE *magic)
{
    return modChannels(magic + kModMarkAt) != 0;
}

void walkModNames(BoundedFile *file, ULONGLONG start, NameLines *lines)
{
    for (DWORD i = 0; i < kModSamples && addName(lines, file, start + 20 + 30 * i, 22); ++i) {
    }
}

void readModTitle(const TagPlace *place, TagTexts *texts)
{
    keepTitle(place, 0, 20, texts);
}

void readModTexts(const TagPlace *place, TagTexts *texts)
{
    readModTitle(place, texts);
    keepNames(place, walkModNames, texts);
}

BOOL readModProperties(BoundedFile *file, ULONGLONG at, AudioProperties *properties)
{
    properties->container = kTrackerModule;
    const BYTE *mark = bytesAt(file, at + kModMarkAt, 4);
    return mark && modChannels(mark) && setModule(properties, kMod, modChannels(mark));
}

// S3M: a 28-byte title, "SCRM" at 44, the counts of orders and instruments at 32, 32 channel
// settings at 64 (below 16 a channel in use), then the orders and the instruments' places in
// 16-byte paragraphs; an instrument's name is 28 bytes at 48 in it.
const DWORD kS3mHeaderSize = 96;

BOOL claimsS3m(const BYTE *magic)
{
    return memcmp(magic + 44, "SCRM", 4) == 0;
}

void walkS3mNames(BoundedFile *file, ULONGLONG start, NameLines *lines)
{
    const BYTE *header = bytesAt(file, start, kS3mHeaderSize);
    if (!header)
        return;
    const DWORD orders = le16(header + 32), instruments = le16(header + 34);
    for (DWORD i = 0; i < instruments; ++i) {
        const BYTE *place = bytesAt(file, start + kS3mHeaderSize + orders + 2 * i, 2);
        if (!place || !addName(lines, file, start + 16 * (ULONGLONG)le16(place) + 48, 28))
            return;
    }
}

void readS3mTitle(const TagPlace *place, TagTexts *texts)
{
    keepTitle(place, 0, 28, texts);
}

void readS3mTexts(const TagPlace *place, TagTexts *texts)
{
    readS3mTitle(place, texts);
    keepNames(place, walkS3mNames, texts);
}

BOOL readS3mProperties(BoundedFile *file, ULONGLONG at, AudioProperties *properties)
{
    properties->container = kTrackerModule;
    const BYTE *header = bytesAt(file, at, kS3mHeaderSize);
    if (!header)
        return FALSE;
    DWORD channels = 0;
    for (DWORD i = 0; i < 32; ++i)
        channels += header[64 + i] < 16;
    return setModule(properties, kS3m, channels);
}

// XM: "Extended Module: ", a 20-byte title, then at 60 the header's size (counted from 60),
// the channels at 68 and the counts of patterns and instruments at 70 and 72. After the
// header the patterns, each its header's size and its packed data's at 7; then the
// instruments, each its header's size, a 22-byte name, the count of its samples at 27 and
// their headers' size at 29, then their headers, each beginning with its data's size, then
// that data.
const DWORD kXmHeaderAt = 60;
const DWORD kXmFieldsSize = 14;

BOOL claimsXm(const BYTE *magic)
{
    return memcmp(magic, "Extended Module: ", 17) == 0;
}

void walkXmNames(BoundedFile *file, ULONGLONG start, NameLines *lines)
{
    const BYTE *header = bytesAt(file, start + kXmHeaderAt, kXmFieldsSize);
    if (!header)
        return;
    const DWORD patterns = le16(header + 10), instruments = le16(header + 12);
    ULONGLONG at = start + kXmHeaderAt + littleEndian32(header);
    for (DWORD i = 0; i < patterns; ++i) {
        const BYTE *pattern = bytesAt(file, at, 9);
        if (!pattern)
            return;
        at += (ULONGLONG)littleEndian32(pattern) + le16(pattern + 7);
    }
    for (DWORD i = 0; i < instruments; ++i) {
        const BYTE *instrument = bytesAt(file, at, 33);
        if (!instrument)
            // The last instrument may have no samples and so a header as short as 29 bytes.
            instrument = bytesAt(file, at, 29);
        if (!instrument)
            return;
        const DWORD size = littleEndian32(instrument);
        const DWORD samples = size >= 29 ? le16(instrument + 27) : 0;
        const DWORD sampleHeaderSize = samples && size >= 33 ? littleEndian32(instrument + 29) : 0;
        if (!addName(lines, file, at + 4, 22))
            return;
        at += size;
        ULONGLONG data = 0;
        for (DWORD k = 0; k < samples; ++k, at += sampleHeaderSize) {
            const BYTE *sample = bytesAt(file, at, 4);
            if (!sample)
                return;
            data += littleEndian32(sample);
        }
        at += data;
    }
}

void readXmTitle(const TagPlace *place, TagTexts *texts)
{
    keepTitle(place, 17, 20, texts);
}

void readXmTexts(const TagPlace *place, TagTexts *texts)
{
    readXmTitle(place, texts);
    keepNames(place, walkXmNames, texts);
}

BOOL readXmProperties(BoundedFile *file, ULONGLONG at, AudioProperties *properties)
{
    properties->container = kTrackerModule;
    const BYTE *header = bytesAt(file, at + kXmHeaderAt, kXmFieldsSize);
    return header && setModule(properties, kXm, le16(header + 8));
}

// IT: "IMPM", a 26-byte title, the counts of orders, instruments and samples at 32, the flags
// at 44 (4: the song uses instruments), 64 channel pans at 64 (below 128 a channel in use),
// then from 192 the orders and the 32-bit places of the instruments, then of the samples. An
// instrument's name is 26 bytes at 32 in it, a sample's at 20.
const DWORD kItHeaderSize = 192;
const WORD kItUsesInstruments = 4;

BOOL claimsIt(const BYTE *magic)
{
    return memcmp(magic, "IMPM", 4) == 0;
}

void walkItNames(BoundedFile *file, ULONGLONG start, NameLines *lines)
{
    const BYTE *header = bytesAt(file, start, kItHeaderSize);
    if (!header)
        return;
    const DWORD orders = le16(header + 32), instruments = le16(header + 34), samples = le16(header + 36);
    const BOOL byInstrument = (le16(header + 44) & kItUsesInstruments) != 0;
    const ULONGLONG places = start + kItHeaderSize + orders + (byInstrument ? 0 : 4 * (ULONGLONG)instruments);
    const DWORD count = byInstrument ? instruments : samples;
    const DWORD nameAt = byInstrument ? 32 : 20;
    for (DWORD i = 0; i < count; ++i) {
        const BYTE *place = bytesAt(file, places + 4 * i, 4);
        if (!place || !addName(lines, file, start + littleEndian32(place) + nameAt, 26))
            return;
    }
}

void readItTitle(const TagPlace *place, TagTexts *texts)
{
    keepTitle(place, 4, 26, texts);
}

void readItTexts(const TagPlace *place, TagTexts *texts)
{
    readItTitle(place, texts);
    keepNames(place, walkItNames, texts);
}

BOOL readItProperties(BoundedFile *file, ULONGLONG at, AudioProperties *properties)
{
    properties->container = kTrackerModule;
    const BYTE *header = bytesAt(file, at, kItHeaderSize);
    if (!header)
        return FALSE;
    DWORD channels = 0;
    for (DWORD i = 0; i < 64; ++i)
        channels += header[64 + i] < 128;
    return setModule(properties, kIt, channels);
}

const TagReader kModAnsi[] = {readModTitle, NULL};
const TagReader kModWide[] = {readModTexts, NULL};
const CodecName kModCodecs[] = {{kMod, "MOD"}, {kNoCodec, NULL}};
const TagReader kS3mAnsi[] = {readS3mTitle, NULL};
const TagReader kS3mWide[] = {readS3mTexts, NULL};
const CodecName kS3mCodecs[] = {{kS3m, "S3M"}, {kNoCodec, NULL}};
const TagReader kXmAnsi[] = {readXmTitle, NULL};
const TagReader kXmWide[] = {readXmTexts, NULL};
const CodecName kXmCodecs[] = {{kXm, "XM"}, {kNoCodec, NULL}};
const TagReader kItAnsi[] = {readItTitle, NULL};
const TagReader kItWide[] = {readItTexts, NULL};
const CodecName kItCodecs[] = {{kIt, "IT"}, {kNoCodec, NULL}};

} // namespace

extern const Format kModFormat = {claimsMod, readModProperties, kModAnsi, kModWide, kModCodecs};
extern const Format kS3mFormat = {claimsS3m, readS3mProperties, kS3mAnsi, kS3mWide, kS3mCodecs};
extern const Format kXmFormat = {claimsXm, readXmProperties, kXmAnsi, kXmWide, kXmCodecs};
extern const Format kItFormat = {claimsIt, readItProperties, kItAnsi, kItWide, kItCodecs};
