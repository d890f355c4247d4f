// A picture's kind and size read from its own first bytes: each image format's header, a JPEG
// whose frame header comes after other segments, a bottom-up and a top-down bitmap, the
// three kinds of WebP, and bytes that are no image.
#include "trackinfo/pictures/image_header.h"

#include "picture_builders.h"

using namespace pictures;

namespace {

Bytes webp(const std::string &chunk, const Bytes &payload)
{
    // A chunk's size field counts its payload alone, not the four-character code or the field
    // itself.
    Bytes chunks = join({bytes(chunk), le32((uint32_t)payload.size()), payload});
    // The RIFF size leaves out its own eight leading bytes but counts the four of "WEBP": the VP8X
    // row's 10-byte payload makes an 18-byte chunk and a stated size of 22.
    return join({bytes("RIFF"), le32((uint32_t)chunks.size() + 4), bytes("WEBP"), chunks});
}

Bytes le24(uint32_t value)
{
    // Lowest byte first, with bits 24 and up dropped: 70000 - 1 is 0x01116F and comes out as 6F 11
    // 01.
    return {(BYTE)value, (BYTE)(value >> 8), (BYTE)(value >> 16)};
}

struct HeaderRow {
    const char *name;
    // A plain function pointer, so a row's lambda can capture nothing; the bytes are built only
    // when the test calls it.
    Bytes (*image)();
    // Empty where the bytes are no known image; a known kind whose size can't be told keeps its
    // type with 0 by 0.
    const char *mime;
    DWORD width;
    DWORD height;
};

// JPEG frames state height before width, so 7 then 9 means 9 by 7. Lossless WebP packs each
// dimension less one into 14 bits, width lowest: 399 | 299 << 14 is 400 by 300.
const HeaderRow kHeaders[] = {
    {"Png", [] { return png(640, 480); }, "image/png", 640, 480},
    {"JpegFrameAfterOtherSegments", [] { return jpeg(1200, 900); }, "image/jpeg", 1200, 900},
    {"JpegFillBytesBeforeAMarker",
     [] { return join({{0xFF, 0xD8, 0xFF, 0xFF, 0xC2}, be16(11), {8}, be16(7), be16(9), Bytes(6, 0)}); },
     "image/jpeg", 9, 7},
    {"JpegScanBeforeAnyFrameTellsNoSize", [] { return join({{0xFF, 0xD8, 0xFF, 0xDA}, be16(8), Bytes(6, 0)}); },
     "image/jpeg", 0, 0},
    {"JpegHuffmanTableIsNoFrame",
     [] { return join({{0xFF, 0xD8, 0xFF, 0xC4}, be16(4), {0, 0}, {0xFF, 0xC0}, be16(11), {8}, be16(3), be16(4), Bytes(6, 0)}); },
     "image/jpeg", 4, 3},
    {"Gif", [] { return gif(320, 200); }, "image/gif", 320, 200},
    {"BitmapBottomUp", [] { return bmp(100, 50); }, "image/bmp", 100, 50},
    {"BitmapTopDown", [] { return bmp(100, -50); }, "image/bmp", 100, 50},
    {"BitmapCoreHeader",
     [] { return join({bytes("BM"), le32(40), le32(0), le32(26), le32(12), le16(33), le16(44), body(20, 1)}); },
     "image/bmp", 33, 44},
    {"WebpLossy",
     [] { return webp("VP8 ", join({{0x10, 0x02, 0x00, 0x9D, 0x01, 0x2A}, le16(400), le16(300), body(10, 1)})); },
     "image/webp", 400, 300},
    {"WebpLossless", [] { return webp("VP8L", join({{0x2F}, le32((400 - 1) | (300 - 1) << 14), body(10, 1)})); },
     "image/webp", 400, 300},
    {"WebpExtended", [] { return webp("VP8X", join({le32(0), le24(70000 - 1), le24(2 - 1)})); }, "image/webp", 70000, 2},
    {"PngCutAfterItsSignature", [] { return Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}; }, "image/png", 0, 0},
    {"Junk", [] { return body(64, 9); }, "", 0, 0},
    {"OneByte", [] { return Bytes{0xFF}; }, "", 0, 0},
};

class ImageHeaderTest : public ::testing::TestWithParam<HeaderRow> {};

TEST_P(ImageHeaderTest, TellsKindAndSizeFromTheBytes)
{
    const HeaderRow &row = GetParam();
    const Bytes image = row.image();
    // The range only points into the image's bytes, so the vector has to outlive the read.
    MemoryRange range = {image.data(), image.data() + image.size()};
    ByteSource source = memorySource(&range);
    ImageHeader header;
    readImageHeader(&source, (DWORD)image.size(), &header);
    EXPECT_STREQ(header.mime, row.mime);
    EXPECT_EQ(header.width, row.width);
    EXPECT_EQ(header.height, row.height);
}

INSTANTIATE_TEST_SUITE_P(Images, ImageHeaderTest, ::testing::ValuesIn(kHeaders), rowName<HeaderRow>);

} // namespace
