// Files that some tagger wrote wrongly and careful readers still show, read alike by both
// exports: a FLAC comment block declared shorter than its comments; an ID3v2 header that
// announces an extended header that is not there; 2.4 frame sizes written plain, as iTunes
// does, also where no byte shows it; UTF-8 texts in a 2.3 tag; a RIFF size left at 0.
#include "wide_rows.h"

using namespace tags;

namespace {

struct CarelessRow {
    const char *name;
    Bytes (*make)();
    const char *title;  // as both records give it
    const char *artist; // empty when the damage hides it
};

void PrintTo(const CarelessRow &row, std::ostream *out)
{
    *out << row.name;
}

Bytes flacWithBlockLength(const Bytes &comment, uint32_t declared)
{
    Bytes block = flacBlock(kVorbisComment, comment, true);
    block[1] = (BYTE)(declared >> 16);
    block[2] = (BYTE)(declared >> 8);
    block[3] = (BYTE)declared;
    return join({bytes("fLaC"), flacBlock(kStreamInfo, Bytes(34, 0)), block, audio()});
}

const CarelessRow kCareless[] = {
    {"FlacCommentBlockShorterThanItsComments",
     [] { return flacWithBlockLength(vorbisComment({"TITLE=Short block", "ARTIST=Past its end"}), 20); },
     "Short block", "Past its end"},
    {"FlacCommentBlockOfLengthZero",
     [] { return flacWithBlockLength(vorbisComment({"TITLE=Zero", "ARTIST=Block"}), 0); }, "Zero", "Block"},
    {"FlacCommentsRunningOffTheFileKeepTheWholeOnes",
     [] {
         Bytes file = join({bytes("fLaC"), flacBlock(kStreamInfo, Bytes(34, 0)),
                            flacBlock(kVorbisComment, vorbisComment({"TITLE=Whole", "ARTIST=Cut off"}), true)});
         file.resize(file.size() - 3);
         file[42 + 1] = 0;
         file[42 + 2] = 0;
         file[42 + 3] = 8;
         return file;
     },
     "Whole", ""},
    {"Id3v24ExtendedHeaderAnnouncedButMissing",
     [] {
         return join({id3v2(4, join({textFrame(4, "TIT2", "No extended"), textFrame(4, "TPE1", "Header")}), kExtended),
                      audio()});
     },
     "No extended", "Header"},
    {"Id3v23ExtendedHeaderAnnouncedButMissing",
     [] {
         return join({id3v2(3, join({textFrame(3, "TIT2", "Also in"), textFrame(3, "TPE1", "2.3")}), kExtended),
                      audio()});
     },
     "Also in", "2.3"},
    {"Id3v24PlainFrameSizeWithoutAHighBit",
     [] {
         // 256 as a plain number is 0x00000100; read as syncsafe it would be 128.
         Bytes body = textBody(kLatin1, Bytes(255, 'p'));
         Bytes plain = join({bytes("TXXX"), be32((uint32_t)body.size()), {0, 0}, body});
         Bytes title = join({bytes("TIT2"), be32(6), {0, 0}, textBody(kLatin1, bytes("Plain"))});
         Bytes artist = join({bytes("TPE1"), be32(7), {0, 0}, textBody(kLatin1, bytes("iTunes"))});
         return join({id3v2(4, join({plain, title, artist})), audio()});
     },
     "Plain", "iTunes"},
    {"Utf8InAnId3v23Tag",
     [] {
         return join({id3v2(3, join({frame(3, "TIT2", textBody(kUtf8, bytes("Caf\xC3\xA9"))), textFrame(3, "TPE1", "Eight")})),
                      audio()});
     },
     "Caf\xE9", "Eight"},
};

class CarelessWriterTest : public TrackInfoTest, public ::testing::WithParamInterface<CarelessRow> {};

std::u16string latin1(const char *text)
{
    std::u16string out;
    for (; *text; ++text)
        out += (char16_t)(BYTE)*text;
    return out;
}

TEST_P(CarelessWriterTest, BothExportsReadWhatIsWellFormed)
{
    const CarelessRow &row = GetParam();
    std::string path = writeFile("careless", row.make());

    TrackInfo ansi = patternedRecord();
    ASSERT_EQ(ReadTrackInfo(path.c_str(), &ansi), 1);
    EXPECT_EQ(recordBytes(ansi), recordOf({row.title, row.artist, "", "", "", ""}));

    TrackInfoW record = wide::patternedRecord();
    ASSERT_EQ(wide::readWide(path, &record), 1);
    wide::expectFields(record, {latin1(row.title), latin1(row.artist), u"", u"", u"", u"", 0, 0, 0, 0, 0});
}

INSTANTIATE_TEST_SUITE_P(Files, CarelessWriterTest, ::testing::ValuesIn(kCareless), rowName<CarelessRow>);

// A RIFF size some streaming writers leave at 0 (they never go back to fix it).
TEST_F(TrackInfoTest, AWavWhoseRiffSizeIsZeroStillGivesItsInfo)
{
    Bytes file = wav(infoList({{"INAM", "Streamed"}}));
    file[4] = file[5] = file[6] = file[7] = 0;
    std::string path = writeFile("streamed.wav", file);
    TrackInfoW record = wide::patternedRecord();
    ASSERT_EQ(wide::readWide(path, &record), 1);
    wide::expectFields(record, {u"Streamed", u"", u"", u"", u"", u"", 0, 0, 0, 0, 0});
}

} // namespace
