#include "matroska/segment.h"

namespace {

const DWORD kEbmlHeaderId = 0x1A45DFA3;
const DWORD kSegmentId = 0x18538067;
const DWORD kSeekHeadId = 0x114D9B74;
const DWORD kSeekId = 0x4DBB;
const DWORD kSeekIdId = 0x53AB;
const DWORD kSeekPositionId = 0x53AC;
const DWORD kClusterId = 0x1F43B675;
const DWORD kVoidId = 0xEC;

const DWORD kPartIds[kPartCount] = {0x1549A966, 0x1654AE6B, 0x1254C367, 0x1941A469};

// A SeekHead may point at another (writers that run out of room at the start put a second one
// at the end); one pointing at itself or round in a circle is read once.
const DWORD kMostSeekHeads = 4;

// Only the top level holds IDs of four bytes; a Cluster's children are shorter. In a Cluster
// of unknown size, the first such ID is where the next top-level element begins.
const DWORD kTopLevelIdFloor = 0x10000000;

// Stepping over the audio to what lies past it stops while this much of the budget is left:
// enough to read the parts it found, and for the properties' own look at them.
const DWORD kBudgetKeptForTheParts = 256 * 1024;

struct Search {
    Segment *segment;
    ULONGLONG seekHeads[kMostSeekHeads];
    DWORD seekHeadCount;
    BOOL sawSeekHead;
    BOOL done;
};

BOOL foundAll(const Segment *segment)
{
    for (DWORD part = 0; part < kPartCount; ++part)
        if (!segment->found[part])
            return FALSE;
    return TRUE;
}

void notePart(Search *search, const Element &element)
{
    for (DWORD part = 0; part < kPartCount; ++part)
        if (element.id == kPartIds[part] && !search->segment->found[part] && !element.unknownSize) {
            search->segment->found[part] = TRUE;
            search->segment->parts[part] = element;
        }
    search->done = foundAll(search->segment);
}

void readSeekHead(BoundedFile *file, ULONGLONG at, Search *search);

// One entry: the ID of an element and its place from the Segment's start.
struct Seek {
    ULONGLONG id;
    ULONGLONG position;
    BOOL hasId;
    BOOL hasPosition;
};

void readSeekIdOf(BoundedFile *file, const Element &element, void *state)
{
    Seek *seek = (Seek *)state;
    seek->hasId = readUnsigned(file, element, &seek->id);
}

void readSeekPositionOf(BoundedFile *file, const Element &element, void *state)
{
    Seek *seek = (Seek *)state;
    seek->hasPosition = readUnsigned(file, element, &seek->position);
}

const ElementRule kSeekRules[] = {{kSeekIdId, readSeekIdOf}, {kSeekPositionId, readSeekPositionOf}, {0, NULL}};

void readSeek(BoundedFile *file, const Element &element, void *state)
{
    Search *search = (Search *)state;
    Seek seek = {};
    walkChildren(file, element.data, element.end, kSeekRules, &seek);
    Segment *segment = search->segment;
    if (!seek.hasId || !seek.hasPosition || seek.position >= segment->end - segment->data)
        return;
    const ULONGLONG at = segment->data + seek.position;
    if (seek.id == kSeekHeadId) {
        readSeekHead(file, at, search);
        return;
    }
    for (DWORD part = 0; part < kPartCount; ++part)
        if (seek.id == kPartIds[part] && !segment->stated[part])
            segment->stated[part] = at;
}

const ElementRule kSeekHeadRules[] = {{kSeekId, readSeek}, {0, NULL}};

void readSeekHead(BoundedFile *file, ULONGLONG at, Search *search)
{
    for (DWORD i = 0; i < search->seekHeadCount; ++i)
        if (search->seekHeads[i] == at)
            return;
    if (search->seekHeadCount == kMostSeekHeads)
        return;
    search->seekHeads[search->seekHeadCount++] = at;
    Element seekHead;
    if (!readElement(file, at, search->segment->end, &seekHead) || seekHead.id != kSeekHeadId || seekHead.unknownSize)
        return;
    search->sawSeekHead = TRUE;
    walkChildren(file, seekHead.data, seekHead.end, kSeekHeadRules, search);
}

// Where a Cluster of unknown size ends: at the first top-level element after its children,
// or where a child is not well formed.
ULONGLONG clusterEnd(BoundedFile *file, const Element &cluster)
{
    ULONGLONG at = cluster.data;
    Element child;
    while (file->budgetLeft >= kBudgetKeptForTheParts && readElement(file, at, cluster.end, &child) &&
           child.id < kTopLevelIdFloor && !child.unknownSize)
        at = child.end;
    return at;
}

// The top level in the file's order, until every part is found or, once a SeekHead has said
// where the parts lie, the first Cluster: what comes after the audio is reached through it.
void walkTopLevel(BoundedFile *file, Search *search)
{
    const Segment *segment = search->segment;
    ULONGLONG at = segment->data;
    Element element;
    while (!search->done && file->budgetLeft >= kBudgetKeptForTheParts &&
           readElement(file, at, segment->end, &element)) {
        if (element.id == kSeekHeadId) {
            readSeekHead(file, at, search);
        } else if (element.id == kClusterId) {
            if (search->sawSeekHead)
                return;
            if (element.unknownSize) {
                at = clusterEnd(file, element);
                continue;
            }
        } else {
            notePart(search, element);
        }
        if (element.unknownSize)
            return;
        at = element.end;
    }
}

} // namespace

BOOL findSegment(BoundedFile *file, ULONGLONG at, Segment *segment)
{
    const Segment none = {};
    *segment = none;
    Element header;
    if (!readElement(file, at, file->size, &header) || header.id != kEbmlHeaderId || header.unknownSize)
        return FALSE;
    // Void elements may pad the space before the Segment, whose size may run past a file cut
    // short: no limit but the file's is put on it here.
    Element element = {};
    const ULONGLONG noLimit = ~0ull;
    for (at = header.end; readElement(file, at, noLimit, &element); at = element.end)
        if (element.id != kVoidId || element.unknownSize)
            break;
    if (element.id != kSegmentId)
        return FALSE;
    segment->data = element.data;
    segment->end = element.end < file->size ? element.end : file->size;

    Search search = {};
    search.segment = segment;
    walkTopLevel(file, &search);
    return TRUE;
}

BOOL segmentPart(BoundedFile *file, const Segment &segment, SegmentPart part, Element *element)
{
    if (segment.found[part]) {
        *element = segment.parts[part];
        return TRUE;
    }
    return segment.stated[part] && readElement(file, segment.stated[part], segment.end, element) &&
           element->id == kPartIds[part] && !element->unknownSize;
}
