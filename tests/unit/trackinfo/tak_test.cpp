// TAK, told by "tBaK": the samples, rate and channels of the stream info among the metadata
// blocks, the bitrate of the stream's bytes without the tags at its end; an end block before
// the stream info, a stream info too short for its fields and blocks that run past the file
// refused. Its tags as every format of the APE tag's family takes them.
#include "audio_rows.h"
#include "lossy_and_rare_builders.h"
#include "wide_rows.h"

using namespace audio;

namespace {

const size_t kPayload = 100000;

// Ten seconds of 16-bit stereo at 44.1 kHz and 100025 bytes of stream.
Bytes stereoTenSeconds()
{
    return tak(join({takStreamInfo(441000, 44100, 2), takEnd()}), kPayload);
}

const AudioRow kTakRows[] = {
    {"Stereo", [] { return stereoTenSeconds(); }, TRUE, kTakStream, kTak, 10000, 80, 44100, 2},
    {"MonoAt96k", [] { return tak(join({takStreamInfo(960000, 96000, 1), takEnd()}), kPayload); }, TRUE, kTakStream,
     kTak, 10000, 80, 96000, 1},
    {"SixteenChannelsAtTheLowestRate", [] { return tak(join({takStreamInfo(60000, 6000, 16), takEnd()}), kPayload); },
     TRUE, kTakStream, kTak, 10000, 80, 6000, 16},
    {"StreamInfoAfterTheEncoderInfo",
     [] { return tak(join({takBlock(4, {2, 3, 2}), takStreamInfo(441000, 44100, 2), takEnd()}), kPayload); }, TRUE,
     kTakStream, kTak, 10000, 80, 44100, 2},
    // All 35 bits of the sample count are read.
    {"LargestSampleCount", [] { return tak(join({takStreamInfo((1ull << 35) - 1, 44100, 2), takEnd()}), kPayload); },
     TRUE, kTakStream, kTak, 779132389, 0, 44100, 2},
    {"BitrateWithoutTheApeTag",
     [] { return join({stereoTenSeconds(), tags::apeTag(tags::apeItem("Title", std::string(50000, 't')), 1)}); }, TRUE,
     kTakStream, kTak, 10000, 80, 44100, 2},
    {"AfterAnId3v2Tag", [] { return join({tags::id3v2(3, tags::textFrame(3, "TIT2", "T")), stereoTenSeconds()}); },
     TRUE, kTakStream, kTak, 10000, 80, 44100, 2},
    // Damaged metadata: the format is known, its figures are not.
    {"EndBeforeTheStreamInfo", [] { return tak(join({takEnd(), takStreamInfo(441000, 44100, 2)}), kPayload); }, FALSE,
     kTakStream, kTak, 0, 0, 0, 0},
    {"StreamInfoTooShortForItsFields",
     [] { return tak(join({takBlock(1, Bytes(9, 0xFF)), takEnd()}), kPayload); }, FALSE, kTakStream, kTak, 0, 0, 0, 0},
    {"BlockPastTheFile",
     [] { return tak(join({takBlock(4, {2, 3, 2}, 0xFFFFFF), takStreamInfo(441000, 44100, 2)}), 100); }, FALSE,
     kTakStream, kTak, 0, 0, 0, 0},
    {"CutInsideTheStreamInfo",
     [] {
         Bytes file = stereoTenSeconds();
         file.resize(12);
         return file;
     },
     FALSE, kTakStream, kTak, 0, 0, 0, 0},
    {"MarkAlone", [] { return bytes("tBaK"); }, FALSE, kTakStream, kTak, 0, 0, 0, 0},
};

AUDIO_ROWS(Tak, kTakRows);

const wide::Row kWide[] = {
    {"ApeBeforeTheLeadingId3v2",
     [] {
         const Bytes frames = join({tags::textFrame(3, "TIT2", "id3"), tags::textFrame(3, "TPE1", "id3 artist")});
         return join({tags::id3v2(3, frames), stereoTenSeconds(), tags::apeTag(tags::apeItem("Title", "ape"), 1)});
     },
     1, {u"ape", u"id3 artist", u"", u"", u"", u"", 0, 0, 0, 0, 0}},
};

WIDE_FILE_ROWS(Tak, kWide);

TEST_F(TrackInfoTest, ReadTrackInfoWGivesTaksPropertiesBesideItsTag)
{
    std::string path = writeFile("song.flac", join({stereoTenSeconds(), tags::apeTag(tags::apeItem("Title", "t"), 1)}));
    TrackInfoW record = wide::patternedRecord();
    ASSERT_EQ(wide::readWide(path, &record), 1);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(record.codec)), u"TAK");
    EXPECT_EQ(record.durationMs, 10000u);
    EXPECT_EQ(record.sampleRate, 44100u);
    EXPECT_EQ(record.channels, 2u);
    EXPECT_EQ(record.bitrate, 80u);
}

} // namespace
