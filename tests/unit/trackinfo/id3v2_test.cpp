// ID3v2 at the start of a file: each field's frames in 2.2, 2.3 and 2.4; the four encodings;
// unsynchronisation of the whole tag (2.2, 2.3) and of single frames (2.4); extended headers,
// padding and footers; frame flags; the comment frame chosen; sizes that lie.
#include "file_rows.h"

using namespace tags;

namespace {

Bytes song(const Bytes &tag)
{
    return join({tag, audio()});
}

const Fields kAllSix = {"Title", "Artist", "Album", "1999", "Comment", "Jazz"};

Bytes allSixFrames(int version)
{
    const bool v22 = version == 2;
    return join({frame(version, v22 ? "TT2" : "TIT2", textBody(kLatin1, bytes("Title"))),
                 frame(version, v22 ? "TP1" : "TPE1", textBody(kLatin1, bytes("Artist"))),
                 frame(version, v22 ? "TAL" : "TALB", textBody(kLatin1, bytes("Album"))),
                 frame(version, v22 ? "TYE" : version == 4 ? "TDRC" : "TYER", textBody(kLatin1, bytes("1999"))),
                 frame(version, v22 ? "COM" : "COMM", commentBody(kLatin1, "eng", {0}, bytes("Comment"))),
                 frame(version, v22 ? "TCO" : "TCON", textBody(kLatin1, bytes("Jazz")))});
}

Bytes titleOnly(int version, const Bytes &body, BYTE flags = 0)
{
    return song(id3v2(version, frame(version, version == 2 ? "TT2" : "TIT2", body, flags)));
}

const FileRow kStructure[] = {
    {"Version22AllSix", [] { return song(id3v2(2, allSixFrames(2))); }, 1, kAllSix},
    {"Version23AllSix", [] { return song(id3v2(3, allSixFrames(3))); }, 1, kAllSix},
    {"Version24AllSix", [] { return song(id3v2(4, allSixFrames(4))); }, 1, kAllSix},
    {"YearFromTheFirstFourCharactersOfTDRC",
     [] { return song(id3v2(4, frame(4, "TDRC", textBody(kLatin1, bytes("2004-05-06T10:00"))))); }, 1,
     {"", "", "", "2004", "", ""}},
    {"OnlyTheFieldsTheTagCarriesTheRestEmpty",
     [] { return song(id3v2(3, textFrame(3, "TPE1", "Only Artist"))); }, 1, {"", "Only Artist", "", "", "", ""}},
    {"TheFirstOfTwoTitleFramesCounts",
     [] { return song(id3v2(3, join({textFrame(3, "TIT2", "First"), textFrame(3, "TIT2", "Second")}))); }, 1,
     {"First", "", "", "", "", ""}},
    {"FramesOfOtherNamesArePassedOver",
     [] {
         return song(id3v2(3, join({textFrame(3, "TXXX", "x"), frame(3, "APIC", Bytes(5000, 0xFF)),
                                    textFrame(3, "TIT2", "After")})));
     },
     1, {"After", "", "", "", "", ""}},
    {"PaddingEndsTheFrames",
     [] { return song(id3v2(3, join({textFrame(3, "TIT2", "Kept"), Bytes(20, 0), textFrame(3, "TPE1", "Not")}))); },
     1, {"Kept", "", "", "", "", ""}},
    {"ExtendedHeader23IsSkipped",
     [] {
         Bytes extended = join({be32(6), {0, 0}, be32(0)});
         return song(id3v2(3, join({extended, textFrame(3, "TIT2", "Extended")}), kExtended));
     },
     1, {"Extended", "", "", "", "", ""}},
    {"ExtendedHeader24IsSkipped",
     [] {
         Bytes extended = join({syncsafe(6), {1, 0}});
         return song(id3v2(4, join({extended, textFrame(4, "TIT2", "Extended")}), kExtended));
     },
     1, {"Extended", "", "", "", "", ""}},
    {"FooterOf24",
     [] { return song(id3v2(4, textFrame(4, "TIT2", "Footed"), kFooter, 10)); }, 1,
     {"Footed", "", "", "", "", ""}},
    {"WholeTagUnsynchronised23",
     [] {
         // 0xFF before a zero or a high byte gains a zero in the file; the texts read as written.
         Bytes frames = join({frame(3, "TIT2", textBody(kLatin1, {'A', 0xFF, 0xE9, 'B'})),
                              frame(3, "TPE1", textBody(kLatin1, {'Z', 0xFF})), textFrame(3, "TALB", "After")});
         return song(id3v2(3, unsynchronise(frames), kUnsynchronised));
     },
     1, {"A\xFF\xE9" "B", "Z\xFF", "After", "", "", ""}},
    {"WholeTagUnsynchronised22",
     [] {
         Bytes frames = join({frame(2, "TT2", textBody(kLatin1, {0xFF, 0xFF, 0xF0})), frame(2, "TP1", textBody(kLatin1, bytes("Two")))});
         return song(id3v2(2, unsynchronise(frames), kUnsynchronised));
     },
     1, {"\xFF\xFF\xF0", "Two", "", "", "", ""}},
    {"FrameUnsynchronised24",
     [] {
         const BYTE kFrameUnsynchronised = 0x02;
         Bytes body = unsynchronise(textBody(kLatin1, {'Q', 0xFF, 0xFB, 'R'}));
         return song(id3v2(4, join({frame(4, "TIT2", body, kFrameUnsynchronised), textFrame(4, "TPE1", "Next")})));
     },
     1, {"Q\xFF\xFB" "R", "Next", "", "", "", ""}},
    {"DataLengthIndicatorAndGroup24",
     [] {
         const BYTE kGroupAndLength = 0x41;
         return song(id3v2(4, frame(4, "TIT2", join({{7}, syncsafe(6), textBody(kLatin1, bytes("Group"))}),
                                    kGroupAndLength)));
     },
     1, {"Group", "", "", "", "", ""}},
    {"GroupedFrame23", [] { return titleOnly(3, join({{9}, textBody(kLatin1, bytes("Grouped"))}), 0x20); }, 1,
     {"Grouped", "", "", "", "", ""}},
    {"CompressedAndEncryptedFramesAreSkipped",
     [] {
         return song(id3v2(3, join({frame(3, "TIT2", join({be32(100), bytes("zlib data")}), 0x80),
                                    frame(3, "TIT2", join({{1}, bytes("secret")}), 0x40),
                                    frame(3, "TPE1", textBody(kLatin1, bytes("Plain")))})));
     },
     1, {"", "Plain", "", "", "", ""}},
    {"CompressedAndEncryptedFramesAreSkipped24",
     [] {
         return song(id3v2(4, join({frame(4, "TIT2", bytes("zlib"), 0x08), frame(4, "TIT2", bytes("secret"), 0x04),
                                    textFrame(4, "TIT2", "Clear")})));
     },
     1, {"Clear", "", "", "", "", ""}},
    {"PlainFrameSizeIn24AsSomeWritersGiveIt",
     [] {
         // 200 bytes as a plain number has its top bit set in the last byte: no syncsafe size.
         Bytes body = textBody(kLatin1, Bytes(199, 'p'));
         Bytes big = join({bytes("TXXX"), be32((uint32_t)body.size()), {0, 0}, body});
         return song(id3v2(4, join({big, textFrame(4, "TIT2", "Behind")})));
     },
     1, {"Behind", "", "", "", "", ""}},
    {"UnknownEncodingIsPassedOver",
     [] { return song(id3v2(4, join({frame(4, "TIT2", textBody((Encoding)4, bytes("x"))), textFrame(4, "TIT2", "Known")}))); },
     1, {"Known", "", "", "", "", ""}},
    {"OnlyOtherFramesIsNoTag", [] { return song(id3v2(3, textFrame(3, "TXXX", "nothing we use"))); }, 0, {}},
    {"EmptyTitleIsNoField", [] { return song(id3v2(3, textFrame(3, "TIT2", ""))); }, 0, {}},
    {"Version5IsNotRead", [] { return song(id3v2(5, allSixFrames(4))); }, 0, {}},
    {"CompressedTag22IsNotRead", [] { return song(id3v2(2, allSixFrames(2), 0x40)); }, 0, {}},
    {"SizeNotSyncsafeIsNoTag",
     [] {
         Bytes tag = id3v2(3, allSixFrames(3));
         tag[9] |= 0x80;
         return song(tag);
     },
     0, {}},
    {"LowerCaseMarkerIsNoTag",
     [] {
         Bytes tag = id3v2(3, allSixFrames(3));
         tag[0] = 'i';
         return song(tag);
     },
     0, {}},
};

TRACK_FILE_ROWS(Id3v2Structure, kStructure);

// The comment is the first comment frame whose description is empty, in any language.
const FileRow kComments[] = {
    {"DescriptiveFramesArePassedOver",
     [] {
         return song(id3v2(3, join({frame(3, "COMM", commentBody(kLatin1, "eng", bytes(std::string("iTunNORM", 9)),
                                                                 bytes(" 00000A2B"))),
                                    frame(3, "COMM", commentBody(kLatin1, "eng", {0}, bytes("The one")))})));
     },
     1, {"", "", "", "", "The one", ""}},
    {"AnyLanguage",
     [] { return song(id3v2(3, frame(3, "COMM", commentBody(kLatin1, "XXX", {0}, bytes("Unknown language"))))); }, 1,
     {"", "", "", "", "Unknown language", ""}},
    {"Utf16DescriptionWithByteOrderMark",
     [] {
         return song(id3v2(3, join({frame(3, "COMM", commentBody(kUtf16, "eng", utf16le(std::u16string(u"d\0", 2)), utf16le(u"no"))),
                                    frame(3, "COMM", commentBody(kUtf16, "deu", utf16le(std::u16string(1, 0), true),
                                                                 utf16le(u"Kommentar")))})));
     },
     1, {"", "", "", "", "Kommentar", ""}},
    {"Utf16EmptyDescriptionWithoutMark",
     [] { return song(id3v2(3, frame(3, "COMM", commentBody(kUtf16, "eng", {0, 0}, utf16le(u"Bare"))))); }, 1,
     {"", "", "", "", "Bare", ""}},
    {"Utf16BigEndianAndUtf8",
     [] {
         return song(id3v2(4, join({frame(4, "COMM", commentBody(kUtf16Be, "eng", {0, 0}, utf16be(u"Big"))),
                                    frame(4, "TIT2", textBody(kUtf8, bytes("Eight")))})));
     },
     1, {"Eight", "", "", "", "Big", ""}},
    {"Version22Comment",
     [] { return song(id3v2(2, frame(2, "COM", commentBody(kLatin1, "eng", {0}, bytes("Old"))))); }, 1,
     {"", "", "", "", "Old", ""}},
    {"OnlyDescriptiveFramesIsNoTag",
     [] { return song(id3v2(3, frame(3, "COMM", commentBody(kLatin1, "eng", bytes(std::string("iTunSMPB", 9)), bytes("0"))))); },
     0, {}},
};

TRACK_FILE_ROWS(Id3v2Comments, kComments);

// Sizes that do not fit: the fields of the frames before the damage, or 0.
const FileRow kDamage[] = {
    {"TagSizeBeyondTheFileKeepsTheWholeFrames",
     [] {
         Bytes tag = id3v2(3, join({textFrame(3, "TIT2", "Whole"), textFrame(3, "TPE1", "Cut short")}));
         tag.resize(tag.size() - 3);
         return tag;
     },
     1, {"Whole", "", "", "", "", ""}},
    {"FrameSizeBeyondTheTag",
     [] {
         Bytes lying = join({bytes("TPE1"), be32(1000), {0, 0}, textBody(kLatin1, bytes("Liar"))});
         return song(id3v2(3, join({textFrame(3, "TIT2", "Before"), lying}), 0, 64));
     },
     1, {"Before", "", "", "", "", ""}},
    {"FrameSizeOfFourGigabytes",
     [] {
         Bytes lying = join({bytes("TIT2"), be32(0xFFFFFFFFu), {0, 0}, textBody(kLatin1, bytes("Huge"))});
         return song(id3v2(3, lying, 0, 100));
     },
     0, {}},
    {"UnsynchronisedFrameRunningPastTheTag",
     [] {
         Bytes lying = join({bytes("TPE1"), be32(500), {0, 0}, textBody(kLatin1, bytes("Liar"))});
         return song(id3v2(3, unsynchronise(join({textFrame(3, "TIT2", "Before"), lying})), kUnsynchronised));
     },
     1, {"Before", "", "", "", "", ""}},
    {"ExtendedHeaderLargerThanTheTag",
     [] { return song(id3v2(3, join({be32(0x7FFFFFFF), textFrame(3, "TIT2", "Hidden")}), kExtended)); }, 0, {}},
    {"ExtendedHeader24TooSmall",
     [] { return song(id3v2(4, join({syncsafe(2), textFrame(4, "TIT2", "Hidden")}), kExtended)); }, 0, {}},
    {"HeaderOnly", [] { return bytes(std::string("ID3\x03\0\0\0\0\x10\0", 10)); }, 0, {}},
    {"HalfAHeader", [] { return bytes("ID3\x03"); }, 0, {}},
    {"FrameHeaderCutByTheTagsEnd",
     [] { return song(id3v2(3, join({textFrame(3, "TIT2", "Before"), bytes("TPE1\0")}))); }, 1,
     {"Before", "", "", "", "", ""}},
};

TRACK_FILE_ROWS(Id3v2Damage, kDamage);

} // namespace
