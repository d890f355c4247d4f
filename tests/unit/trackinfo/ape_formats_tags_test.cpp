// The tags of WavPack, Monkey's Audio and TrueAudio files. The ANSI record takes today's first
// tag: an ID3v1 trailer, else the leading ID3v2 tag, else the APE tag. The wide record takes
// each field from the first tag that gives it: WavPack and Monkey's Audio their own APE tag
// before a leading ID3v2 tag, TrueAudio its ID3v2 tag before an APE tag; an ID3v1 trailer last.
#include "ape_formats_builders.h"
#include "file_rows.h"
#include "wide_rows.h"

using namespace ape;

namespace {

Bytes wavPack()
{
    return wvStream(44100, rateFlags(kWv44100));
}

Bytes monkeysAudio()
{
    Bytes file = macNew(3990, 73728 * 4, 44100, 1, 2, 44100);
    file.resize(1000, 0x33);
    return file;
}

Bytes trueAudio()
{
    Bytes file = tta(2, 44100, 44100);
    file.resize(1000, 0x44);
    return file;
}

Bytes leadingId3v2()
{
    return tags::id3v2(3, join({tags::textFrame(3, "TIT2", "id3 title"), tags::textFrame(3, "TALB", "id3 album"),
                                tags::textFrame(3, "TRCK", "3/12")}));
}

Bytes apeTag()
{
    return tags::apeTag(join({tags::apeItem("Title", "ape title"), tags::apeItem("Artist", "ape artist")}), 2);
}

Bytes trailer()
{
    return makeTag("v1 title", "v1 artist", "v1 album", "1999", "v1 comment", 255);
}

// Each stream between a leading ID3v2 tag and an APE tag, and with a trailer after them.
Bytes between(Bytes (*stream)())
{
    return join({leadingId3v2(), stream(), apeTag()});
}

Bytes allThree(Bytes (*stream)())
{
    return join({between(stream), trailer()});
}

const wide::Fields kApeFirst = {u"ape title", u"ape artist", u"id3 album", u"", u"", u"", 0, 3, 12, 0, 0};
const wide::Fields kId3v2First = {u"id3 title", u"ape artist", u"id3 album", u"", u"", u"", 0, 3, 12, 0, 0};
const wide::Fields kApeFirstThenTrailer = {u"ape title", u"ape artist", u"id3 album", u"", u"", u"v1 comment",
                                           1999, 3, 12, 0, 0};
const wide::Fields kId3v2FirstThenTrailer = {u"id3 title", u"ape artist", u"id3 album", u"", u"", u"v1 comment",
                                             1999, 3, 12, 0, 0};

const wide::Row kWide[] = {
    {"WavPackApeBeforeId3v2", [] { return between(wavPack); }, 1, kApeFirst},
    {"MonkeysAudioApeBeforeId3v2", [] { return between(monkeysAudio); }, 1, kApeFirst},
    {"TrueAudioId3v2BeforeApe", [] { return between(trueAudio); }, 1, kId3v2First},
    {"WavPackTrailerLast", [] { return allThree(wavPack); }, 1, kApeFirstThenTrailer},
    {"MonkeysAudioTrailerLast", [] { return allThree(monkeysAudio); }, 1, kApeFirstThenTrailer},
    {"TrueAudioTrailerLast", [] { return allThree(trueAudio); }, 1, kId3v2FirstThenTrailer},
    // The audio alone is known: 1 with every field empty.
    {"WavPackNoTag", wavPack, 1, {}},
    {"MonkeysAudioNoTag", monkeysAudio, 1, {}},
    {"TrueAudioNoTag", trueAudio, 1, {}},
};

WIDE_FILE_ROWS(ApeFormats, kWide);

const tags::Fields kId3v2Record = {"id3 title", "", "id3 album", "", "", ""};
const tags::Fields kApeRecord = {"ape title", "ape artist", "", "", "", ""};

const FileRow kAnsi[] = {
    {"WavPackId3v2BeforeApe", [] { return between(wavPack); }, 1, kId3v2Record},
    {"MonkeysAudioId3v2BeforeApe", [] { return between(monkeysAudio); }, 1, kId3v2Record},
    {"TrueAudioId3v2BeforeApe", [] { return between(trueAudio); }, 1, kId3v2Record},
    {"WavPackApeAlone", [] { return join({wavPack(), apeTag()}); }, 1, kApeRecord},
    {"MonkeysAudioApeAlone", [] { return join({monkeysAudio(), apeTag()}); }, 1, kApeRecord},
    {"TrueAudioApeAlone", [] { return join({trueAudio(), apeTag()}); }, 1, kApeRecord},
    {"WavPackNoTag", wavPack, 0, {}},
};

TRACK_FILE_ROWS(ApeFormats, kAnsi);

// The wide record's properties and codec names beside the tags.
struct Named {
    const char *name;
    Bytes (*make)();
    const char16_t *codec;
};

class ApeFormatsCodecTest : public TrackInfoTest, public ::testing::WithParamInterface<Named> {};

TEST_P(ApeFormatsCodecTest, ReadTrackInfoWNamesTheCodecBesideTheTags)
{
    std::string path = writeFile("song.mp3", allThree(GetParam().make));
    TrackInfoW record = wide::patternedRecord();
    ASSERT_EQ(wide::readWide(path, &record), 1);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(record.codec)), GetParam().codec);
    EXPECT_EQ(record.durationMs, 1000u);
    EXPECT_EQ(record.sampleRate, 44100u);
    EXPECT_EQ(record.channels, 2u);
    EXPECT_EQ(record.bitrate, 8u);
}

const Named kNamed[] = {{"WavPack", wavPack, u"WavPack"},
                        {"MonkeysAudio", monkeysAudio, u"Monkey's Audio"},
                        {"TrueAudio", trueAudio, u"TTA"}};

INSTANTIATE_TEST_SUITE_P(ApeFormats, ApeFormatsCodecTest, ::testing::ValuesIn(kNamed),
                         [](const ::testing::TestParamInfo<Named> &info) { return std::string(info.param.name); });

// A file of each format with every tag, its audio far from its ends, costs ReadTrackInfoW a
// few reads: the trailer, the stream's start, the APE tag, the leading tag again, and the
// tags' bytes at the end that the audio's bytes stop at.
TEST_P(ApeFormatsCodecTest, ReadTrackInfoWCostsAFewReads)
{
    const Bytes file = join({leadingId3v2(), GetParam().make(), Bytes(256 * 1024, 0x5A), apeTag(), trailer()});
    std::string path = writeFile("song", file);
    TrackInfoW record = wide::patternedRecord();
    ASSERT_EQ(wide::readWide(path, &record), 1);
    EXPECT_LE(doubles::fileReads(), 6);
}

} // namespace
