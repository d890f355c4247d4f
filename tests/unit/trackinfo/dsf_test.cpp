// DSF: a DSD chunk of 64-bit little-endian sizes that points at an ID3v2 tag, told by content.
// The properties from the fmt chunk, the damaged ones refused; the pointed tag for the ANSI
// record after the tags any file may carry, for the wide one before them; pointers that lead
// out of the file or into its header followed nowhere.
#include "trackinfo/tags/id3v1.h"

#include "audio_rows.h"
#include "file_rows.h"
#include "wide_rows.h"

using namespace audio;

namespace {

const uint32_t kDsd64 = 2822400;
const uint32_t kDsd128 = 5644800;
const uint32_t kDsd256 = 11289600;
const uint64_t kNoEnd = ~0ull;

Bytes stereoSecond()
{
    return dsfFormat(2, kDsd64, kDsd64);
}

const AudioRow kDsfRows[] = {
    {"Dsd64Stereo", [] { return dsf(stereoSecond(), 8192); }, TRUE, kDsf, kDsd, 1000, 5645, kDsd64, 2},
    {"Dsd128MonoAndAHalfSeconds", [] { return dsf(dsfFormat(1, kDsd128, kDsd128 * 3ull / 2), 4096); }, TRUE, kDsf, kDsd,
     1500, 5645, kDsd128, 1},
    {"Dsd256SixChannels", [] { return dsf(dsfFormat(6, kDsd256, kDsd256 / 4), 6 * 4096); }, TRUE, kDsf, kDsd, 250,
     67738, kDsd256, 6},
    // The length is the stated samples', whatever the data chunk holds.
    {"NoAudioBytesYet", [] { return dsf(stereoSecond(), 0); }, TRUE, kDsf, kDsd, 1000, 5645, kDsd64, 2},
    {"FormatIdOtherThanRawHasNoCodecNameButItsFigures", [] { return dsf(dsfFormat(2, kDsd64, kDsd64, 1), 8192); }, TRUE,
     kDsf, kNoCodec, 1000, 5645, kDsd64, 2},
    {"LengthBeyondADwordOfMilliseconds", [] { return dsf(dsfFormat(1, kDsd64, 1ull << 62), 0); }, TRUE, kDsf, kDsd,
     0xFFFFFFFFu, 2822, kDsd64, 1},
    {"AfterAnId3v2Tag", [] { return join({tags::id3v2(3, tags::textFrame(3, "TIT2", "T")), dsf(stereoSecond(), 100)}); },
     TRUE, kDsf, kDsd, 1000, 5645, kDsd64, 2},
    // Damaged fmt chunks: the format is known, its figures are not.
    {"NoChannels", [] { return dsf(dsfFormat(0, kDsd64, kDsd64), 100); }, FALSE, kDsf, kNoCodec, 0, 0, 0, 0},
    {"RateZero", [] { return dsf(dsfFormat(2, 0, kDsd64), 100); }, FALSE, kDsf, kNoCodec, 0, 0, 0, 0},
    {"FormatSizeBelowItsFields", [] { return dsf(dsfFormat(2, kDsd64, kDsd64, 0, 40), 100); }, FALSE, kDsf, kNoCodec, 0,
     0, 0, 0},
    {"FormatSizeBeyondTheFile", [] { return dsf(dsfFormat(2, kDsd64, kDsd64, 0, 1ull << 40), 100); }, FALSE, kDsf,
     kNoCodec, 0, 0, 0, 0},
    {"FormatSizeOfAllOnes", [] { return dsf(dsfFormat(2, kDsd64, kDsd64, 0, kNoEnd), 100); }, FALSE, kDsf, kNoCodec, 0,
     0, 0, 0},
    {"DataWhereTheFormatBelongs", [] { return dsf(join({bytes("data"), le64(64), Bytes(52, 0)}), 100); }, FALSE, kDsf,
     kNoCodec, 0, 0, 0, 0},
    {"CutInsideTheFormat",
     [] {
         Bytes file = dsf(stereoSecond(), 0);
         file.resize(60);
         return file;
     },
     FALSE, kDsf, kNoCodec, 0, 0, 0, 0},
};

AUDIO_ROWS(Dsf, kDsfRows);

Bytes id3v2Of(std::initializer_list<std::pair<const char *, const char *>> frames, int version = 3)
{
    Bytes all;
    for (const auto &f : frames)
        all = join({all, tags::textFrame(version, f.first, f.second)});
    return tags::id3v2(version, all);
}

// A second of stereo DSD64, then the tag the header points at.
Bytes dsfWith(const Bytes &tag)
{
    return dsf(stereoSecond(), 4096, tag);
}

Bytes pointingAt(uint64_t pointer)
{
    return withDsfPointer(dsfWith(id3v2Of({{"TIT2", "x"}})), pointer);
}

const FileRow kAnsi[] = {
    {"PointedId3v2", [] { return dsfWith(id3v2Of({{"TIT2", "dsf title"}, {"TYER", "2020"}})); }, 1,
     {"dsf title", "", "", "2020", "", ""}},
    {"PointedId3v24", [] { return dsfWith(id3v2Of({{"TPE1", "four"}}, 4)); }, 1, {"", "four", "", "", "", ""}},
    {"LeadingId3v2BeforeThePointed",
     [] { return join({id3v2Of({{"TIT2", "leading"}}), dsfWith(id3v2Of({{"TIT2", "pointed"}}))}); }, 1,
     {"leading", "", "", "", "", ""}},
    {"ApeBeforeThePointed",
     [] { return join({dsfWith(id3v2Of({{"TIT2", "pointed"}})), tags::apeTag(tags::apeItem("Title", "ape"), 1)}); }, 1,
     {"ape", "", "", "", "", ""}},
    {"NoTag", [] { return dsfWith(Bytes()); }, 0, {}},
    // Damaged pointers lead nowhere, and nothing else is looked for in their place.
    {"PointerPastTheEnd", [] { return pointingAt(1 << 20); }, 0, {}},
    {"PointerOfAllOnes", [] { return pointingAt(kNoEnd); }, 0, {}},
    // A DSD chunk that does not state its own size of 28 is no DSF's.
    {"HeaderOfAnotherSize",
     [] {
         Bytes file = dsfWith(id3v2Of({{"TIT2", "x"}}));
         file[4] = 29;
         return file;
     },
     0, {}},
};

TRACK_FILE_ROWS(Dsf, kAnsi);

const wide::Row kWide[] = {
    {"PointedThenId3v1",
     [] {
         return join({dsfWith(id3v2Of({{"TIT2", "pointed title"}, {"TRCK", "2/9"}})),
                      makeTag("v1 title", "v1 artist", "", "", "", 255)});
     },
     1, {u"pointed title", u"v1 artist", u"", u"", u"", u"", 0, 2, 9, 0, 0}},
    {"PointedBeforeALeadingId3v2",
     [] {
         return join({id3v2Of({{"TIT2", "leading"}, {"TALB", "leading album"}}), dsfWith(id3v2Of({{"TIT2", "pointed"}}))});
     },
     1, {u"pointed", u"", u"leading album", u"", u"", u"", 0, 0, 0, 0, 0}},
    {"PointerPastTheEndLeavesTheApeTag",
     [] { return join({pointingAt(1ull << 40), tags::apeTag(tags::apeItem("Artist", "ape"), 1)}); },
     1, {u"", u"ape", u"", u"", u"", u"", 0, 0, 0, 0, 0}},
    // Behind stacked ID3v2 tags, a pointer that wrapped round past the file's end would land
    // on the second of them, which is never read.
    {"PointerWrappingRoundToAStackedTag",
     [] {
         const Bytes first = id3v2Of({{"TIT2", "first"}});
         const Bytes second = id3v2Of({{"TIT2", "second"}, {"TALB", "second album"}});
         return join({first, second, withDsfPointer(dsfWith(Bytes()), 0 - (uint64_t)second.size())});
     },
     1, {u"first", u"", u"", u"", u"", u"", 0, 0, 0, 0, 0}},
    // The audio alone is known: 1 with every field empty.
    {"NoTag", [] { return dsfWith(Bytes()); }, 1, {}},
};

WIDE_FILE_ROWS(Dsf, kWide);

TEST_F(TrackInfoTest, AnId3v1TrailerGivesTodaysRecordOverADsfsPointedTag)
{
    const Bytes trailer = makeTag("Trailer title", "Trailer artist", "Trailer album", "1980", "Trailer comment", 17);
    std::string path = writeFile("tagged.dsf", join({dsfWith(id3v2Of({{"TIT2", "pointed"}})), trailer}));
    TrackInfo fromFile = patternedRecord();
    TrackInfo fromTrailer = patternedRecord();
    ASSERT_EQ(ReadTrackInfo(path.c_str(), &fromFile), 1);
    ASSERT_TRUE(fillTrackInfo(trailer.data(), &fromTrailer));
    EXPECT_EQ(recordBytes(fromFile), recordBytes(fromTrailer));
}

TEST_F(TrackInfoTest, ReadTrackInfoWGivesADsfsPropertiesBesideItsTag)
{
    std::string path = writeFile("song.mp3", dsfWith(id3v2Of({{"TIT2", "t"}})));
    TrackInfoW record = wide::patternedRecord();
    ASSERT_EQ(wide::readWide(path, &record), 1);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(record.codec)), u"DSD");
    EXPECT_EQ(record.durationMs, 1000u);
    EXPECT_EQ(record.sampleRate, kDsd64);
    EXPECT_EQ(record.channels, 2u);
    EXPECT_EQ(record.bitrate, 5645u);
}

} // namespace
