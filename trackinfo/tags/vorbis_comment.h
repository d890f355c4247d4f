// Vorbis comments, as FLAC and Ogg Vorbis and Opus carry them: a vendor string, then
// NAME=value texts in UTF-8.
#pragma once

#include "io/byte_source.h"
#include "records/kept_texts.h"

// Keeps the first value of each name the record takes, from the comment's start on.
void readVorbisComment(ByteSource *source, TagTexts *texts);

struct PictureSink;

// Offers the comment's pictures, from the comment's start on. The source must be one that can
// be copied: each picture's value is read twice, checked and then decoded.
void readVorbisCommentPictures(ByteSource *source, PictureSink *sink, BoundedFile *file);
