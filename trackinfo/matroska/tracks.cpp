#include "matroska/matroska.h"

#include <string.h>

namespace {

const DWORD kTrackEntryId = 0xAE;
const DWORD kTrackTypeId = 0x83;
const DWORD kTrackUidId = 0x73C5;
const DWORD kCodecIdId = 0x86;
const DWORD kAudioId = 0xE1;
const DWORD kSamplingFrequencyId = 0xB5;
const DWORD kChannelsId = 0x9F;

const ULONGLONG kAudioTrackType = 2;
// What a track states by leaving its element out.
const double kDefaultRate = 8000;
const ULONGLONG kDefaultChannels = 1;

struct Entry {
    ULONGLONG type;
    AudioTrack track;
};

struct Search {
    AudioTrack *track;
    BOOL found;
};

void readType(BoundedFile *file, const Element &element, void *state)
{
    readUnsigned(file, element, &((Entry *)state)->type);
}

void readUid(BoundedFile *file, const Element &element, void *state)
{
    readUnsigned(file, element, &((Entry *)state)->track.uid);
}

void readCodecId(BoundedFile *file, const Element &element, void *state)
{
    AudioTrack *track = &((Entry *)state)->track;
    const ULONGLONG size = element.end - element.data;
    const DWORD kept = size < sizeof track->codecId - 1 ? (DWORD)size : sizeof track->codecId - 1;
    const BYTE *bytes = bytesAt(file, element.data, kept);
    if (bytes)
        memcpy(track->codecId, bytes, kept);
}

void readRate(BoundedFile *file, const Element &element, void *state)
{
    readFloat(file, element, &((Entry *)state)->track.rate);
}

void readChannels(BoundedFile *file, const Element &element, void *state)
{
    readUnsigned(file, element, &((Entry *)state)->track.channels);
}

const ElementRule kAudioRules[] = {{kSamplingFrequencyId, readRate}, {kChannelsId, readChannels}, {0, NULL}};

void readAudio(BoundedFile *file, const Element &element, void *state)
{
    walkChildren(file, element.data, element.end, kAudioRules, state);
}

const ElementRule kEntryRules[] = {{kTrackTypeId, readType},
                                   {kTrackUidId, readUid},
                                   {kCodecIdId, readCodecId},
                                   {kAudioId, readAudio},
                                   {0, NULL}};

void readEntry(BoundedFile *file, const Element &element, void *state)
{
    Search *search = (Search *)state;
    Entry entry = {};
    entry.track.rate = kDefaultRate;
    entry.track.channels = kDefaultChannels;
    walkChildren(file, element.data, element.end, kEntryRules, &entry);
    if (entry.type != kAudioTrackType)
        return;
    *search->track = entry.track;
    search->found = TRUE;
}

const ElementRule kTracksRules[] = {{kTrackEntryId, readEntry}, {0, NULL}};

} // namespace

BOOL readFirstAudioTrack(BoundedFile *file, const Segment &segment, AudioTrack *track)
{
    Element tracks;
    if (!segmentPart(file, segment, kTracksPart, &tracks))
        return FALSE;
    Search search = {track, FALSE};
    walkChildren(file, tracks.data, tracks.end, kTracksRules, &search, &search.found);
    return search.found;
}
