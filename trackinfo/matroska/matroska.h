// The matroska folder: the record of Matroska and WebM audio (matroska.cpp), over one reader of
// EBML elements (ebml.h) and one finder of the Segment's parts (segment.h); the first audio
// track (tracks.cpp), the tags by their level (tags.cpp) and the attached pictures
// (attachments.cpp). What each part of the file holds that the reader wants is a table of
// element IDs, and the tags a table of names: a new field or part is a row. Adding a format is one folder like this one, one row in formats.cpp, and
// its sources in CMakeLists.txt.
#pragma once

#include "format.h"
#include "matroska/segment.h"

extern const Format kMatroskaFormat;

// What the reader wants of the first audio track.
struct AudioTrack {
    ULONGLONG uid;
    double rate;
    ULONGLONG channels;
    // The CodecID, "A_" and all, zero-padded; a longer one is cut, as no known one is.
    char codecId[24];
};

// The first track of the audio type in the Tracks part; FALSE when there is none.
BOOL readFirstAudioTrack(BoundedFile *file, const Segment &segment, AudioTrack *track);

// The Tags part's texts by level: the track's, then the file's, then the album's; then the
// Segment's title.
void readMatroskaTags(const TagPlace *place, TagTexts *texts);

// The image files among the Segment's attachments, in the file's order.
void readMatroskaPictures(const TagPlace *place, PictureSink *sink);
