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

BOOL readAudioProperties(BoundedFile *file, AudioProperties *properties)
{
    AudioProperties none = {};
    *properties = none;

    // A FLAC file may begin with ID3v2 tags as an MP3 file does; the others never should,
    // yet their content still tells what they are.
    const ULONGLONG at = afterLeadingId3v2Tags(file);
    BYTE magic[kMagicBytes] = {};
    if (inFile(file, at, 0)) {
        const ULONGLONG left = file->size - at;
        const DWORD count = left < kMagicBytes ? (DWORD)left : kMagicBytes;
        const BYTE *bytes = bytesAt(file, at, count);
        if (!bytes)
            return FALSE;
        memcpy(magic, bytes, count);
    }
    if (memcmp(magic, "fLaC", 4) == 0)
        return readFlacStream(file, at, properties);
    if (memcmp(magic, "OggS", 4) == 0)
        return readOggStream(file, at, properties);
    if (memcmp(magic + 4, "ftyp", 4) == 0)
        return readMp4Audio(file, at, properties);
    if (memcmp(magic, "RIFF", 4) == 0 && memcmp(magic + 8, "WAVE", 4) == 0)
        return readWaveAudio(file, at, properties);
    return readMpegAudio(file, at, properties);
}
