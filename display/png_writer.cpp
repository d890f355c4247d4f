/*
 * Builds each PNG chunk in one buffer and hands it whole to the caller's sink. The header and
 * palette are laid out by hand in the buffer's data part, and deflate later writes its output
 * straight into the same place. So a chunk must be sent before the next is begun, and the stream
 * must be pointed at the buffer before the first row is compressed. A refusal by the sink or an
 * error from zlib stops the writing, and writePng still frees the stream and the memory.
 */
#include "png_writer.h"

#include <string.h>

#define ZLIB_CONST
#include <zlib.h>

namespace {

const BYTE kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
const BYTE kBitDepth = 8;
const BYTE kIndexedColour = 3;
const BYTE kTrueColour = 2;
const BYTE kNoFilter = 0;
const int kPaletteSize = 256;
const DWORD kHeaderSize = 13;
// A chunk is its length and type, its data, and a CRC of its type and data.
const DWORD kChunkHead = 8;
const DWORD kChunkCrc = 4;
// zlib's own balance of time and size.
const int kCompressionLevel = Z_DEFAULT_COMPRESSION;

struct Writer {
    PngSink sink;
    void *context;
    BYTE *chunk;  // room for kChunkHead + kPngIdatSize + kChunkCrc bytes
    z_stream stream;
};

void putBigEndian(BYTE *out, DWORD value)
{
    out[0] = (BYTE)(value >> 24);
    out[1] = (BYTE)(value >> 16);
    out[2] = (BYTE)(value >> 8);
    out[3] = (BYTE)value;
}

BYTE *chunkData(const Writer &writer)
{
    return writer.chunk + kChunkHead;
}

// The chunk whose data already lies in chunkData.
bool sendChunk(Writer &writer, const char *type, DWORD length)
{
    putBigEndian(writer.chunk, length);
    memcpy(writer.chunk + 4, type, 4);
    const DWORD crc = (DWORD)crc32(crc32(0, Z_NULL, 0), writer.chunk + 4, (uInt)(4 + length));
    putBigEndian(chunkData(writer) + length, crc);
    return writer.sink(writer.context, writer.chunk, kChunkHead + length + kChunkCrc);
}

void emptyIdat(Writer &writer)
{
    writer.stream.next_out = chunkData(writer);
    writer.stream.avail_out = kPngIdatSize;
}

// Deflates the bytes into IDAT chunks, sending each one that fills up; Z_FINISH ends the stream.
bool compress(Writer &writer, const BYTE *bytes, uInt size, int flush)
{
    z_stream &stream = writer.stream;
    stream.next_in = bytes;
    stream.avail_in = size;
    for (;;) {
        const int result = deflate(&stream, flush);
        // Tested before the space, because the stream can end exactly as the buffer fills; that
        // full buffer is left for writeRows to send.
        if (flush == Z_FINISH && result == Z_STREAM_END)
            return true;
        // Space left over means deflate has taken all the input. A finished stream has already
        // returned above, so Z_FINISH here is a failure.
        if (stream.avail_out != 0)
            return flush != Z_FINISH && result == Z_OK;
        // A full buffer may leave input or output still waiting in the stream, so deflate is
        // called again after sending it.
        if (!sendChunk(writer, "IDAT", kPngIdatSize))
            return false;
        emptyIdat(writer);
    }
}

bool writeHead(Writer &writer, const PngPicture &picture)
{
    if (!writer.sink(writer.context, kSignature, sizeof kSignature))
        return false;
    BYTE *header = chunkData(writer);
    putBigEndian(header, (DWORD)picture.width);
    putBigEndian(header + 4, (DWORD)picture.height);
    header[8] = kBitDepth;
    header[9] = picture.palette ? kIndexedColour : kTrueColour;
    header[10] = header[11] = header[12] = 0;  // deflate, adaptive filtering, no interlace
    if (!sendChunk(writer, "IHDR", kHeaderSize))
        return false;
    if (!picture.palette)
        return true;
    BYTE *entry = chunkData(writer);
    for (int i = 0; i < kPaletteSize; ++i, entry += 3) {
        // 0x123456 goes out as 12 34 56.
        entry[0] = (BYTE)(picture.palette[i] >> 16);
        entry[1] = (BYTE)(picture.palette[i] >> 8);
        entry[2] = (BYTE)picture.palette[i];
    }
    return sendChunk(writer, "PLTE", kPaletteSize * 3);
}

bool writeRows(Writer &writer, const PngPicture &picture, BYTE *samples)
{
    const uInt rowBytes = (uInt)picture.width * (picture.palette ? 1u : 3u);
    emptyIdat(writer);
    for (int y = 0; y < picture.height; ++y) {
        picture.readRow(picture.source, y, samples);
        // PNG wants a filter byte ahead of each row: 640 pixels make 1 + 640 bytes indexed, 1 +
        // 1920 in true colour.
        if (!compress(writer, &kNoFilter, 1, Z_NO_FLUSH) || !compress(writer, samples, rowBytes, Z_NO_FLUSH))
            return false;
    }
    if (!compress(writer, NULL, 0, Z_FINISH))
        return false;
    // What the unsent buffer holds: 1536 bytes free of 65536 leave 64000 to send, and none free
    // leaves a full chunk.
    const DWORD last = kPngIdatSize - writer.stream.avail_out;
    return (last == 0 || sendChunk(writer, "IDAT", last)) && sendChunk(writer, "IEND", 0);
}

} // namespace

bool writePng(const PngPicture &picture, PngSink sink, void *context)
{
    // The row first, so that it starts on the allocation's page boundary.
    const SIZE_T rowBytes = (SIZE_T)picture.width * sizeof(DWORD);
    const SIZE_T chunkBytes = kChunkHead + kPngIdatSize + kChunkCrc;
    BYTE *memory = (BYTE *)VirtualAlloc(NULL, rowBytes + chunkBytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!memory)
        return false;
    // Zeroing also leaves the stream's zalloc, zfree and opaque null, which makes deflateInit use
    // zlib's own allocator.
    Writer writer = {};
    writer.sink = sink;
    writer.context = context;
    writer.chunk = memory + rowBytes;
    bool written = deflateInit(&writer.stream, kCompressionLevel) == Z_OK;
    if (written) {
        written = writeHead(writer, picture) && writeRows(writer, picture, memory);
        deflateEnd(&writer.stream);
    }
    VirtualFree(memory, 0, MEM_RELEASE);
    return written;
}
