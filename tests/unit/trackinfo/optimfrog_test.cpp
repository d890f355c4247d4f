// OptimFROG, told by "OFR ": the header's sample count, which counts every channel's samples
// together, over the channels and rate; the bitrate of the stream's bytes without the tags at
// its end; headers of another size, a rate of 0 and a header that runs past the file refused.
// Its tags as every format of the APE tag's family takes them.
#include "audio_rows.h"
#include "lossy_and_rare_builders.h"
#include "wide_rows.h"

using namespace audio;

namespace {

const size_t kPayload = 100000;

// Ten seconds of stereo at 44.1 kHz: 882000 samples of both channels, 100023 bytes of stream.
Bytes stereoTenSeconds()
{
    return optimFrog(882000, 2, 44100, kPayload);
}

const AudioRow kOptimFrogRows[] = {
    {"Stereo", [] { return stereoTenSeconds(); }, TRUE, kOptimFrogStream, kOptimFrog, 10000, 80, 44100, 2},
    {"SixChannelsAt48k", [] { return optimFrog(480000 * 6, 6, 48000, kPayload); }, TRUE, kOptimFrogStream, kOptimFrog,
     10000, 80, 48000, 6},
    {"HeaderOfTheFirstEncoders", [] { return optimFrog(882000, 2, 44100, kPayload, 12); }, TRUE, kOptimFrogStream,
     kOptimFrog, 10000, 80, 44100, 2},
    {"LongerHeader", [] { return optimFrog(882000, 2, 44100, kPayload, 40); }, TRUE, kOptimFrogStream, kOptimFrog,
     10000, 80, 44100, 2},
    // The count's upper 16 bits count too.
    {"CountBeyond32Bits", [] { return optimFrog(1ull << 40, 2, 44100, kPayload); }, TRUE, kOptimFrogStream, kOptimFrog,
     0xFFFFFFFFu, 0, 44100, 2},
    {"BitrateWithoutTheApeTagAndTrailer",
     [] {
         return join({stereoTenSeconds(), tags::apeTag(tags::apeItem("Title", std::string(50000, 't')), 1),
                      makeTag()});
     },
     TRUE, kOptimFrogStream, kOptimFrog, 10000, 80, 44100, 2},
    // Damaged headers: the format is known, its figures are not.
    {"HeaderOf13Bytes", [] { return optimFrog(882000, 2, 44100, kPayload, 13); }, FALSE, kOptimFrogStream, kOptimFrog,
     0, 0, 0, 0},
    {"RateZero", [] { return optimFrog(882000, 2, 0, kPayload); }, FALSE, kOptimFrogStream, kOptimFrog, 0, 0, 0, 0},
    {"HeaderPastTheFile", [] { return withOptimFrogDataSize(optimFrog(882000, 2, 44100, 100), 1000); }, FALSE,
     kOptimFrogStream, kOptimFrog, 0, 0, 0, 0},
    {"HeaderSizeOfAllOnes", [] { return withOptimFrogDataSize(stereoTenSeconds(), 0xFFFFFFFFu); }, FALSE,
     kOptimFrogStream, kOptimFrog, 0, 0, 0, 0},
    {"CutInsideTheHeader",
     [] {
         Bytes file = stereoTenSeconds();
         file.resize(18);
         return file;
     },
     FALSE, kOptimFrogStream, kOptimFrog, 0, 0, 0, 0},
};

AUDIO_ROWS(OptimFrog, kOptimFrogRows);

const wide::Row kWide[] = {
    {"ApeThenId3v1",
     [] {
         return join({stereoTenSeconds(), tags::apeTag(tags::apeItem("Album", "ape album"), 1),
                      makeTag("v1 title", "", "", "", "", 255)});
     },
     1, {u"v1 title", u"", u"ape album", u"", u"", u"", 0, 0, 0, 0, 0}},
};

WIDE_FILE_ROWS(OptimFrog, kWide);

TEST_F(TrackInfoTest, ReadTrackInfoWGivesOptimFrogsPropertiesBesideItsTag)
{
    std::string path = writeFile("song.wav", join({stereoTenSeconds(), tags::apeTag(tags::apeItem("Title", "t"), 1)}));
    TrackInfoW record = wide::patternedRecord();
    ASSERT_EQ(wide::readWide(path, &record), 1);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(record.codec)), u"OptimFROG");
    EXPECT_EQ(record.durationMs, 10000u);
    EXPECT_EQ(record.sampleRate, 44100u);
    EXPECT_EQ(record.channels, 2u);
    EXPECT_EQ(record.bitrate, 80u);
}

} // namespace
