// MPEG audio: the frame header of every version and layer; the first frame that a second
// confirms, after stacked ID3v2 tags, junk, and false syncs inside a tag; Xing and Info with
// and without a LAME tag, VBRI, and the constant-bitrate estimate up to the trailing tags.
#include "trackinfo/mpeg/mpeg_audio.h"

#include "audio_rows.h"

using namespace audio;
using tags::id3v2;
using tags::textFrame;

namespace {

struct HeaderRow {
    const char *name;
    Bytes header;
    BOOL valid;
    MpegVersion version;
    DWORD layer, bitrate, sampleRate, channels, samplesPerFrame, length;
};

void PrintTo(const HeaderRow &row, std::ostream *out)
{
    *out << row.name;
}

const HeaderRow kHeaders[] = {
    {"Mpeg1Layer1", {0xFF, 0xFF, 0xC0, 0x00}, TRUE, kMpeg1, 1, 384, 44100, 2, 384, 416},
    {"Mpeg1Layer2", {0xFF, 0xFD, 0xA0, 0x40}, TRUE, kMpeg1, 2, 192, 44100, 2, 1152, 626},
    {"Mpeg1Layer3", {0xFF, 0xFB, 0x90, 0x00}, TRUE, kMpeg1, 3, 128, 44100, 2, 1152, 417},
    {"Mpeg1Layer3Padded48k", {0xFF, 0xFB, 0x96, 0x80}, TRUE, kMpeg1, 3, 128, 48000, 2, 1152, 385},
    {"Mpeg1Layer3Mono32k", {0xFF, 0xFA, 0xE8, 0xC0}, TRUE, kMpeg1, 3, 320, 32000, 1, 1152, 1440},
    {"Mpeg2Layer1", {0xFF, 0xF7, 0x84, 0x00}, TRUE, kMpeg2, 1, 128, 24000, 2, 384, 256},
    {"Mpeg2Layer2", {0xFF, 0xF5, 0x88, 0x00}, TRUE, kMpeg2, 2, 64, 16000, 2, 1152, 576},
    {"Mpeg2Layer3", {0xFF, 0xF3, 0x80, 0xC0}, TRUE, kMpeg2, 3, 64, 22050, 1, 576, 208},
    {"Mpeg25Layer1", {0xFF, 0xE7, 0x14, 0x00}, TRUE, kMpeg25, 1, 32, 12000, 2, 384, 128},
    {"Mpeg25Layer2", {0xFF, 0xE5, 0x10, 0x00}, TRUE, kMpeg25, 2, 8, 11025, 2, 1152, 104},
    {"Mpeg25Layer3", {0xFF, 0xE3, 0x48, 0xC0}, TRUE, kMpeg25, 3, 32, 8000, 1, 576, 288},
    {"ReservedVersion", {0xFF, 0xEB, 0x90, 0x00}, FALSE, kMpeg1, 0, 0, 0, 0, 0, 0},
    {"ReservedLayer", {0xFF, 0xF9, 0x90, 0x00}, FALSE, kMpeg1, 0, 0, 0, 0, 0, 0},
    {"FreeFormat", {0xFF, 0xFB, 0x00, 0x00}, FALSE, kMpeg1, 0, 0, 0, 0, 0, 0},
    {"ForbiddenBitrate", {0xFF, 0xFB, 0xF0, 0x00}, FALSE, kMpeg1, 0, 0, 0, 0, 0, 0},
    {"ReservedRate", {0xFF, 0xFB, 0x9C, 0x00}, FALSE, kMpeg1, 0, 0, 0, 0, 0, 0},
    {"NoSync", {0xFF, 0x7B, 0x90, 0x00}, FALSE, kMpeg1, 0, 0, 0, 0, 0, 0},
};

class FrameHeaderTest : public ::testing::TestWithParam<HeaderRow> {};

TEST_P(FrameHeaderTest, DecodesTheHeadersFields)
{
    const HeaderRow &row = GetParam();
    FrameHeader frame = {};
    ASSERT_EQ(readFrameHeader(row.header.data(), &frame), row.valid);
    if (!row.valid)
        return;
    EXPECT_EQ(frame.version, row.version);
    EXPECT_EQ(frame.layer, row.layer);
    EXPECT_EQ(frame.bitrate, row.bitrate);
    EXPECT_EQ(frame.sampleRate, row.sampleRate);
    EXPECT_EQ(frame.channels, row.channels);
    EXPECT_EQ(frame.samplesPerFrame, row.samplesPerFrame);
    EXPECT_EQ(frame.length, row.length);
}

INSTANTIATE_TEST_SUITE_P(Versions, FrameHeaderTest, ::testing::ValuesIn(kHeaders), rowName<HeaderRow>);

const size_t kL3 = kMpeg1Layer3Length;
const size_t kXingAt = 36;

Bytes cbr(int count = 100)
{
    return mpegFrames(kMpeg1Layer3Stereo, kL3, count);
}

// A picture whose bytes hold MPEG-2 frame headers at the distance each gives.
Bytes pictureOfSyncs()
{
    return tags::frame(3, "APIC", join({{0}, bytes("image/jpeg"), {0, 3, 0}, mpegFrames(kMpeg2Layer3Mono, kMpeg2Layer3Length, 8)}));
}

// 100 frames of 1152 samples at 44100 Hz: 2612.24 ms; the Xing header's bytes count its own
// frame too, so 41283 bytes carry the audio: 126.43 kbit/s.
const AudioRow kMpeg[] = {
    {"ConstantBitrateEstimate", [] { return cbr(); }, TRUE, kMpegAudio, kMp3, 2606, 128, 44100, 2},
    {"XingWithoutLame", [] { return vbrStream(kMpeg1Layer3Stereo, kL3, kXingAt, xing("Xing", 100, 41700), 100); }, TRUE,
     kMpegAudio, kMp3, 2612, 126, 44100, 2},
    {"XingWithLameDelayAndPadding",
     [] { return vbrStream(kMpeg1Layer3Stereo, kL3, kXingAt, xing("Xing", 100, 41700, lameTag(576, 1000)), 100); }, TRUE,
     kMpegAudio, kMp3, 2577, 126, 44100, 2},
    {"InfoWithLame",
     [] { return vbrStream(kMpeg1Layer3Stereo, kL3, kXingAt, xing("Info", 100, 41700, lameTag(576, 1000)), 100); }, TRUE,
     kMpegAudio, kMp3, 2577, 126, 44100, 2},
    {"LameBefore390HasNoDelay",
     [] { return vbrStream(kMpeg1Layer3Stereo, kL3, kXingAt, xing("Xing", 100, 41700, lameTag(576, 1000, "LAME3.88")), 100); },
     TRUE, kMpegAudio, kMp3, 2612, 126, 44100, 2},
    {"DelayAndPaddingBeyondTheSamplesGiveNoLength",
     [] { return vbrStream(kMpeg1Layer3Stereo, kL3, kXingAt, xing("Xing", 2, 834, lameTag(4095, 4095)), 2); }, TRUE,
     kMpegAudio, kMp3, 0, 64, 44100, 2},
    {"XingWithoutByteCountKeepsTheFramesBitrate",
     [] { return vbrStream(kMpeg1Layer3Stereo, kL3, kXingAt, xing("Xing", 100, -1), 100); }, TRUE, kMpegAudio, kMp3, 2612,
     128, 44100, 2},
    {"XingWithoutFrameCountIsAnEstimate",
     [] { return vbrStream(kMpeg1Layer3Stereo, kL3, kXingAt, xing("Xing", -1, 41700), 100); }, TRUE, kMpegAudio, kMp3,
     2632, 128, 44100, 2},
    {"XingOfMpeg1Mono",
     [] { return vbrStream(kMpeg1Layer3Mono, kL3, xingOffset(true, true), xing("Xing", 100, 41700), 100); }, TRUE,
     kMpegAudio, kMp3, 2612, 126, 44100, 1},
    // 50 frames of 576 samples at 22050 Hz.
    {"XingOfMpeg2Mono",
     [] {
         return vbrStream(kMpeg2Layer3Mono, kMpeg2Layer3Length, xingOffset(false, true), xing("Xing", 50, 10608), 50);
     },
     TRUE, kMpegAudio, kMp3, 1306, 64, 22050, 1},
    {"XingAtTheStereoPlaceOfAMonoFrameIsNotRead",
     [] { return vbrStream(kMpeg1Layer3Mono, kL3, kXingAt, xing("Xing", 7, 41700), 100); }, TRUE, kMpegAudio, kMp3, 2632,
     128, 44100, 1},
    {"Vbri", [] { return vbrStream(kMpeg1Layer3Stereo, kL3, 36, vbri(100, 41700), 100); }, TRUE, kMpegAudio, kMp3, 2612,
     128, 44100, 2},
    // Counts that say nothing: no frames means no length (the estimate stands in), and bytes
    // no more than the first frame's own mean no bitrate (the frame's stands).
    {"XingFrameCountZeroIsAnEstimate",
     [] { return vbrStream(kMpeg1Layer3Stereo, kL3, kXingAt, xing("Info", 0, 41700), 100); }, TRUE, kMpegAudio, kMp3,
     2632, 128, 44100, 2},
    {"VbriFrameCountZeroIsAnEstimate", [] { return vbrStream(kMpeg1Layer3Stereo, kL3, 36, vbri(0, 41700), 100); }, TRUE,
     kMpegAudio, kMp3, 2632, 128, 44100, 2},
    {"XingByteCountOfTheFirstFrameAloneKeepsItsBitrate",
     [] { return vbrStream(kMpeg1Layer3Stereo, kL3, kXingAt, xing("Xing", 100, kL3), 100); }, TRUE, kMpegAudio, kMp3,
     2612, 128, 44100, 2},
    {"XingByteCountZeroKeepsTheFramesBitrate",
     [] { return vbrStream(kMpeg1Layer3Stereo, kL3, kXingAt, xing("Xing", 100, 0), 100); }, TRUE, kMpegAudio, kMp3, 2612,
     128, 44100, 2},
    {"VbriByteCountZeroKeepsTheFramesBitrate", [] { return vbrStream(kMpeg1Layer3Stereo, kL3, 36, vbri(100, 0), 100); },
     TRUE, kMpegAudio, kMp3, 2612, 128, 44100, 2},
    {"AfterAnId3v2Tag", [] { return join({id3v2(3, textFrame(3, "TIT2", "Title")), cbr()}); }, TRUE, kMpegAudio, kMp3,
     2606, 128, 44100, 2},
    {"AfterStackedId3v2Tags",
     [] {
         return join({id3v2(4, textFrame(4, "TIT2", "New"), tags::kFooter), id3v2(3, textFrame(3, "TIT2", "Old"), 0, 300),
                      cbr()});
     },
     TRUE, kMpegAudio, kMp3, 2606, 128, 44100, 2},
    {"FalseSyncsInAPictureAreNotAudio", [] { return join({id3v2(3, pictureOfSyncs()), cbr()}); }, TRUE, kMpegAudio, kMp3,
     2606, 128, 44100, 2},
    {"ATagShorterThanItsFramesStillSkipsLoneSyncs",
     [] {
         Bytes tag = id3v2(3, join({textFrame(3, "TIT2", "Title"), tags::frame(3, "PRIV", mpegFrame(kMpeg1Layer3Stereo, 40))}));
         tag[9] -= 40;
         return join({tag, cbr()});
     },
     TRUE, kMpegAudio, kMp3, 2606, 128, 44100, 2},
    {"JunkAheadOfTheFirstFrame", [] { return join({Bytes(1000, 0), {0xFF, 0xFB, 0x90}, Bytes(5, 0), cbr()}); }, TRUE,
     kMpegAudio, kMp3, 2606, 128, 44100, 2},
    {"TrailingId3v1ApeAndLyrics3AreNotAudio",
     [] {
         const Bytes lyrics = bytes("LYRICSBEGININD0000210");
         const Bytes lyricsSize = bytes("000021LYRICS200");
         return join({cbr(), tags::apeTag(tags::apeItem("Title", "T"), 1, 2000, true), lyrics, lyricsSize, makeTag()});
     },
     TRUE, kMpegAudio, kMp3, 2606, 128, 44100, 2},
    {"Layer1", [] { return mpegFrames({0xFF, 0xFF, 0xC0, 0x00}, 416, 100); }, TRUE, kMpegAudio, kMp1, 867, 384, 44100, 2},
    {"Layer2", [] { return mpegFrames({0xFF, 0xFD, 0xA0, 0x00}, 626, 100); }, TRUE, kMpegAudio, kMp2, 2608, 192, 44100, 2},
    {"Mpeg25Layer3", [] { return mpegFrames({0xFF, 0xE3, 0x48, 0xC0}, 288, 50); }, TRUE, kMpegAudio, kMp3, 3600, 32, 8000,
     1},
    // Damage.
    {"OneFrameAloneIsNotConfirmed", [] { return mpegFrame(kMpeg1Layer3Stereo, kL3); }, FALSE, kUnknownContainer, kNoCodec,
     0, 0, 0, 0},
    {"ASecondFrameOfAnotherRateIsNoConfirmation",
     [] { return join({mpegFrame(kMpeg1Layer3Stereo, kL3), mpegFrame({0xFF, 0xFB, 0x94, 0x00}, 384)}); }, FALSE,
     kUnknownContainer, kNoCodec, 0, 0, 0, 0},
    {"Id3v2TagSizeBeyondTheFile",
     [] {
         Bytes tag = id3v2(3, textFrame(3, "TIT2", "Title"));
         tag[6] = 0x7F;
         return join({tag, cbr(3)});
     },
     FALSE, kUnknownContainer, kNoCodec, 0, 0, 0, 0},
    {"SyncsBeyondTheSearch", [] { return join({Bytes(70 * 1024, 0), cbr()}); }, FALSE, kUnknownContainer, kNoCodec, 0, 0,
     0, 0},
    {"NoAudio", [] { return tags::audio(5000); }, FALSE, kUnknownContainer, kNoCodec, 0, 0, 0, 0},
    {"EmptyFile", [] { return Bytes(); }, FALSE, kUnknownContainer, kNoCodec, 0, 0, 0, 0},
};

AUDIO_ROWS(Mpeg, kMpeg);

TEST_F(TrackInfoTest, AVbrMp3WithATwoMegabytePictureCostsAFewReads)
{
    const Bytes picture = tags::frame(3, "APIC", Bytes(2 * 1024 * 1024, 0xD8));
    std::string path = writeFile("cover.mp3", join({id3v2(3, picture), vbrStream(kMpeg1Layer3Stereo, kL3, kXingAt,
                                                                                  xing("Xing", 100, 41700), 100)}));
    AudioProperties properties;
    ASSERT_TRUE(readPropertiesOf(path, &properties));
    EXPECT_EQ(properties.durationMs, 2612u);
    EXPECT_LE(doubles::fileReads(), 3) << "the tag's header, the first frames, and nothing of the picture";
}

} // namespace
