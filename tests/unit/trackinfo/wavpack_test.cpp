// WavPack: blocks told by "wvpk" and a version decoders read, after any ID3v2 tag. The length
// from the first block's total, or, where its writer did not know it, from the last block
// that holds samples, searched for backward from the end within the budget; the rate from the
// rate index or its sub-block, DSD's from its shift; the channels from their sub-block or the
// mono flag. Blocks and sub-blocks whose sizes overrun give only what lies inside them.
#include "ape_formats_builders.h"
#include "audio_rows.h"

using namespace ape;

namespace {

const uint32_t kStereo44100 = rateFlags(kWv44100);

Bytes channelInfo(uint32_t channels)
{
    return wvSubBlock(kWvChannelInfo, Bytes{(BYTE)channels, 0x3F});
}

// The wide form counts up to 4096 channels in 12 bits, less one.
Bytes wideChannelInfo(uint32_t channels)
{
    const uint32_t less = channels - 1;
    return wvSubBlock(kWvChannelInfo, Bytes{(BYTE)less, 0, (BYTE)(less >> 8 & 0xF), 0, 0, 0});
}

Bytes sampleRate(uint32_t rate)
{
    return wvSubBlock(kWvSampleRate, Bytes{(BYTE)rate, (BYTE)(rate >> 8), (BYTE)(rate >> 16)});
}

Bytes dsdShift(BYTE shift)
{
    return wvSubBlock(kWvDsdBlock, Bytes{shift, 1, 5, 0xA0, 0xFF});
}

// Blocks of 44100 samples each, none of which states the total, as a writer to a pipe leaves
// them; the first of index `first`.
Bytes unknownLength(int count, uint64_t first = 0, uint32_t flags = kStereo44100)
{
    Bytes out;
    for (int i = 0; i < count; ++i)
        out = join({out, wvBlock({first + 44100ull * i, 44100, flags, wvBitstream(964)})});
    return out;
}

// The checksum block WavPack 5 writes last: no samples.
Bytes checksumBlock(uint64_t index)
{
    return wvBlock({index, 0, 0, wvSubBlock(0x26, Bytes(16, 0x5A))});
}

Bytes cut(Bytes file, size_t length)
{
    file.resize(length);
    return file;
}

const AudioRow kWavPackRows[] = {
    {"StatedTotal", [] { return wvStream(44100, kStereo44100); }, TRUE, kWavPackStream, kWavPack, 1000, 8, 44100, 2},
    {"MonoFlag", [] { return wvStream(22050, kStereo44100 | kWvMono); }, TRUE, kWavPackStream, kWavPack, 500, 16, 44100,
     1},
    {"ChannelInfo",
     [] { return wvStream(44100, kStereo44100, join({channelInfo(6), wvBitstream(960)})); }, TRUE, kWavPackStream,
     kWavPack, 1000, 8, 44100, 6},
    {"WideChannelInfo",
     [] { return wvStream(44100, kStereo44100, join({wideChannelInfo(300), wvBitstream(956)})); }, TRUE,
     kWavPackStream, kWavPack, 1000, 8, 44100, 300},
    {"RateFromItsSubBlock",
     [] { return wvStream(37000, rateFlags(kWvOtherRate), join({sampleRate(37000), wvBitstream(960)})); }, TRUE,
     kWavPackStream, kWavPack, 1000, 8, 37000, 2},
    // The rate index 88200 shifted twice is the byte rate of DSD64: 352800 bytes of eight
    // one-bit samples a second.
    {"Dsd64",
     [] { return wvStream(352800, rateFlags(kWv88200) | kWvDsd, join({dsdShift(2), wvBitstream(956)})); }, TRUE,
     kWavPackStream, kWavPack, 1000, 8, 2822400, 2},
    {"Dsd128Mono",
     [] { return wvStream(352800, rateFlags(kWv88200) | kWvDsd | kWvMono, join({dsdShift(3), wvBitstream(956)})); },
     TRUE, kWavPackStream, kWavPack, 500, 16, 5644800, 1},
    // 40 bits of samples: the lower part never takes the value that marks an unknown total.
    {"TotalBeyond32Bits",
     [] {
         WvBlock block{0, 44100, kStereo44100, wvBitstream(964)};
         block.totalLow = 44101;
         block.totalHigh = 1;
         return wvBlock(block);
     },
     TRUE, kWavPackStream, kWavPack, 97392549, 0, 44100, 2},
    {"AfterAnId3v2Tag",
     [] { return join({tags::id3v2(3, tags::textFrame(3, "TIT2", "T")), wvStream(44100, kStereo44100)}); }, TRUE,
     kWavPackStream, kWavPack, 1000, 8, 44100, 2},
    // Where no block states the total, the last that holds samples ends the stream; the bytes
    // before the tags at the end are the audio's.
    {"UnknownTotalEndsWithTheLastBlock", [] { return unknownLength(3); }, TRUE, kWavPackStream, kWavPack, 3000, 8,
     44100, 2},
    {"UnknownTotalPastAChecksumBlockAndTags",
     [] {
         return join({unknownLength(2), checksumBlock(88200), tags::apeTag(tags::apeItem("Title", "t"), 1),
                      bytes("TAG"), Bytes(125, 0)});
     },
     TRUE, kWavPackStream, kWavPack, 2000, 8, 44100, 2},
    {"UnknownTotalLastBlockCutShort", [] { return cut(unknownLength(3), 2600); }, TRUE, kWavPackStream, kWavPack, 2000,
     10, 44100, 2},
    // A stream cut from another counts from its own first block.
    {"UnknownTotalFromABlockPastTheFirst", [] { return unknownLength(2, 441000); }, TRUE, kWavPackStream, kWavPack,
     2000, 8, 44100, 2},
    {"StatedTotalOfABlockPastTheFirstIsNotTheStreams",
     [] {
         WvBlock block{441000, 44100, kStereo44100, wvBitstream(964)};
         block.totalLow = 441000 * 10;
         return join({wvBlock(block), unknownLength(1, 441000 + 44100)});
     },
     TRUE, kWavPackStream, kWavPack, 2000, 8, 44100, 2},
    // Damaged headers and metadata.
    {"BlockSmallerThanItsHeader",
     [] {
         WvBlock block{0, 44100, kStereo44100, wvBitstream(964)};
         block.totalLow = 44100;
         block.declaredRest = 16;
         return wvBlock(block);
     },
     FALSE, kWavPackStream, kNoCodec, 0, 0, 0, 0},
    // The header's figures and the metadata inside the file stand.
    {"BlockPastTheFile",
     [] {
         WvBlock block{0, 37000, rateFlags(kWvOtherRate), join({sampleRate(37000), wvBitstream(960)})};
         block.totalLow = 37000;
         block.declaredRest = 1u << 30;
         return wvBlock(block);
     },
     TRUE, kWavPackStream, kWavPack, 1000, 8, 37000, 2},
    {"SubBlockPastItsBlockEndsTheMetadata",
     [] {
         Bytes overrun = wvSubBlock(kWvBitstream, Bytes(10, 0));
         overrun[1] = 200;
         return join({wvStream(44100, kStereo44100, join({overrun, channelInfo(6)})), Bytes(1000, 0)});
     },
     TRUE, kWavPackStream, kWavPack, 1000, 8, 44100, 2},
    {"RateSubBlockPastItsBlock",
     [] {
         Bytes rate = sampleRate(37000);
         rate[1] = 3;
         return join({wvStream(37000, rateFlags(kWvOtherRate), rate), Bytes(1000, 0)});
     },
     FALSE, kWavPackStream, kNoCodec, 0, 0, 0, 0},
    {"OtherRateWithoutItsSubBlock", [] { return wvStream(37000, rateFlags(kWvOtherRate)); }, FALSE, kWavPackStream,
     kNoCodec, 0, 0, 0, 0},
    {"DsdWithoutItsShift", [] { return wvStream(352800, rateFlags(kWv88200) | kWvDsd); }, FALSE, kWavPackStream,
     kNoCodec, 0, 0, 0, 0},
    {"DsdShiftBeyondAnyRate",
     [] { return wvStream(352800, rateFlags(kWv88200) | kWvDsd, join({dsdShift(40), wvBitstream(956)})); }, FALSE,
     kWavPackStream, kNoCodec, 0, 0, 0, 0},
    {"CutInsideTheHeader", [] { return cut(wvStream(44100, kStereo44100), 20); }, FALSE, kUnknownContainer, kNoCodec, 0,
     0, 0, 0},
    // A version no decoder reads is no WavPack's.
    {"VersionOutOfRange",
     [] {
         WvBlock block{0, 44100, kStereo44100, wvBitstream(964)};
         block.version = 0x300;
         return wvBlock(block);
     },
     FALSE, kUnknownContainer, kNoCodec, 0, 0, 0, 0},
};

AUDIO_ROWS(WavPack, kWavPackRows);

// Blocks of 44100 samples, then audio bytes with no block in them: the search from the end
// gives up where the budget does, the stream is still WavPack, of unknown length.
TEST_F(TrackInfoTest, WavPackSearchForItsLastBlockStaysWithinTheBudget)
{
    Bytes file = join({unknownLength(2), Bytes(3 * 1024 * 1024, 0x11)});
    std::string path = writeFile("long.wv", file);
    AudioProperties got;
    EXPECT_TRUE(readPropertiesOf(path, &got));
    EXPECT_EQ(got.codec, kWavPack);
    EXPECT_EQ(got.durationMs, 0u);
    EXPECT_EQ(got.sampleRate, 44100u);
    EXPECT_EQ(got.channels, 2u);
}

// The last block lies just inside what the budget reaches back from the end.
TEST_F(TrackInfoTest, WavPackFindsItsLastBlockFarBeforeTheEnd)
{
    Bytes file = join({unknownLength(2), Bytes(900 * 1024, 0x11)});
    std::string path = writeFile("long.wv", file);
    AudioProperties got;
    EXPECT_TRUE(readPropertiesOf(path, &got));
    EXPECT_EQ(got.durationMs, 2000u);
}

} // namespace
