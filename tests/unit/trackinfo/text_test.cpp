// Texts into the record: every encoding into the ANSI code page with '?' for what it lacks and
// no best-fit look-alikes; the first value only; cuts at the field's width that never split a
// character of a double-byte or UTF-8 code page; genres named by number or by name.
#include "codepages_double.h"
#include "file_rows.h"

using namespace tags;

namespace {

const UINT kJapanese = 932;

// A small double-byte code page: three two-byte characters and a one-byte katakana.
void useDoubleByteCodePage()
{
    doubles::defineDoubleByteCodePage(kJapanese, {{0x65E5, "\x93\xFA"}, {0x672C, "\x96\x7B"}, {0x8A9E, "\x8C\xEA"},
                                                  {0xFF71, "\xB1"}});
    doubles::useAnsiCodePage(kJapanese);
}

struct CodePageRow {
    const char *name;
    UINT codePage;
    Bytes (*make)();
    tags::Fields fields;
};

void PrintTo(const CodePageRow &row, std::ostream *out)
{
    *out << row.name;
}

Bytes title(Encoding encoding, const Bytes &text)
{
    return join({id3v2(4, frame(4, "TIT2", textBody(encoding, text))), audio()});
}

Fields titled(const std::string &text)
{
    return {text, "", "", "", "", ""};
}

const std::u16string kNihongo = u"\u65E5\u672C\u8A9E";

const CodePageRow kTexts[] = {
    {"Latin1", doubles::kWesternCodePage, [] { return title(kLatin1, bytes("Caf\xE9")); }, titled("Caf\xE9")},
    {"Latin1ControlTheCodePageLacks", doubles::kWesternCodePage, [] { return title(kLatin1, {'a', 0x85, 'b'}); },
     titled("a?b")},
    {"Utf16LittleEndianMark", doubles::kWesternCodePage, [] { return title(kUtf16, utf16le(u"\u20ACuro")); },
     titled("\x80uro")},
    {"Utf16BigEndianMark", doubles::kWesternCodePage, [] { return title(kUtf16, utf16be(u"\u03A9mega", true)); },
     titled("?mega")},
    {"Utf16WithoutMarkIsLittleEndian", doubles::kWesternCodePage, [] { return title(kUtf16, utf16le(u"Tiny", false)); },
     titled("Tiny")},
    {"Utf16BigEndian", doubles::kWesternCodePage, [] { return title(kUtf16Be, utf16be(u"Stra\u00DFe")); },
     titled("Stra\xDF" "e")},
    {"Utf8", doubles::kWesternCodePage, [] { return title(kUtf8, bytes("\xC3\x9C" "ber")); }, titled("\xDC" "ber")},
    {"NoBestFitLookAlikes", doubles::kWesternCodePage, [] { return title(kUtf8, bytes("\xC4\x80 is not A")); },
     titled("? is not A")},
    {"Utf8ByteOrderMarkDropped", doubles::kWesternCodePage, [] { return title(kUtf8, bytes("\xEF\xBB\xBFHello")); },
     titled("Hello")},
    {"MalformedUtf8", doubles::kWesternCodePage, [] { return title(kUtf8, bytes("\xC3(")); }, titled("?(")},
    {"FirstOfSeveralValues", doubles::kWesternCodePage, [] { return title(kUtf8, bytes(std::string("First\0Second", 12))); },
     titled("First")},
    {"FirstOfSeveralUtf16Values", doubles::kWesternCodePage,
     [] { return title(kUtf16, join({utf16le(std::u16string(u"A\0", 2)), utf16le(u"B")})); }, titled("A")},
    {"ThirtyOneCharactersCutToThirty", doubles::kWesternCodePage,
     [] { return title(kLatin1, Bytes(31, 'x')); }, titled(std::string(30, 'x'))},
    {"ThousandsOfCharacters", doubles::kWesternCodePage,
     [] { return title(kUtf16, utf16le(std::u16string(3000, u'y'))); }, titled(std::string(30, 'y'))},
    {"DoubleByteCutBeforeASplitCharacter", kJapanese,
     [] {
         std::u16string text = u"A";
         for (int i = 0; i < 5; ++i)
             text += kNihongo;
         return title(kUtf16, utf16le(text));
     },
     titled("A" "\x93\xFA\x96\x7B\x8C\xEA" "\x93\xFA\x96\x7B\x8C\xEA" "\x93\xFA\x96\x7B\x8C\xEA"
            "\x93\xFA\x96\x7B\x8C\xEA" "\x93\xFA\x96\x7B")},
    {"DoubleByteFillingTheField", kJapanese,
     [] { return title(kUtf16, utf16le(kNihongo + kNihongo + kNihongo + kNihongo + kNihongo + u"\u65E5")); },
     titled("\x93\xFA\x96\x7B\x8C\xEA" "\x93\xFA\x96\x7B\x8C\xEA" "\x93\xFA\x96\x7B\x8C\xEA"
            "\x93\xFA\x96\x7B\x8C\xEA" "\x93\xFA\x96\x7B\x8C\xEA")},
    {"DoubleByteHighSingleBytes", kJapanese, [] { return title(kUtf16, utf16le(std::u16string(31, u'\uFF71'))); },
     titled(std::string(30, '\xB1'))},
    {"DoubleByteLacksTheCharacter", kJapanese, [] { return title(kLatin1, bytes("Caf\xE9")); }, titled("Caf?")},
    {"Utf8CodePageCutsBetweenSequences", CP_UTF8,
     [] { return title(kLatin1, join({bytes("A"), Bytes(15, 0xE9)})); },
     titled("A" + [] {
         std::string eacute;
         for (int i = 0; i < 14; ++i)
             eacute += "\xC3\xA9";
         return eacute;
     }())},
    {"Utf8CodePage", CP_UTF8, [] { return title(kUtf16, utf16le(u"\u20AC")); }, titled("\xE2\x82\xAC")},
};

class TrackTextTest : public TrackInfoTest, public ::testing::WithParamInterface<CodePageRow> {};

TEST_P(TrackTextTest, ReachesTheRecordInTheAnsiCodePage)
{
    const CodePageRow &row = GetParam();
    std::string path = writeFile("track.mp3", row.make());
    if (row.codePage == kJapanese)
        useDoubleByteCodePage();
    else
        doubles::useAnsiCodePage(row.codePage);
    TrackInfo record = patternedRecord();
    ASSERT_EQ(ReadTrackInfo(path.c_str(), &record), 1);
    EXPECT_EQ(recordBytes(record), tags::recordOf(row.fields));
}

INSTANTIATE_TEST_SUITE_P(Texts, TrackTextTest, ::testing::ValuesIn(kTexts), rowName<CodePageRow>);

// A genre text names an ID3v1 genre by number as "(n)", "n" or "(n)Name", in any format;
// any other text is a name of its own.
Bytes genre(const Bytes &text, Encoding encoding = kLatin1)
{
    return join({id3v2(4, frame(4, "TCON", textBody(encoding, text))), audio()});
}

Fields genred(const std::string &field)
{
    return {"", "", "", "", "", field};
}

const FileRow kGenres[] = {
    {"Parenthesised", [] { return genre(bytes("(17)")); }, 1, genred(slot("Rock"))},
    {"Bare", [] { return genre(bytes("17")); }, 1, genred(slot("Rock"))},
    {"NumberThenRefinement", [] { return genre(bytes("(17)Rock & Roll")); }, 1, genred(slot("Rock"))},
    {"TwoNumbersTheFirstCounts", [] { return genre(bytes("(17)(6)")); }, 1, genred(slot("Rock"))},
    {"Zero", [] { return genre(bytes("0")); }, 1, genred(slot("Blues"))},
    {"LastNamedCode", [] { return genre(bytes("(79)")); }, 1, genred(slot("Hard Rock"))},
    {"PastTheNamedCodes", [] { return genre(bytes("(80)")); }, 1, genred(slot("Unknown"))},
    {"ByteSizedCode", [] { return genre(bytes("255")); }, 1, genred(slot("Unknown"))},
    {"HugeNumber", [] { return genre(bytes("(99999999999999999999)")); }, 1, genred(slot("Unknown"))},
    {"Utf16Number", [] { return genre(utf16le(u"(8)"), kUtf16); }, 1, genred(slot("Jazz"))},
    {"NumberAsTheFirstOfSeveralValues", [] { return genre(bytes(std::string("17\0Rock", 7)), kUtf8); }, 1,
     genred(slot("Rock"))},
    {"Name", [] { return genre(bytes("Rock")); }, 1, genred("Rock")},
    {"RemixIsAName", [] { return genre(bytes("(RX)")); }, 1, genred("(RX)")},
    {"NumberThenSpace", [] { return genre(bytes("17 ")); }, 1, genred("17 ")},
    {"UnclosedParenthesis", [] { return genre(bytes("(17")); }, 1, genred("(17")},
    {"EmptyParentheses", [] { return genre(bytes("()")); }, 1, genred("()")},
    {"LongName", [] { return genre(bytes(std::string(40, 'g'))); }, 1, genred(std::string(30, 'g'))},
};

TRACK_FILE_ROWS(Genres, kGenres);

TEST_F(TrackInfoTest, AFailedConversionGivesZeroAndLeavesTheRecordUntouched)
{
    std::string path = writeFile("track.mp3", join({id3v2(4, join({textFrame(4, "TIT2", "Latin"),
                                                                    frame(4, "TPE1", textBody(kUtf8, bytes("Eight")))})),
                                                     audio()}));
    for (const char *operation : {"MultiByteToWideChar", "WideCharToMultiByte"}) {
        doubles::failOperation(operation, 1);
        TrackInfo record = patternedRecord();
        EXPECT_EQ(ReadTrackInfo(path.c_str(), &record), 0) << operation;
        EXPECT_TRUE(untouched(record)) << operation;
        doubles::stopFailing();
    }
}

} // namespace
