#include "flac/flac.h"

#include "audio_numbers.h"
#include "flac/blocks.h"
#include "flac/stream_info.h"
#include "io/byte_order.h"
#include "pictures/flac_picture.h"
#include "tags/tags.h"
#include "tags/vorbis_comment.h"

#include <string.h>

namespace {

BOOL claimsFlac(const BYTE *magic)
{
    return memcmp(magic, "fLaC", kFlacMarkerSize) == 0;
}

void readFlacTags(const TagPlace *place, TagTexts *texts)
{
    BoundedFile *file = place->file;
    const BYTE *marker = bytesAt(file, place->streamAt, kFlacMarkerSize);
    if (!marker || !claimsFlac(marker))
        return;
    // Blocks the record does not use, such as a picture, are sought past.
    FlacBlock block;
    for (BOOL more = readFlacBlock(file, place->streamAt + kFlacMarkerSize, &block); more;
         more = nextFlacBlock(file, &block)) {
        if (block.type == kVorbisCommentBlock) {
            // Some writers declare the block shorter than the comments it holds; as careful
            // readers do, the comments are read as far as they are well formed in the file.
            FileRange range = {file, block.data, file->size};
            ByteSource source = rangeSource(&range);
            readVorbisComment(&source, texts);
            return;
        }
    }
}

const BYTE kPictureBlock = 6;

void offerBlockPicture(BoundedFile *file, const FlacBlock &block, PictureSink *sink)
{
    if (!inFile(file, block.data, block.length))
        return;
    FileRange range = {file, block.data, block.data + block.length};
    ByteSource source = rangeSource(&range);
    FoundPicture picture;
    startPicture(&picture);
    if (!readFlacPicture(&source, block.length, &picture))
        return;
    picture.at = range.at;
    offerPicture(sink, &picture);
}

// The PICTURE blocks, then the comment's pictures.
void readFlacPictures(const TagPlace *place, PictureSink *sink)
{
    BoundedFile *file = place->file;
    const BYTE *marker = bytesAt(file, place->streamAt, kFlacMarkerSize);
    if (!marker || !claimsFlac(marker))
        return;
    ULONGLONG commentAt = 0;
    FlacBlock block;
    for (BOOL more = readFlacBlock(file, place->streamAt + kFlacMarkerSize, &block); more && takesPictures(sink);
         more = nextFlacBlock(file, &block)) {
        if (block.type == kPictureBlock)
            offerBlockPicture(file, block, sink);
        if (block.type == kVorbisCommentBlock && !commentAt)
            commentAt = block.data;
    }
    if (commentAt && takesPictures(sink)) {
        // As far as the comment is well formed in the file, as for its texts.
        FileRange range = {file, commentAt, file->size};
        ByteSource source = rangeSource(&range);
        readVorbisCommentPictures(&source, sink, file);
    }
}

// Where the frames begin: after the block marked last. 0 when a block runs past the file.
ULONGLONG framesStart(BoundedFile *file, ULONGLONG firstBlock)
{
    FlacBlock block;
    for (BOOL more = readFlacBlock(file, firstBlock, &block); more; more = nextFlacBlock(file, &block)) {
        if (!inFile(file, block.data, block.length))
            return 0;
        if (block.last)
            return block.data + block.length;
    }
    return 0;
}

// STREAMINFO's rate, channels and samples, and the bytes of the frames after the blocks.
BOOL readFlacProperties(BoundedFile *file, ULONGLONG at, AudioProperties *properties)
{
    properties->container = kFlacStream;
    const ULONGLONG firstBlock = at + kFlacMarkerSize;
    FlacBlock streamInfo;
    if (!readFlacBlock(file, firstBlock, &streamInfo) || streamInfo.type != kStreamInfoBlock ||
        streamInfo.length < kStreamInfoSize)
        return FALSE;
    const BYTE *info = bytesAt(file, streamInfo.data, kStreamInfoSize);
    if (!info)
        return FALSE;
    const FlacStreamInfo stream = streamInfoOf(info);
    if (stream.rate == 0)
        return FALSE;
    properties->codec = kFlac;
    properties->sampleRate = stream.rate;
    properties->channels = stream.channels;
    const double seconds = (double)stream.samples / stream.rate;
    properties->durationMs = millisecondsOf(seconds);
    const ULONGLONG frames = framesStart(file, firstBlock);
    if (frames)
        properties->bitrate = averageKilobits(file->size - frames, seconds);
    return TRUE;
}

const TagReader kAnsiTags[] = {readFlacTags, NULL};
// The stream's own comment first; an ID3v2 tag ahead of the stream and an ID3v1 trailer are
// what older taggers left.
const TagReader kWideTags[] = {readFlacTags, readLeadingId3v2, readId3v1Trailer, NULL};
const CodecName kCodecs[] = {{kFlac, "FLAC"}, {kNoCodec, NULL}};
const PictureReader kPictureTags[] = {readFlacPictures, readLeadingId3v2Pictures, NULL};

} // namespace

extern const Format kFlacFormat = {claimsFlac, readFlacProperties, kAnsiTags, kWideTags, kCodecs, kPictureTags};
