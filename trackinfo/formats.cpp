#include "formats.h"

#include "ape/ape_formats.h"
#include "asf/asf.h"
#include "dsd/dsd.h"
#include "flac/flac.h"
#include "matroska/matroska.h"
#include "modules/modules.h"
#include "mp4/mp4.h"
#include "mpeg/mpeg_audio.h"
#include "ogg/ogg.h"
#include "riff/riff.h"
#include "tags/id3v2.h"

#include <string.h>

namespace {

// In the order their claims are tried. Adding a format is a row here; the last claims any
// stream, so it stays last. MOD's mark is the weakest, four letters deep in the file, so the
// modules that mark their first bytes come before it.
const Format *const kFormats[] = {&kFlacFormat, &kOggFormat, &kMp4Format, &kWaveFormat,
                                  &kAiffFormat, &kDsfFormat, &kDsdiffFormat, &kMatroskaFormat, &kAsfFormat,
                                  &kWavPackFormat, &kMonkeysAudioFormat, &kTrueAudioFormat,
                                  &kXmFormat,   &kItFormat,  &kS3mFormat,    &kModFormat,
                                  &kMusepackFormat, &kTakFormat, &kOptimFrogFormat,
                                  &kMpegFormat};
const DWORD kFormatCount = sizeof kFormats / sizeof kFormats[0];

// Formats that bear no mark, told by a header whose fields are just so: tried on the whole
// magic only where no format with a mark claims it, so that none of theirs is taken, and
// before MPEG audio's catch-all.
const Format *const kUnmarkedFormats[] = {&kOldMusepackFormat};

} // namespace

const Format *fallbackFormat()
{
    return kFormats[kFormatCount - 1];
}

namespace {

// The first `count` bytes of the stream (fewer in a shorter file) into magic; FALSE when
// they cannot be read.
BOOL readMagic(BoundedFile *file, ULONGLONG at, DWORD count, BYTE *magic)
{
    if (!inFile(file, at, 0))
        return TRUE;
    const ULONGLONG left = file->size - at;
    if (left < count)
        count = (DWORD)left;
    const BYTE *bytes = bytesAt(file, at, count);
    if (!bytes)
        return FALSE;
    memcpy(magic, bytes, count);
    return TRUE;
}

const Format *claimant(const BYTE *magic)
{
    for (const Format *format : kFormats)
        if (format->claims(magic))
            return format;
    return fallbackFormat();
}

const Format *unmarkedClaimant(const BYTE *magic)
{
    for (const Format *format : kUnmarkedFormats)
        if (format->claims(magic))
            return format;
    return fallbackFormat();
}

} // namespace

const Format *recogniseFormat(BoundedFile *file, ULONGLONG *streamAt, BOOL *stacked)
{
    // A FLAC file may begin with ID3v2 tags as an MP3 file does; the others never should, yet
    // their content still tells what they are.
    DWORD tags;
    *streamAt = afterLeadingId3v2Tags(file, &tags);
    if (stacked)
        *stacked = tags > 1;
    BYTE magic[kMagicBytes] = {};
    if (!readMagic(file, *streamAt, kQuickMagicBytes, magic))
        return fallbackFormat();
    const Format *format = claimant(magic);
    // No module's title opens with an MPEG frame sync, so an MP3 costs no read past the quick
    // bytes, also where its tag ends too close to the end of the window for the rest.
    const BOOL frameSync = magic[0] == 0xFF && (magic[1] & 0xE0) == 0xE0;
    if (format == fallbackFormat() && !frameSync && readMagic(file, *streamAt, kMagicBytes, magic)) {
        format = claimant(magic);
        if (format == fallbackFormat())
            format = unmarkedClaimant(magic);
    }
    return format;
}

BOOL readFormatProperties(const Format *format, BoundedFile *file, ULONGLONG at, AudioProperties *properties)
{
    const AudioProperties none = {};
    *properties = none;
    const BOOL known = format->readProperties(file, at, properties);
    // After a failed read of the platform nothing read is trusted, as for the tags.
    return known && !file->failed;
}

BOOL readAudioProperties(BoundedFile *file, AudioProperties *properties)
{
    ULONGLONG at;
    const Format *format = recogniseFormat(file, &at, NULL);
    return readFormatProperties(format, file, at, properties);
}

const char *codecName(AudioCodec codec)
{
    for (const Format *format : kFormats)
        for (const CodecName *name = format->codecs; name->codec != kNoCodec; ++name)
            if (name->codec == codec)
                return name->name;
    return "";
}
