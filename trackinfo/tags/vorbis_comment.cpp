#include "tags/vorbis_comment.h"

#include "io/byte_order.h"
#include "records/gain_values.h"

namespace {

// Opus's R128 gains, in Q7.8 dB towards -23 LUFS, count where the REPLAYGAIN_ ones lack.
enum NameKind { kPlainName, kDescriptionName, kR128Name };

struct CommentName {
    const char *name;
    TagField field;
    NameKind kind;
};

// Taggers write the comment under either name: COMMENT wins where the caller prefers it,
// else the first of them counts.
const CommentName kNames[] = {
    {"TITLE", kTitle, kPlainName},
    {"ARTIST", kArtist, kPlainName},
    {"ALBUM", kAlbum, kPlainName},
    {"DATE", kYear, kPlainName},
    {"GENRE", kGenre, kPlainName},
    {"COMMENT", kComment, kPlainName},
    {"DESCRIPTION", kComment, kDescriptionName},
    {"ALBUMARTIST", kAlbumArtist, kPlainName},
    {"ALBUM ARTIST", kAlbumArtist, kPlainName},
    {"TRACKNUMBER", kTrack, kPlainName},
    {"TRACKTOTAL", kTrackCount, kPlainName},
    {"TOTALTRACKS", kTrackCount, kPlainName},
    {"DISCNUMBER", kDisc, kPlainName},
    {"DISCTOTAL", kDiscCount, kPlainName},
    {"TOTALDISCS", kDiscCount, kPlainName},
    {"COMPOSER", kComposer, kPlainName},
    {"COMPILATION", kCompilation, kPlainName},
    {"REPLAYGAIN_TRACK_GAIN", kTrackGain, kPlainName},
    {"REPLAYGAIN_TRACK_PEAK", kTrackPeak, kPlainName},
    {"REPLAYGAIN_ALBUM_GAIN", kAlbumGain, kPlainName},
    {"REPLAYGAIN_ALBUM_PEAK", kAlbumPeak, kPlainName},
    {"R128_TRACK_GAIN", kTrackGain, kR128Name},
    {"R128_ALBUM_GAIN", kAlbumGain, kR128Name},
};
// Enough of a comment to hold the longest name and its '='.
const DWORD kNameBytes = sizeof "REPLAYGAIN_ALBUM_GAIN";
// An R128 gain is a 16-bit number's text; a longer one is no gain.
const DWORD kR128Room = 16;
const double kR128UnitsPerDb = 256.0;
// ReplayGain levels to 89 dB SPL, which is -18 LUFS: 5 dB above R128's -23 LUFS.
const double kReplayGainAboveR128 = 5.0;

void offerR128(const BYTE *text, DWORD length, TagField field, SecondaryGains *gains)
{
    double value;
    if (length <= kR128Room && readDecimal((const char *)text, length, &value))
        offerGain(gains, field, value / kR128UnitsPerDb + kReplayGainAboveR128);
}

// The name the comment's head begins with, followed by '=', compared without case.
const CommentName *nameOf(const BYTE *head, DWORD length, DWORD *valueAt)
{
    for (const CommentName &name : kNames) {
        DWORD i = 0;
        while (name.name[i] && i < length && upperAscii(head[i]) == (BYTE)name.name[i])
            ++i;
        if (!name.name[i] && i < length && head[i] == '=') {
            *valueAt = i + 1;
            return &name;
        }
    }
    return 0;
}

void readComments(ByteSource *source, TagTexts *texts, SecondaryGains *gains)
{
    BYTE number[4];
    if (!source->read(source->state, number, sizeof number) || !source->skip(source->state, littleEndian32(number)))
        return;
    if (!source->read(source->state, number, sizeof number))
        return;
    BOOL commentFromDescription = FALSE;
    for (DWORD count = littleEndian32(number); count > 0 && !carriesAll(texts); --count) {
        if (!source->read(source->state, number, sizeof number))
            return;
        const DWORD length = littleEndian32(number);
        BYTE head[kNameBytes];
        const DWORD headLength = length < kNameBytes ? length : kNameBytes;
        if (!source->read(source->state, head, headLength))
            return;

        DWORD valueAt = 0;
        const CommentName *name = nameOf(head, headLength, &valueAt);
        const BOOL replacesDescription = name && name->field == kComment && name->kind != kDescriptionName &&
                                         commentFromDescription && texts->commentBeforeDescription;
        if (replacesDescription)
            dropText(texts, kComment);
        if (!name || !wants(texts, name->field)) {
            if (!source->skip(source->state, length - headLength))
                return;
            continue;
        }

        // The value's first bytes came with the head; the rest of what is kept follows it.
        const BOOL r128Gain = name->kind == kR128Name;
        BYTE r128[kR128Room + 1];
        BYTE *text = r128Gain ? r128 : textBuffer(texts, name->field);
        const DWORD room = r128Gain ? sizeof r128 : textRoom(texts, name->field);
        DWORD kept = headLength - valueAt;
        for (DWORD i = 0; i < kept; ++i)
            text[i] = head[valueAt + i];
        DWORD more = length - headLength;
        if (more > room - kept)
            more = room - kept;
        if (!source->read(source->state, text + kept, more) ||
            !source->skip(source->state, length - headLength - more)) {
            dropText(texts, name->field);
            return;
        }
        if (r128Gain) {
            offerR128(text, kept + more, name->field, gains);
            continue;
        }
        keepText(texts, name->field, kUtf8, kept + more);
        if (name->field == kComment)
            commentFromDescription = name->kind == kDescriptionName;
    }
}

} // namespace

void readVorbisComment(ByteSource *source, TagTexts *texts)
{
    SecondaryGains gains = {};
    readComments(source, texts, &gains);
    takeSecondaryGains(texts, &gains);
}
