// Files that open with two or three ID3v2 tags, one after another, as writers leave them when
// they put a new tag in front of the old one instead of replacing it. Both exports look for
// the stream after the last of them; the texts come from the first, the newest, alone.
#include "file_rows.h"
#include "wide_rows.h"

using namespace tags;

namespace {

struct StackedRow {
    const char *name;
    Bytes (*make)();
    int ansiResult;
    Fields ansi;
    int wideResult;
    wide::Fields wide;
};

void PrintTo(const StackedRow &row, std::ostream *out)
{
    *out << row.name;
}

// A tag that gives no field: a reader has to go on to the next one.
Bytes emptyTag()
{
    return id3v2(3, Bytes(), 0, 20);
}

Bytes titleTag()
{
    return id3v2(3, textFrame(3, "TIT2", "first"));
}

// Fields behind the first tag, which neither export reads.
Bytes olderTag()
{
    return id3v2(4, join({textFrame(4, "TIT2", "older"), textFrame(4, "TPE1", "older artist")}), kFooter);
}

Bytes flacFile()
{
    return flac({flacBlock(kVorbisComment, vorbisComment({"TITLE=flac title", "ALBUM=flac album"}), true)});
}

const StackedRow kStacked[] = {
    {"TwoTagsAheadOfMpegAudio", [] { return join({titleTag(), olderTag(), audio()}); },
     1, {"first", "", "", "", "", ""}, 1, {u"first", u"", u"", u"", u"", u"", 0, 0, 0, 0, 0}},
    {"EmptyTagAheadOfAnotherAheadOfMpegAudio", [] { return join({emptyTag(), olderTag(), audio()}); }, 0, {}, 0, {}},
    // The FLAC order puts the stream's comment before the ID3v2 tag for the wide record; the
    // ANSI one takes the ID3v2 tag whenever it gives a field.
    {"TwoTagsAheadOfFlac", [] { return join({titleTag(), olderTag(), flacFile()}); },
     1, {"first", "", "", "", "", ""}, 1, {u"flac title", u"", u"flac album", u"", u"", u"", 0, 0, 0, 0, 0}},
    {"EmptyTagAheadOfAnotherAheadOfFlac", [] { return join({emptyTag(), olderTag(), flacFile()}); },
     1, {"flac title", "", "flac album", "", "", ""}, 1, {u"flac title", u"", u"flac album", u"", u"", u"", 0, 0, 0, 0, 0}},
    {"ThreeTagsAheadOfFlac", [] { return join({emptyTag(), olderTag(), titleTag(), flacFile()}); },
     1, {"flac title", "", "flac album", "", "", ""}, 1, {u"flac title", u"", u"flac album", u"", u"", u"", 0, 0, 0, 0, 0}},
    {"TwoTagsAheadOfOggVorbis",
     [] {
         return join({titleTag(), olderTag(),
                      oggStream(5, {vorbisIdentification(), vorbisCommentPacket(vorbisComment({"TITLE=vorbis title"}))})});
     },
     1, {"first", "", "", "", "", ""}, 1, {u"vorbis title", u"", u"", u"", u"", u"", 0, 0, 0, 0, 0}},
    {"EmptyTagAheadOfAnotherAheadOfOggOpus",
     [] { return join({emptyTag(), olderTag(), oggStream(6, {opusHead(), opusTags(vorbisComment({"ARTIST=opus artist"}))})}); },
     1, {"", "opus artist", "", "", "", ""}, 1, {u"", u"opus artist", u"", u"", u"", u"", 0, 0, 0, 0, 0}},
    {"EmptyTagAheadOfAnotherAheadOfMp4", [] { return join({emptyTag(), olderTag(), mp4(textItem(kAlbumItem, "mp4 album"))}); },
     1, {"", "", "mp4 album", "", "", ""}, 1, {u"", u"", u"mp4 album", u"", u"", u"", 0, 0, 0, 0, 0}},
};

class StackedId3v2Test : public TrackInfoTest, public ::testing::WithParamInterface<StackedRow> {};

TEST_P(StackedId3v2Test, BothExportsFindTheStreamAfterTheLastTag)
{
    const StackedRow &row = GetParam();
    std::string path = writeFile("stacked", row.make());

    TrackInfo ansi = patternedRecord();
    EXPECT_EQ(ReadTrackInfo(path.c_str(), &ansi), row.ansiResult);
    const Bytes expected = row.ansiResult == 1 ? recordOf(row.ansi) : Bytes(sizeof ansi, kUntouched);
    EXPECT_EQ(recordBytes(ansi), expected);

    TrackInfoW record = wide::patternedRecord();
    EXPECT_EQ(wide::readWide(path, &record), row.wideResult);
    if (row.wideResult == 1)
        wide::expectFields(record, row.wide);
    else
        EXPECT_EQ(wide::recordBytes(record), wide::recordBytes(wide::patternedRecord()));
}

INSTANTIATE_TEST_SUITE_P(Stacked, StackedId3v2Test, ::testing::ValuesIn(kStacked), rowName<StackedRow>);

} // namespace
