// Texts into the wide record: every character of UTF-8 and UTF-16 tags up to the field's
// length minus one, never cut between the halves of a surrogate pair; ID3v1 and INFO texts
// through the ANSI code page without their padding; genres named by number, 255 naming none.
#include "codepages_double.h"
#include "wide_rows.h"

using namespace tags;

namespace {

// A character of two UTF-16 units (D83C DFB5) and four UTF-8 bytes, as the rows about cutting
// between halves need.
const char16_t kEmoji[] = u"\U0001F3B5";

// Uses ID3v2.4 because UTF-8 and UTF-16BE without a byte order mark are encodings that earlier
// versions do not have.
Bytes titled(Encoding encoding, const Bytes &text)
{
    return join({id3v2(4, frame(4, "TIT2", textBody(encoding, text))), audio()});
}

// Goes through a Vorbis comment, which is UTF-8, to reach the one text field of 1024 units; the
// others have 256.
Bytes commented(const std::string &utf8)
{
    return flac({flacBlock(kVorbisComment, vorbisComment({"COMMENT=" + utf8}), true)});
}

// Real UTF-8 for building files, where wide::utf8 writes escapes for messages. A high surrogate
// must be followed by its low half, so the row with a lone one builds its tag from UTF-16 instead.
std::string utf8Of(const std::u16string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t point = text[i];
        if (point >= 0xD800 && point <= 0xDBFF) {
            // D83C DFB5 gives 0x10000 + (0x3C << 10) + 0x3B5 = 0x1F3B5.
            point = 0x10000 + ((point - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            // The low half has been used and must not be encoded again as a character of its own.
            ++i;
        }
        if (point < 0x80) {
            out += (char)point;
        } else if (point < 0x800) {
            // U+00E9 becomes C3 A9.
            out += {(char)(0xC0 | (point >> 6)), (char)(0x80 | (point & 0x3F))};
        } else if (point < 0x10000) {
            // U+6771 becomes E6 9D B1.
            out += {(char)(0xE0 | (point >> 12)), (char)(0x80 | ((point >> 6) & 0x3F)), (char)(0x80 | (point & 0x3F))};
        } else {
            // U+1F3B5 becomes F0 9F 8E B5.
            out += {(char)(0xF0 | (point >> 18)), (char)(0x80 | ((point >> 12) & 0x3F)),
                    (char)(0x80 | ((point >> 6) & 0x3F)), (char)(0x80 | (point & 0x3F))};
        }
    }
    return out;
}

std::u16string repeated(const std::u16string &piece, size_t times)
{
    std::u16string out;
    for (size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// The expectation for a file with nothing but a title: the other fields must be empty or 0, so a
// text that strays into a wrong field fails as well.
wide::Fields title(const std::u16string &text)
{
    return {text, u"", u"", u"", u"", u"", 0, 0, 0, 0, 0};
}

wide::Fields comment(const std::u16string &text)
{
    return {u"", u"", u"", u"", u"", text, 0, 0, 0, 0, 0};
}

wide::Fields genre(const std::u16string &text)
{
    return {u"", u"", u"", u"", text, u"", 0, 0, 0, 0, 0};
}

// Has to stay above kTexts, which is built from it: objects at namespace scope in one file are
// initialised in the order they are written.
const std::u16string kJapanese = u"\u6771\u4EAC\u4E8B\u5909";

// A field of 256 units holds 255 and a zero. 253 letters and a pair fill it exactly; after 254
// letters only half the pair would fit, so the text ends at 254. In the comment, 1023 fit and the
// pair after 1022 is dropped. Malformed UTF-8 gives one U+FFFD for each broken sequence: C3 before
// "(" is one, E2 82 before "z" is one, and the characters that broke them are kept. In "(17)Rock &
// Roll" the number decides, not the text after it.
const wide::Row kTexts[] = {
    {"Latin1", [] { return titled(kLatin1, bytes("Caf\xE9")); }, 1, title(u"Caf\u00E9")},
    {"Utf16KeepsWhatTheCodePageLacks", [] { return titled(kUtf16, utf16le(u"\u041A\u0438\u043D\u043E \U0001F3B5")); }, 1,
     title(u"\u041A\u0438\u043D\u043E \U0001F3B5")},
    {"Utf16BigEndian", [] { return titled(kUtf16Be, utf16be(kJapanese)); }, 1, title(kJapanese)},
    {"Utf8", [] { return titled(kUtf8, bytes(utf8Of(kJapanese + kEmoji))); }, 1, title(kJapanese + kEmoji)},
    {"Utf8ByteOrderMarkDropped", [] { return titled(kUtf8, bytes("\xEF\xBB\xBFHi")); }, 1, title(u"Hi")},
    {"MalformedUtf8", [] { return titled(kUtf8, bytes("a\xC3(\xE2\x82z\xFF")); }, 1, title(u"a\uFFFD(\uFFFDz\uFFFD")},
    {"LoneSurrogateStandsForItself", [] { return titled(kUtf16, utf16le(std::u16string(u"x\xD800y"))); }, 1,
     title(std::u16string(u"x\xD800y"))},
    {"CutAtTheFieldLengthMinusOne", [] { return titled(kLatin1, Bytes(300, 'x')); }, 1,
     title(std::u16string(255, u'x'))},
    {"Utf8ThreeByteCharactersFillTheField", [] { return titled(kUtf8, bytes(utf8Of(repeated(kJapanese, 80)))); }, 1,
     title(repeated(kJapanese, 80).substr(0, 255))},
    {"PairThatFitsExactly",
     [] { return titled(kUtf16, utf16le(std::u16string(253, u'a') + kEmoji + u"b")); }, 1,
     title(std::u16string(253, u'a') + kEmoji)},
    {"PairAtTheCutIsLeftOutWhole",
     [] { return titled(kUtf16, utf16le(std::u16string(254, u'a') + kEmoji)); }, 1, title(std::u16string(254, u'a'))},
    {"Utf8PairAtTheCutIsLeftOutWhole",
     [] { return titled(kUtf8, bytes(std::string(254, 'a') + utf8Of(kEmoji))); }, 1, title(std::u16string(254, u'a'))},
    {"CommentOfThousandsOfCharacters", [] { return commented(utf8Of(repeated(u"\u00E9", 3000))); }, 1,
     comment(repeated(u"\u00E9", 1023))},
    {"CommentPairAtTheCut", [] { return commented(std::string(1022, 'c') + utf8Of(kEmoji)); }, 1,
     comment(std::u16string(1022, u'c'))},
    {"GenreNumber", [] { return join({id3v2(3, textFrame(3, "TCON", "(17)Rock & Roll")), audio()}); }, 1,
     genre(u"Rock")},
    {"GenreNumberPastTheTable", [] { return join({id3v2(3, textFrame(3, "TCON", "200")), audio()}); }, 1,
     genre(u"Unknown")},
    {"GenreName", [] { return join({id3v2(3, textFrame(3, "TCON", "Post-Rock")), audio()}); }, 1, genre(u"Post-Rock")},
    {"Mp4GenreNumber", [] { return mp4(genreNumberItem(19)); }, 1, genre(u"Techno")},
    {"Id3v1Genre255IsNone", [] { return join({audio(), makeTag("T", "", "", "", "", 255)}); }, 1, title(u"T")},
    {"Id3v1Genre80IsUnknown", [] { return join({audio(), makeTag("", "", "", "", "", 80)}); }, 1, genre(u"Unknown")},
};

// The test these rows run through is defined in wide_rows_test.cpp, so both have to be linked into
// the same program.
WIDE_FILE_ROWS(Texts, kTexts);

// ID3v1 and INFO texts are read in the system's ANSI code page, as ReadTrackInfo hands them out.
struct AnsiRow {
    const char *name;
    // The same bytes read differently under another page: 93 is an opening quotation mark in the
    // Western one and the first byte of a character in 932.
    UINT codePage;
    Bytes (*make)();
    wide::Fields fields;
};

void PrintTo(const AnsiRow &row, std::ostream *out)
{
    *out << row.name;
}

// The test maps just two double-byte characters in this page, so its rows can use no others.
const UINT kJapaneseCodePage = 932;

// Genre 255 keeps the genre out of the ID3v1 rows. Thirty letters fill an ID3v1 field with no zero
// behind them, so the text has to end by the field's width. "\xDF" "e" is written as two literals
// because the hex escape would otherwise take the e as a further digit.
const AnsiRow kAnsi[] = {
    {"Id3v1Western", doubles::kWesternCodePage,
     [] { return join({audio(), makeTag("Caf\xE9 \x80uro   ", "Artist  ", "", "1999", "Comment", 255)}); },
     {u"Caf\u00E9 \u20ACuro", u"Artist", u"", u"", u"", u"Comment", 1999, 0, 0, 0, 0}},
    {"Id3v1FieldFilledToItsEnd", doubles::kWesternCodePage,
     [] { return join({audio(), makeTag(std::string(30, 'w'), "", "", "", std::string(30, 'c'), 255)}); },
     {std::u16string(30, u'w'), u"", u"", u"", u"", std::u16string(30, u'c'), 0, 0, 0, 0, 0}},
    {"Id3v1DoubleByte", kJapaneseCodePage,
     [] { return join({audio(), makeTag("\x93\xFA\x96\x7B", "", "", "", "", 255)}); },
     {u"\u65E5\u672C", u"", u"", u"", u"", u"", 0, 0, 0, 0, 0}},
    {"InfoWestern", doubles::kWesternCodePage,
     [] { return wav(infoList({{"INAM", "Stra\xDF" "e  "}, {"ICMT", "\x93quoted\x94"}})); },
     {u"Stra\u00DFe", u"", u"", u"", u"", u"\u201Cquoted\u201D", 0, 0, 0, 0, 0}},
    {"InfoDoubleByteLongerThanTheField", kJapaneseCodePage,
     [] {
         // 300 characters of two bytes make 600 bytes, cut to 255 characters: the limit counts
         // units after the conversion, not bytes before it.
         std::string text;
         for (int i = 0; i < 300; ++i)
             text += "\x93\xFA";
         return wav(infoList({{"INAM", text}}));
     },
     {std::u16string(255, u'\u65E5'), u"", u"", u"", u"", u"", 0, 0, 0, 0, 0}},
};

class WideAnsiTextTest : public TrackInfoTest, public ::testing::WithParamInterface<AnsiRow> {};

TEST_P(WideAnsiTextTest, ReadsThroughTheAnsiCodePage)
{
    const AnsiRow &row = GetParam();
    // The double-byte page is set up for each row, the Western ones included; it takes effect only
    // where the row selects it, and both calls have to come before the read.
    doubles::defineDoubleByteCodePage(kJapaneseCodePage, {{0x65E5, "\x93\xFA"}, {0x672C, "\x96\x7B"}});
    doubles::useAnsiCodePage(row.codePage);
    std::string path = writeFile("ansi", row.make());
    TrackInfoW record = wide::patternedRecord();
    ASSERT_EQ(wide::readWide(path, &record), 1);
    wide::expectFields(record, row.fields);
}

INSTANTIATE_TEST_SUITE_P(Texts, WideAnsiTextTest, ::testing::ValuesIn(kAnsi), rowName<AnsiRow>);

TEST_F(TrackInfoTest, BothExportsAgreeOnAnId3v1Trailer)
{
    std::string path = writeFile("both", join({audio(), makeTag("Caf\xE9", "Art", "Alb", "2001", "Com", 79)}));
    TrackInfo ansi = patternedRecord();
    TrackInfoW wideRecord = wide::patternedRecord();
    ASSERT_EQ(ReadTrackInfo(path.c_str(), &ansi), 1);
    ASSERT_EQ(wide::readWide(path, &wideRecord), 1);
    // The ANSI record hands out the tag's own byte E9, while the wide one holds U+00E9 for it.
    // Only the first four characters are compared, as ansi.title goes on after them.
    EXPECT_EQ(std::string(ansi.title, 4), "Caf\xE9");
    EXPECT_EQ(wide::utf8(std::u16string(reinterpret_cast<const char16_t *>(wideRecord.title), 4)), wide::utf8(u"Caf\u00E9"));
    EXPECT_STREQ(ansi.genre, "Hard Rock");
    // Genre 79 has a name in both records; the row with 80 above is the first number past it and
    // gives Unknown.
    wide::expectFields(wideRecord, {u"Caf\u00E9", u"Art", u"Alb", u"", u"Hard Rock", u"Com", 2001, 0, 0, 0, 0});
}

TEST_F(TrackInfoTest, AFailedAnsiConversionGivesZeroAndLeavesTheRecordUntouched)
{
    std::string path = writeFile("v1", join({audio(), makeTag()}));
    // The trailer's texts need this conversion, so the read fails after the tag was found, and the
    // check below shows that nothing reached the host's record before that.
    doubles::failOperation("MultiByteToWideChar", 1);
    TrackInfoW record = wide::patternedRecord();
    EXPECT_EQ(wide::readWide(path, &record), 0);
    EXPECT_EQ(wide::recordBytes(record), wide::recordBytes(wide::patternedRecord()));
}

} // namespace
