// A Matroska file's Segment and the top-level parts of it the reader wants, found without
// reading the audio: through the SeekHead (and any SeekHead it points at), and where there is
// none, by walking the top level, Clusters stepped over by their sizes.
#pragma once

#include "matroska/ebml.h"

// The parts, in the order of kPartIds (segment.cpp); adding one is a row there and a name here.
enum SegmentPart { kInfoPart, kTracksPart, kTagsPart, kAttachmentsPart, kPartCount };

struct Segment {
    // Where the content begins (every SeekHead position counts from here) and ends: the end
    // the Segment states, or the file's end where it states none or one past the file, as a
    // file cut short does.
    ULONGLONG data;
    ULONGLONG end;
    // The parts the walk of the top level passed, and where a SeekHead says the others are
    // (0 where none says).
    BOOL found[kPartCount];
    Element parts[kPartCount];
    ULONGLONG stated[kPartCount];
};

// The Segment after the EBML header at `at`, and where its parts are; FALSE when the header or
// the Segment is not there.
BOOL findSegment(BoundedFile *file, ULONGLONG at, Segment *segment);

// One part: as the walk found it, else the element where a SeekHead says it is, when that is
// the part. Only then is it read, so a part far from the others costs a read only when asked for.
BOOL segmentPart(BoundedFile *file, const Segment &segment, SegmentPart part, Element *element);
