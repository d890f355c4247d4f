#include "audio_properties.h"

#include "audio_start.h"
#include "flac_stream.h"
#include "mp4_audio.h"
#include "mpeg_audio.h"
#include "ogg_stream.h"
#include "wave_audio.h"

#include <string.h>

namespace {

// Enough of the stream's start to tell each container by its first bytes.
const DWORD kMagicBytes = 12;

} // namespace

BOOL announcedContainer(BoundedFile *file, AudioContainer *container, ULONGLONG *at)
{
    // A FLAC file may begin with ID3v2 tags as an MP3 file does; the others never should,
    // yet their content still tells what they are.
    *at = afterLeadingId3v2Tags(file);
    BYTE magic[kMagicBytes] = {};
    if (inFile(file, *at, 0)) {
        const ULONGLONG left = file->size - *at;
        const DWORD count = left < kMagicBytes ? (DWORD)left : kMagicBytes;
        const BYTE *bytes = bytesAt(file, *at, count);
        if (!bytes)
            return FALSE;
        memcpy(magic, bytes, count);
    }
    if (memcmp(magic, "fLaC", 4) == 0)
        *container = kFlacStream;
    else if (memcmp(magic, "OggS", 4) == 0)
        *container = kOggVorbis;
    else if (memcmp(magic + 4, "ftyp", 4) == 0)
        *container = kMp4;
    else if (memcmp(magic, "RIFF", 4) == 0 && memcmp(magic + 8, "WAVE", 4) == 0)
        *container = kWave;
    else
        *container = kMpegAudio;
    return TRUE;
}

BOOL readAudioProperties(BoundedFile *file, AudioProperties *properties)
{
    AudioProperties none = {};
    *properties = none;

    AudioContainer announced;
    ULONGLONG at;
    if (!announcedContainer(file, &announced, &at))
        return FALSE;
    BOOL known;
    switch (announced) {
    case kFlacStream:
        known = readFlacStream(file, at, properties);
        break;
    case kOggVorbis:
        known = readOggStream(file, at, properties);
        break;
    case kMp4:
        known = readMp4Audio(file, at, properties);
        break;
    case kWave:
        known = readWaveAudio(file, at, properties);
        break;
    default:
        known = readMpegAudio(file, at, properties);
        break;
    }
    // After a failed read of the platform nothing read is trusted, as for the tags.
    return known && !file->failed;
}
