#include "matroska/matroska.h"

#include "io/byte_order.h"

namespace {

const DWORD kTagId = 0x7373;
const DWORD kTargetsId = 0x63C0;
const DWORD kTargetTypeValueId = 0x68CA;
const DWORD kTargetTypeId = 0x63CA;
const DWORD kTagTrackUidId = 0x63C5;
const DWORD kTagEditionUidId = 0x63C9;
const DWORD kTagChapterUidId = 0x63C4;
const DWORD kTagAttachmentUidId = 0x63C6;
const DWORD kSimpleTagId = 0x67C8;
const DWORD kTagNameId = 0x45A3;
const DWORD kTagStringId = 0x4487;
const DWORD kTitleId = 0x7BA9;

const ULONGLONG kTrackTypeValue = 30;
const ULONGLONG kAlbumTypeValue = 50;

// The levels a tag speaks for, in the order they give the fields: a track's own tag over the
// file's untargeted one, and the album's only where neither gives the field.
enum TagLevel { kTrackLevel, kFileLevel, kAlbumLevel, kLevelCount, kOtherLevel = kLevelCount };

struct NamedField {
    const char *name;
    TagField field;
};

// The names each level gives fields by; of a field's names, the first the tag holds gives it.
const NamedField kTrackNames[] = {{"TITLE", kTitle},
                                  {"ARTIST", kArtist},
                                  {"ALBUM", kAlbum},
                                  {"ALBUM_ARTIST", kAlbumArtist},
                                  {"GENRE", kGenre},
                                  {"DATE", kYear},
                                  {"DATE_RELEASED", kYear},
                                  {"DATE_RECORDED", kYear},
                                  {"COMMENT", kComment},
                                  {"PART_NUMBER", kTrack},
                                  {"TRACK", kTrack},
                                  {"TOTAL_PARTS", kTrackCount},
                                  {"COMPOSER", kComposer},
                                  {"COMPILATION", kCompilation},
                                  {"REPLAYGAIN_TRACK_GAIN", kTrackGain},
                                  {"REPLAYGAIN_TRACK_PEAK", kTrackPeak},
                                  {"REPLAYGAIN_ALBUM_GAIN", kAlbumGain},
                                  {"REPLAYGAIN_ALBUM_PEAK", kAlbumPeak},
                                  {NULL, kTitle}};
// An album's title, artist and parts are the track's album, album artist and track count; its
// gain is the album's gain.
const NamedField kAlbumNames[] = {{"TITLE", kAlbum},
                                  {"ARTIST", kAlbumArtist},
                                  {"TOTAL_PARTS", kTrackCount},
                                  {"DATE_RELEASED", kYear},
                                  {"REPLAYGAIN_ALBUM_GAIN", kAlbumGain},
                                  {"REPLAYGAIN_ALBUM_PEAK", kAlbumPeak},
                                  {NULL, kTitle}};
const NamedField *const kNamesOfLevel[kLevelCount] = {kTrackNames, kTrackNames, kAlbumNames};

// mkvtoolnix leaves out a type value of 50, the one the format assumes, and names the level
// instead: a tag of that name alone is the album's.
const char kAlbumLevelName[] = "ALBUM";

// A tag's Targets: its type value, or the name of its level, and what it names. A UID of 0
// names nothing in particular.
struct Targets {
    ULONGLONG typeValue;
    BOOL statesType;
    BOOL namesAlbum;
    BOOL namesOtherLevel;
    BOOL namesAudioTrack;
    BOOL namesOtherThing;
};

struct TagWalk {
    TagTexts *texts;
    ULONGLONG audioTrackUid;
    TagLevel level;
    Targets targets;
};

void readTypeValue(BoundedFile *file, const Element &element, void *state)
{
    Targets *targets = &((TagWalk *)state)->targets;
    targets->statesType = readUnsigned(file, element, &targets->typeValue);
}

void readTargetType(BoundedFile *file, const Element &element, void *state)
{
    Targets *targets = &((TagWalk *)state)->targets;
    if (textIs(file, element, kAlbumLevelName))
        targets->namesAlbum = TRUE;
    else
        targets->namesOtherLevel = TRUE;
}

void readTrackUid(BoundedFile *file, const Element &element, void *state)
{
    TagWalk *walk = (TagWalk *)state;
    ULONGLONG uid;
    if (!readUnsigned(file, element, &uid) || uid == 0)
        return;
    if (uid == walk->audioTrackUid)
        walk->targets.namesAudioTrack = TRUE;
    else
        walk->targets.namesOtherThing = TRUE;
}

void readOtherUid(BoundedFile *file, const Element &element, void *state)
{
    ULONGLONG uid;
    if (readUnsigned(file, element, &uid) && uid != 0)
        ((TagWalk *)state)->targets.namesOtherThing = TRUE;
}

const ElementRule kTargetsRules[] = {{kTargetTypeValueId, readTypeValue},   {kTargetTypeId, readTargetType},
                                     {kTagTrackUidId, readTrackUid},
                                     {kTagEditionUidId, readOtherUid},      {kTagChapterUidId, readOtherUid},
                                     {kTagAttachmentUidId, readOtherUid},   {0, NULL}};

void readTargets(BoundedFile *file, const Element &element, void *state)
{
    walkChildren(file, element.data, element.end, kTargetsRules, state);
}

const ElementRule kTagTargetsRules[] = {{kTargetsId, readTargets}, {0, NULL}};

// A tag that names the audio track is that track's; one that names anything else (another
// track, a chapter, an attachment) is none of the file's; one that names nothing is the
// file's, unless its type value (or without one, its level's name) says the track or the album.
TagLevel levelOf(const Targets &targets)
{
    if (targets.namesOtherThing)
        return kOtherLevel;
    if (targets.namesAudioTrack)
        return kTrackLevel;
    if (!targets.statesType)
        return targets.namesAlbum ? kAlbumLevel : targets.namesOtherLevel ? kOtherLevel : kFileLevel;
    if (targets.typeValue == kTrackTypeValue)
        return kTrackLevel;
    if (targets.typeValue == kAlbumTypeValue)
        return kAlbumLevel;
    return kOtherLevel;
}

struct SimpleTag {
    Element name;
    Element string;
    BOOL hasName;
    BOOL hasString;
};

void noteName(BoundedFile *, const Element &element, void *state)
{
    ((SimpleTag *)state)->name = element;
    ((SimpleTag *)state)->hasName = TRUE;
}

void noteString(BoundedFile *, const Element &element, void *state)
{
    ((SimpleTag *)state)->string = element;
    ((SimpleTag *)state)->hasString = TRUE;
}

// A SimpleTag nested in another refines it (a sort order, a language's form) and is not read.
const ElementRule kSimpleTagRules[] = {{kTagNameId, noteName}, {kTagStringId, noteString}, {0, NULL}};

void readSimpleTag(BoundedFile *file, const Element &element, void *state)
{
    TagWalk *walk = (TagWalk *)state;
    SimpleTag simple = {};
    walkChildren(file, element.data, element.end, kSimpleTagRules, &simple);
    if (!simple.hasName || !simple.hasString)
        return;
    for (const NamedField *named = kNamesOfLevel[walk->level]; named->name; ++named)
        if (wants(walk->texts, named->field) && textIs(file, simple.name, named->name)) {
            keepFileText(file, simple.string.data, simple.string.end - simple.string.data, walk->texts, named->field,
                         kUtf8);
            return;
        }
}

const ElementRule kTagTextRules[] = {{kSimpleTagId, readSimpleTag}, {0, NULL}};

// Targets may come after the texts they qualify: they are read first.
void readTagOfLevel(BoundedFile *file, const Element &element, void *state)
{
    TagWalk *walk = (TagWalk *)state;
    const Targets none = {};
    walk->targets = none;
    walkChildren(file, element.data, element.end, kTagTargetsRules, walk);
    if (levelOf(walk->targets) == walk->level)
        walkChildren(file, element.data, element.end, kTagTextRules, walk);
}

const ElementRule kTagsRules[] = {{kTagId, readTagOfLevel}, {0, NULL}};

void keepTitle(BoundedFile *file, const Element &element, void *state)
{
    TagTexts *texts = (TagTexts *)state;
    if (wants(texts, kTitle))
        keepFileText(file, element.data, element.end - element.data, texts, kTitle, kUtf8);
}

const ElementRule kInfoRules[] = {{kTitleId, keepTitle}, {0, NULL}};

} // namespace

void readMatroskaTags(const TagPlace *place, TagTexts *texts)
{
    BoundedFile *file = place->file;
    Segment segment;
    if (!findSegment(file, place->streamAt, &segment))
        return;
    AudioTrack track = {};
    readFirstAudioTrack(file, segment, &track);
    Element tags;
    if (segmentPart(file, segment, kTagsPart, &tags)) {
        for (int level = 0; level < kLevelCount; ++level) {
            TagWalk walk = {texts, track.uid, (TagLevel)level, {}};
            walkChildren(file, tags.data, tags.end, kTagsRules, &walk);
        }
    }
    Element info;
    if (segmentPart(file, segment, kInfoPart, &info))
        walkChildren(file, info.data, info.end, kInfoRules, texts);
}
