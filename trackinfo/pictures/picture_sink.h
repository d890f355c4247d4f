// The pictures folder: what a tag reader hands over for each picture it finds (here), how the
// export picks one and fills the host's record from it (picture_search.h), a picture's size
// and type told from its own bytes (image_header.h), and the encodings tags wrap pictures in
// (base64_source.h, flac_picture.h). A tag that carries pictures gets a picture reader beside
// its text reader, and a format lists its picture readers in its record (format.h).
//
// Readers offer every well-formed picture in tag order; the sink counts them, and on the
// call's second walk takes the one the host asked for.
#pragma once

#include "io/byte_source.h"
#include "records/kept_texts.h"

#include <readtrackinfo.h>

// ID3v2's numbers for what a picture shows.
const DWORD kOtherPicture = 0;
const DWORD kFrontCover = 3;
const DWORD kBackCover = 4;

// The record counts a picture's bytes in a DWORD; a larger one is no picture.
const ULONGLONG kLargestPicture = 0xFFFFFFFFull;

// Room for the record's fields as tags write them: the MIME type is ASCII, the description
// up to three bytes a character in UTF-8, and a byte order mark.
const DWORD kMimeRoom = 64;
const DWORD kDescriptionRoom = 3 * 255 + 3;

struct FoundPicture {
    DWORD type;
    BYTE mimeBytes[kMimeRoom];
    BYTE descriptionBytes[kDescriptionRoom];
    // Over the rooms above; empty when the tag gives none.
    TagText mime;
    TagText description;
    // The picture's bytes once decoded.
    DWORD size;
    // The bytes lie as they are in the file at `at`, or, where stream is not NULL, come
    // decoded from it, starting with the first.
    ULONGLONG at;
    ByteSource *stream;
};

// Empty texts over the picture's own rooms, nothing else known.
void startPicture(FoundPicture *picture);

struct PictureSink;

// Hands a well-formed picture to the sink; FALSE when the reader is to stop looking.
BOOL offerPicture(PictureSink *sink, const FoundPicture *picture);

// Whether the sink still takes pictures: a reader stops once it does not.
BOOL takesPictures(const PictureSink *sink);
