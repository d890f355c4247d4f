#include "pictures/image_header.h"

#include "io/byte_order.h"

#include <string.h>

namespace {

// Enough for every header below but JPEG's, whose frame header comes after other segments.
const DWORD kHeaderBytes = 30;
const DWORD kSignatureBytes = 2;
// More segments than any real JPEG puts before its frame header; each costs a few bytes.
const DWORD kMostJpegSegments = 64;
// Fill bytes a marker may be padded with, at most.
const DWORD kMostFillBytes = 16;

const BYTE kPngSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

DWORD littleEndian16(const BYTE *bytes)
{
    return (DWORD)bytes[0] | (DWORD)bytes[1] << 8;
}

DWORD littleEndian24(const BYTE *bytes)
{
    return littleEndian16(bytes) | (DWORD)bytes[2] << 16;
}

DWORD bigEndian16(const BYTE *bytes)
{
    return (DWORD)bytes[0] << 8 | bytes[1];
}

// Start of frame markers: C0 to CF but C4 (Huffman tables), C8 (reserved) and CC (arithmetic
// coding conditions).
BOOL isStartOfFrame(BYTE marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Markers that stand alone, without a length: the restart markers, TEM and another SOI.
BOOL standsAlone(BYTE marker)
{
    return (marker >= 0xD0 && marker <= 0xD8) || marker == 0x01;
}

// The segments after the start of image, up to the frame header; the scan or the image's end
// coming first leaves the size unknown.
void readJpegSize(ByteSource *source, ImageHeader *header)
{
    for (DWORD segment = 0; segment < kMostJpegSegments; ++segment) {
        BYTE marker[2];
        if (!source->read(source->state, marker, sizeof marker) || marker[0] != 0xFF)
            return;
        for (DWORD fill = 0; marker[1] == 0xFF; ++fill)
            if (fill == kMostFillBytes || !source->read(source->state, &marker[1], 1))
                return;
        if (standsAlone(marker[1]))
            continue;
        BYTE length[2];
        if (!source->read(source->state, length, sizeof length) || bigEndian16(length) < sizeof length)
            return;
        if (isStartOfFrame(marker[1])) {
            // Sample precision, then the height and the width.
            BYTE frame[5];
            if (bigEndian16(length) < 2 + sizeof frame || !source->read(source->state, frame, sizeof frame))
                return;
            header->height = bigEndian16(frame + 1);
            header->width = bigEndian16(frame + 3);
            return;
        }
        if (!source->skip(source->state, bigEndian16(length) - sizeof length))
            return;
    }
}

void readPngSize(const BYTE *bytes, DWORD length, ImageHeader *header)
{
    // The first chunk is IHDR: its length and name, then the width and the height.
    if (length >= 24 && memcmp(bytes + 12, "IHDR", 4) == 0) {
        header->width = bigEndian32(bytes + 16);
        header->height = bigEndian32(bytes + 20);
    }
}

void readGifSize(const BYTE *bytes, DWORD length, ImageHeader *header)
{
    if (length >= 10) {
        header->width = littleEndian16(bytes + 6);
        header->height = littleEndian16(bytes + 8);
    }
}

void readBmpSize(const BYTE *bytes, DWORD length, ImageHeader *header)
{
    // After the 14-byte file header, the information header's own size tells its layout: the
    // old 12-byte one holds 16-bit sizes, the later ones signed 32-bit sizes, a negative
    // height meaning rows stored top down.
    if (length < 26)
        return;
    if (littleEndian32(bytes + 14) == 12) {
        header->width = littleEndian16(bytes + 18);
        header->height = littleEndian16(bytes + 20);
        return;
    }
    const LONG width = (LONG)littleEndian32(bytes + 18);
    const LONG height = (LONG)littleEndian32(bytes + 22);
    if (width > 0 && height != 0) {
        header->width = (DWORD)width;
        // The magnitude in unsigned arithmetic, which holds that of the most negative height too.
        header->height = height < 0 ? 0u - (DWORD)height : (DWORD)height;
    }
}

void readWebpSize(const BYTE *bytes, DWORD length, ImageHeader *header)
{
    // The first chunk's payload begins at 20 and tells the size in its own way.
    if (length < kHeaderBytes)
        return;
    const BYTE *payload = bytes + 20;
    // A lossy frame: three bytes of frame tag, a start code, then 14-bit width and height.
    if (memcmp(bytes + 12, "VP8 ", 4) == 0 && payload[3] == 0x9D && payload[4] == 0x01 && payload[5] == 0x2A) {
        header->width = littleEndian16(payload + 6) & 0x3FFF;
        header->height = littleEndian16(payload + 8) & 0x3FFF;
    } else if (memcmp(bytes + 12, "VP8L", 4) == 0 && payload[0] == 0x2F) {
        // A signature byte, then the width and the height less one, 14 bits each.
        const DWORD bits = littleEndian32(payload + 1);
        header->width = (bits & 0x3FFF) + 1;
        header->height = ((bits >> 14) & 0x3FFF) + 1;
    } else if (memcmp(bytes + 12, "VP8X", 4) == 0) {
        // Flags, then the canvas's width and height less one, 24 bits each.
        header->width = littleEndian24(payload + 4) + 1;
        header->height = littleEndian24(payload + 7) + 1;
    }
}

struct ImageKind {
    const char *mime;
    const BYTE *signature;
    DWORD signatureLength;
    void (*readSize)(const BYTE *bytes, DWORD length, ImageHeader *header);
};

const ImageKind kKinds[] = {
    {"image/png", kPngSignature, sizeof kPngSignature, readPngSize},
    {"image/gif", (const BYTE *)"GIF87a", 6, readGifSize},
    {"image/gif", (const BYTE *)"GIF89a", 6, readGifSize},
    {"image/bmp", (const BYTE *)"BM", 2, readBmpSize},
};

} // namespace

void readImageHeader(ByteSource *source, DWORD size, ImageHeader *header)
{
    header->mime = "";
    header->width = 0;
    header->height = 0;
    BYTE bytes[kHeaderBytes];
    if (size < kSignatureBytes || !source->read(source->state, bytes, kSignatureBytes))
        return;
    if (bytes[0] == 0xFF && bytes[1] == 0xD8) {
        header->mime = "image/jpeg";
        readJpegSize(source, header);
        return;
    }
    const DWORD length = size < kHeaderBytes ? size : kHeaderBytes;
    if (!source->read(source->state, bytes + kSignatureBytes, length - kSignatureBytes))
        return;
    if (length >= 12 && memcmp(bytes, "RIFF", 4) == 0 && memcmp(bytes + 8, "WEBP", 4) == 0) {
        header->mime = "image/webp";
        readWebpSize(bytes, length, header);
        return;
    }
    for (const ImageKind &kind : kKinds)
        if (length >= kind.signatureLength && memcmp(bytes, kind.signature, kind.signatureLength) == 0) {
            header->mime = kind.mime;
            kind.readSize(bytes, length, header);
            return;
        }
}
