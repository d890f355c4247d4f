// AIFF and AIFF-C: Apple's FORM of chunks with big-endian sizes, told by content. The
// properties from COMM (the rate an 80-bit extended float) and SSND, damaged COMM chunks
// refused; the ID3v2 tag of an "ID3 " or "id3 " chunk, for the ANSI record after the tags any
// file may carry, for the wide one before them.
#include "trackinfo/tags/id3v1.h"

#include "audio_rows.h"
#include "file_rows.h"
#include "wide_rows.h"

using namespace audio;

namespace {

const uint16_t kBias = 16383;
const uint64_t kIntegerBit = 1ull << 63;

// One second of 16-bit stereo at 44100 Hz.
Bytes common44k()
{
    return aiffCommon(2, 44100, 16, extended(44100.0));
}

Bytes withRate(const Bytes &rate)
{
    return aiff(join({aiffCommon(2, 44100, 16, rate), soundData(176400)}));
}

const AudioRow kAiffRows[] = {
    {"Pcm16Stereo", [] { return aiff(join({common44k(), soundData(176400)})); }, TRUE, kAiff, kPcm, 1000, 1411, 44100, 2},
    {"SoundBeforeCommonAfterAnOddChunkAndItsPad",
     [] { return aiff(join({formChunk("NAME", bytes("odd")), soundData(176400), common44k()})); }, TRUE, kAiff, kPcm,
     1000, 1411, 44100, 2},
    // 22254.5 Hz is exact in binary: the length follows it exactly, the rate is rounded.
    {"RateNotAWholeNumber", [] { return aiff(join({aiffCommon(1, 445090, 16, extended(22254.5)), soundData(890180)})); },
     TRUE, kAiff, kPcm, 20000, 356, 22255, 1},
    {"AifcSowtIsPcm",
     [] { return aiff(join({aifcCommon(2, 48000, 16, 48000, "sowt"), soundData(192000)}), "AIFC"); }, TRUE, kAiff,
     kPcm, 1000, 1536, 48000, 2},
    {"AifcRaw8Bit", [] { return aiff(join({aifcCommon(1, 8000, 8, 8000, "raw "), soundData(8000)}), "AIFC"); }, TRUE,
     kAiff, kPcm, 1000, 64, 8000, 1},
    {"AifcIma4HasNoCodecNameButItsFigures",
     [] { return aiff(join({aifcCommon(1, 220500, 16, 22050, "ima4"), soundData(110250)}), "AIFC"); }, TRUE, kAiff,
     kNoCodec, 10000, 88, 22050, 1},
    {"AifcCommonWithoutACompressionType",
     [] { return aiff(join({common44k(), soundData(176400)}), "AIFC"); }, TRUE, kAiff, kNoCodec, 1000, 1411, 44100, 2},
    {"NoSoundDataLeavesTheBitrateUnknown", [] { return aiff(common44k()); }, TRUE, kAiff, kPcm, 1000, 0, 44100, 2},
    {"SoundSizeBeyondTheFileIsCut",
     [] { return aiff(join({common44k(), formChunk("SSND", join({be32(0), be32(0), Bytes(176400, 0)}), 0xFFFFFFF0u)})); },
     TRUE, kAiff, kPcm, 1000, 1411, 44100, 2},
    {"LengthBeyondADwordOfMilliseconds", [] { return aiff(aiffCommon(1, 0xFFFFFFFFu, 8, extended(1.0))); }, TRUE, kAiff,
     kPcm, 0xFFFFFFFFu, 0, 1, 1},
    {"AfterAnId3v2Tag",
     [] { return join({tags::id3v2(3, tags::textFrame(3, "TIT2", "T")), aiff(join({common44k(), soundData(176400)}))}); },
     TRUE, kAiff, kPcm, 1000, 1411, 44100, 2},
    // Damaged COMM chunks: the format is known, its figures are not.
    {"CommonTooShort", [] { return aiff(join({formChunk("COMM", Bytes(10, 1)), soundData(100)})); }, FALSE, kAiff,
     kNoCodec, 0, 0, 0, 0},
    {"NoCommon", [] { return aiff(soundData(100)); }, FALSE, kAiff, kNoCodec, 0, 0, 0, 0},
    {"NoChannels", [] { return aiff(join({aiffCommon(0, 44100, 16, extended(44100.0)), soundData(100)})); }, FALSE,
     kAiff, kNoCodec, 0, 0, 0, 0},
    {"NegativeChannels", [] { return aiff(join({aiffCommon(0xFFFF, 44100, 16, extended(44100.0)), soundData(100)})); },
     FALSE, kAiff, kNoCodec, 0, 0, 0, 0},
    {"RateZero", [] { return withRate(extended(0, 0)); }, FALSE, kAiff, kNoCodec, 0, 0, 0, 0},
    {"RateExponentZero", [] { return withRate(extended(0, 0xAC44ull << 48)); }, FALSE, kAiff, kNoCodec, 0, 0, 0, 0},
    {"RateInfinite", [] { return withRate(extended(0x7FFF, kIntegerBit)); }, FALSE, kAiff, kNoCodec, 0, 0, 0, 0},
    {"RateNegative", [] { return withRate(extended(0x8000 | (kBias + 15), 0xAC44ull << 48)); }, FALSE, kAiff, kNoCodec,
     0, 0, 0, 0},
    {"RateBelowOneHertz", [] { return withRate(extended(0.5)); }, FALSE, kAiff, kNoCodec, 0, 0, 0, 0},
    {"RateBeyondADword", [] { return withRate(extended(kBias + 40, kIntegerBit)); }, FALSE, kAiff, kNoCodec, 0, 0, 0, 0},
    {"RateWithoutItsIntegerBit", [] { return withRate(extended(kBias + 15, 0x2C44ull << 48)); }, FALSE, kAiff, kNoCodec,
     0, 0, 0, 0},
};

AUDIO_ROWS(Aiff, kAiffRows);

Bytes id3v2Of(std::initializer_list<std::pair<const char *, const char *>> frames, int version = 3)
{
    Bytes all;
    for (const auto &f : frames)
        all = join({all, tags::textFrame(version, f.first, f.second)});
    return tags::id3v2(version, all);
}

// A second of sound, then the chunks given.
Bytes aiffWith(const Bytes &chunks, const std::string &form = "AIFF")
{
    return aiff(join({common44k(), soundData(1000), chunks}), form);
}

const FileRow kAnsi[] = {
    {"Id3Chunk", [] { return aiffWith(formChunk("ID3 ", id3v2Of({{"TIT2", "chunk title"}, {"TYER", "1991"}}))); }, 1,
     {"chunk title", "", "", "1991", "", ""}},
    {"LowerCaseId3ChunkAfterAnOddChunk",
     [] { return aiffWith(join({formChunk("ANNO", bytes("odd")), formChunk("id3 ", id3v2Of({{"TPE1", "lower"}}, 4))})); },
     1, {"", "lower", "", "", "", ""}},
    {"LeadingId3v2BeforeTheChunk",
     [] { return join({id3v2Of({{"TIT2", "leading"}}), aiffWith(formChunk("ID3 ", id3v2Of({{"TIT2", "chunk"}})))}); },
     1, {"leading", "", "", "", "", ""}},
    {"ApeBeforeTheChunk",
     [] { return join({aiffWith(formChunk("ID3 ", id3v2Of({{"TIT2", "chunk"}}))), tags::apeTag(tags::apeItem("Title", "ape"), 1)}); },
     1, {"ape", "", "", "", "", ""}},
    {"AifcId3Chunk", [] { return aiffWith(formChunk("ID3 ", id3v2Of({{"TALB", "aifc"}})), "AIFC"); }, 1,
     {"", "", "aifc", "", "", ""}},
    {"NoTag", [] { return aiffWith(Bytes()); }, 0, {}},
};

TRACK_FILE_ROWS(Aiff, kAnsi);

const wide::Row kWide[] = {
    {"Id3ChunkThenId3v1",
     [] {
         return join({aiffWith(formChunk("ID3 ", id3v2Of({{"TIT2", "chunk title"}, {"TRCK", "2/9"}}))),
                      makeTag("v1 title", "v1 artist", "", "", "", 255)});
     },
     1, {u"chunk title", u"v1 artist", u"", u"", u"", u"", 0, 2, 9, 0, 0}},
    {"ChunkBeforeALeadingId3v2",
     [] {
         return join({id3v2Of({{"TIT2", "leading"}, {"TALB", "leading album"}}),
                      aiffWith(formChunk("id3 ", id3v2Of({{"TIT2", "chunk"}})))});
     },
     1, {u"chunk", u"", u"leading album", u"", u"", u"", 0, 0, 0, 0, 0}},
    {"ChunkAfterAnOddChunkAndItsPad",
     [] { return aiffWith(join({formChunk("NAME", bytes("odd")), formChunk("ID3 ", id3v2Of({{"TPE2", "Band"}}, 4))})); },
     1, {u"", u"", u"", u"Band", u"", u"", 0, 0, 0, 0, 0}},
    // A chunk claiming more than the file holds ends the walk before the tag.
    {"ChunkSizeBeyondTheFileHidesWhatFollows",
     [] {
         return aiffWith(join({formChunk("APPL", Bytes(4, 0), 0x7FFFFFFF), formChunk("ID3 ", id3v2Of({{"TIT2", "x"}}))}));
     },
     1, {}},
};

WIDE_FILE_ROWS(Aiff, kWide);

TEST_F(TrackInfoTest, AnId3v1TrailerGivesTodaysRecordOverAnAiffId3Chunk)
{
    const Bytes trailer = makeTag("Trailer title", "Trailer artist", "Trailer album", "1980", "Trailer comment", 17);
    std::string path = writeFile("tagged.aiff", join({aiffWith(formChunk("ID3 ", id3v2Of({{"TIT2", "chunk"}}))), trailer}));
    TrackInfo fromFile = patternedRecord();
    TrackInfo fromTrailer = patternedRecord();
    ASSERT_EQ(ReadTrackInfo(path.c_str(), &fromFile), 1);
    ASSERT_TRUE(fillTrackInfo(trailer.data(), &fromTrailer));
    EXPECT_EQ(recordBytes(fromFile), recordBytes(fromTrailer));
}

TEST_F(TrackInfoTest, ReadTrackInfoWGivesAnAiffsPropertiesBesideItsTag)
{
    std::string path = writeFile("song.mp3", aiffWith(formChunk("ID3 ", id3v2Of({{"TIT2", "t"}}))));
    TrackInfoW record = wide::patternedRecord();
    ASSERT_EQ(wide::readWide(path, &record), 1);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(record.codec)), u"PCM");
    EXPECT_EQ(record.durationMs, 1000u);
    EXPECT_EQ(record.sampleRate, 44100u);
    EXPECT_EQ(record.channels, 2u);
    EXPECT_EQ(record.bitrate, 8u);
}

} // namespace
