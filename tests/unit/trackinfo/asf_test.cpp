// ASF (Windows Media Audio): told by its Header Object's GUID. The length from File Properties
// less the preroll, the rate, channels, bitrate and codec from the audio stream's WAVEFORMATEX;
// the texts of the Content Description, then the WM attributes of the Extended Content
// Description and the Metadata and Metadata Library objects, then ID3v1. Objects whose 64-bit
// sizes are 0, below their header, past the object they lie in or past the file end the walk
// there: what lies before them is read, nothing beyond.
#include "asf_builders.h"
#include "audio_rows.h"
#include "file_rows.h"
#include "wide_rows.h"

using namespace asf;
using audio::le16;
using tags::join;

namespace {

// Only the sampling rate; the rows state the 2 channels separately.
const uint32_t kStereo44k = 44100;

// A header whose stated size is the caller's, while its content stays the same: the true size is
// 230 bytes, 30 of fields, 104 of File Properties and 96 of Stream Properties. The 30 are GUID and
// size (24), the object count (4) and two more bytes, so 29 cannot be a header at all. All ones
// still passes through as given, because kItsOwnSize is one less than that.
Bytes withHeaderSize(uint64_t declared)
{
    return join({header(plainProperties(), 2, declared), dataObject(2972)});
}

// The properties, then an object of the size given, then the audio stream the walk would need.
Bytes streamAfterAnObjectOfSize(uint64_t size)
{
    // An unknown GUID with 40 bytes of content, so the true size would be 64. With the audio
    // stream only behind it, a walk that stops here finds no figures to report.
    const Bytes odd = join({Bytes(16, 0x77), le64(size), Bytes(40, 0)});
    return join({header(join({fileProperties(83400000, 3000), odd, audioStream(0x161, 2, kStereo44k, 16000)}), 3),
                 dataObject(100)});
}

// Mono at 16000 Hz and 2000 bytes a second, which is 2000 * 8 / 1000 = 16 kbit/s. Only the format
// tag differs between the rows that use it, so they test the naming of the codec alone.
Bytes codecFile(uint16_t tag)
{
    return join({header(join({fileProperties(83400000, 3000), audioStream(tag, 1, 16000, 2000)}), 2), dataObject(100)});
}

// Each row gives the name, the file's maker, the result, container, codec, length in ms, kbit/s,
// Hz and channels. The usual 5340 ms is a play duration of 83400000 units of 100 ns, or 8340 ms,
// less 3000 ms of preroll; 16000 bytes a second make 128 kbit/s. A row that expects FALSE may
// still expect kAsf, since the container can be known when the figures are not.
const AudioRow kAsfRows[] = {
    {"Wma2Stereo", [] { return file({}); }, TRUE, kAsf, kWma, 5340, 128, kStereo44k, 2},
    {"Wma1", [] { return codecFile(0x160); }, TRUE, kAsf, kWma, 5340, 16, 16000, 1},
    {"WmaPro", [] { return codecFile(0x162); }, TRUE, kAsf, kWmaPro, 5340, 16, 16000, 1},
    {"WmaLossless", [] { return codecFile(0x163); }, TRUE, kAsf, kWmaLossless, 5340, 16, 16000, 1},
    {"WmaVoice", [] { return codecFile(0x000A); }, TRUE, kAsf, kWmaVoice, 5340, 16, 16000, 1},
    {"PcmInAsfHasNoCodecNameButItsFigures", [] { return codecFile(0x0001); }, TRUE, kAsf, kNoCodec, 5340, 16, 16000, 1},
    // Without an average rate the bitrate is the packets' bytes over the length: 66750 bytes in 5.34 s.
    {"NoAverageRateCountsThePackets",
     [] {
         // 66750 * 8 bits over 5340 ms is exactly 100 kbit/s.
         return join({header(join({fileProperties(83400000, 3000), audioStream(0x161, 2, kStereo44k, 0)}), 2),
                      dataObject(66750)});
     },
     TRUE, kAsf, kWma, 5340, 100, kStereo44k, 2},
    {"PrerollLongerThanThePlay",
     [] { return join({header(join({fileProperties(10000000, 3000), audioStream(0x161, 2, kStereo44k, 16000)}), 2)}); },
     TRUE, kAsf, kWma, 0, 128, kStereo44k, 2},
    {"VideoStreamBeforeTheAudio",
     [] {
         // The first Stream Properties object is not audio, so the stream's type has to be checked
         // before its data is read as a wave format. Read that way, the filler would give 0x1010
         // channels.
         return join({header(join({fileProperties(83400000, 3000), streamProperties(kVideoMedia, Bytes(40, 0x10)),
                                   audioStream(0x161, 2, kStereo44k, 16000)}),
                             3),
                      dataObject(100)});
     },
     TRUE, kAsf, kWma, 5340, 128, kStereo44k, 2},
    {"AfterAnId3v2Tag", [] { return join({tags::id3v2(3, tags::textFrame(3, "TIT2", "T")), file({})}); }, TRUE, kAsf,
     kWma, 5340, 128, kStereo44k, 2},
    {"NoFilePropertiesLeavesTheLengthUnknown",
     [] { return join({header(audioStream(0x161, 2, kStereo44k, 16000), 1), dataObject(100)}); }, TRUE, kAsf, kWma, 0,
     128, kStereo44k, 2},
    // The header's count of objects is not what the walk follows: its size is.
    {"CountOfNone", [] { return join({header(plainProperties(), 0), dataObject(100)}); }, TRUE, kAsf, kWma, 5340, 128,
     kStereo44k, 2},
    {"CountOfMillions", [] { return join({header(plainProperties(), 0xFFFFFFFFu), dataObject(100)}); }, TRUE, kAsf, kWma,
     5340, 128, kStereo44k, 2},
    // A header longer than the file is read up to the file's end: a download cut short.
    {"HeaderSizePastTheFile", [] { return withHeaderSize(1ull << 40); }, TRUE, kAsf, kWma, 5340, 128, kStereo44k, 2},
    {"HeaderSizeOfAllOnes", [] { return withHeaderSize(~0ull); }, TRUE, kAsf, kWma, 5340, 128, kStereo44k, 2},
    {"CutInsideThePackets",
     [] {
         // The header is whole and states an average rate, so losing half of the 10000 packet
         // bytes changes neither length nor bitrate.
         Bytes cut = file({}, 10000);
         cut.resize(cut.size() - 5000);
         return cut;
     },
     TRUE, kAsf, kWma, 5340, 128, kStereo44k, 2},
    // Damaged: the format is known, its figures are not.
    {"HeaderSizeBelowItsFields", [] { return withHeaderSize(29); }, FALSE, kUnknownContainer, kNoCodec, 0, 0, 0, 0},
    {"ObjectOfSizeZero", [] { return streamAfterAnObjectOfSize(0); }, FALSE, kAsf, kNoCodec, 0, 0, 0, 0},
    {"ObjectSmallerThanItsHeader", [] { return streamAfterAnObjectOfSize(23); }, FALSE, kAsf, kNoCodec, 0, 0, 0, 0},
    {"ObjectPastTheHeader", [] { return streamAfterAnObjectOfSize(4096); }, FALSE, kAsf, kNoCodec, 0, 0, 0, 0},
    {"ObjectOfAllOnes", [] { return streamAfterAnObjectOfSize(~0ull); }, FALSE, kAsf, kNoCodec, 0, 0, 0, 0},
    {"WaveFormatCutShort",
     [] {
         // 14 bytes reach just past the block alignment, so tag, channels and rates would all be
         // there, yet the row expects no figures from so short a format. The builder's own
         // waveFormat makes 18 bytes.
         return join({header(join({fileProperties(83400000, 3000), streamProperties(kAudioMedia, Bytes(14, 2))}), 2),
                      dataObject(100)});
     },
     FALSE, kAsf, kNoCodec, 0, 0, 0, 0},
    {"CutInsideTheStreamProperties",
     [] {
         Bytes cut = file({});
         // 30 bytes of header fields, 104 of File Properties, then 60 of the 96 bytes of Stream
         // Properties. The stream's type is still there, but its wave format would start at byte
         // 78 of the object, past the cut.
         cut.resize(30 + 104 + 60);
         return cut;
     },
     FALSE, kAsf, kNoCodec, 0, 0, 0, 0},
    {"NoChannels", [] { return join({header(join({fileProperties(83400000, 0), audioStream(0x161, 0, 44100, 1)}), 2)}); },
     FALSE, kAsf, kNoCodec, 0, 0, 0, 0},
    // Twelve bytes of the GUID claim the stream; the rest must follow.
    {"GuidTailOfAnotherObject",
     [] {
         Bytes other = file({});
         // Changes only the last of the GUID's 16 bytes, so the first 15 still match and a shorter
         // comparison would accept the file.
         other[15] ^= 0xFF;
         return other;
     },
     FALSE, kUnknownContainer, kNoCodec, 0, 0, 0, 0},
};

AUDIO_ROWS(Asf, kAsfRows);

// Fills every field of the wide record, so both the ANSI and the wide rows can use it. The year is
// to come out as 2004, and "3/12" and "1/2" each split into a number and a total. Album artist,
// track and disc have no place in the ANSI record.
Bytes allTexts()
{
    return file({contentDescription(u"Content title", u"Content author", u"Content description"),
                 extendedContent({unicode(u"WM/AlbumTitle", u"Album"), unicode(u"WM/Year", u"2004-05-06"),
                                  unicode(u"WM/Genre", u"Chanson"), unicode(u"WM/AlbumArtist", u"Various"),
                                  unicode(u"WM/TrackNumber", u"3/12"), unicode(u"WM/PartOfSet", u"1/2")})});
}

// The fields are title, artist, album, year, comment and genre; the Content Description's author
// and description give artist and comment. The ANSI record takes one tag whole: behind a leading
// ID3v2 tag with only a title, the other five fields stay empty although the ASF texts could fill
// them.
const FileRow kAnsi[] = {
    {"ContentDescriptionAndAttributes", allTexts, 1,
     {"Content title", "Content author", "Album", "2004", "Content description", "Chanson"}},
    {"AttributesAlone",
     [] { return file({extendedContent({unicode(u"Title", u"Attribute title"), unicode(u"WM/Year", u"1999")})}); }, 1,
     {"Attribute title", "", "", "1999", "", ""}},
    {"GenreIdNamesTheGenre", [] { return file({extendedContent({dword(u"WM/GenreID", 17)})}); }, 1,
     {"", "", "", "", "", tags::slot("Rock")}},
    {"LeadingId3v2First",
     [] { return join({tags::id3v2(3, tags::textFrame(3, "TIT2", "ID3v2 title")), allTexts()}); }, 1,
     {"ID3v2 title", "", "", "", "", ""}},
    // Only fields the ANSI record lacks: no tag of it.
    {"OnlyTheTrack", [] { return file({extendedContent({dword(u"WM/TrackNumber", 3)})}); }, 0, {}},
    {"NoTag", [] { return file({}); }, 0, {}},
};

TRACK_FILE_ROWS(Asf, kAnsi);

// An attribute in the first object, then an object of the size given, then one more.
Bytes attributesAround(uint64_t size)
{
    // The true size is 64, 24 of GUID and size and 40 of content. The rows pass 0 and 10, too
    // small for an object, 1 << 40, which runs past the header, and 64 itself.
    const Bytes odd = join({Bytes(16, 0x77), le64(size), Bytes(40, 0)});
    // "Before" shows that the walk began and "After" that it got past the odd object. Only the
    // size of 64 is to give both.
    return file({extendedContent({unicode(u"WM/AlbumTitle", u"Before")}), odd,
                 contentDescription(u"After", u"", u"")});
}

// The fields are title, artist, album, album artist, genre, comment, year, track, total tracks,
// disc and total discs. Unlike the ANSI record, this one is filled field by field from several
// sources. A text not found is expected empty and a number 0.
const wide::Row kWide[] = {
    {"ContentDescriptionAndAttributes", allTexts, 1,
     {u"Content title", u"Content author", u"Album", u"Various", u"Chanson", u"Content description", 2004, 3, 12, 1, 2}},
    // The Content Description comes first wherever it lies; an attribute of the same name gives
    // what it leaves empty.
    {"ContentDescriptionBeforeTheAttributes",
     [] {
         // The attributes lie first in the file, so taking texts in file order would give
         // "Attribute title". The empty author must not count as given, or the artist would stay
         // empty.
         return file({extendedContent({unicode(u"Title", u"Attribute title"), unicode(u"Author", u"Attribute author")}),
                      contentDescription(u"Content title", u"", u"")});
     },
     1, {u"Content title", u"Attribute author", u"", u"", u"", u"", 0, 0, 0, 0, 0}},
    // The Extended Content Description, then Metadata, then the Metadata Library, whatever their order.
    {"ObjectsInTheirOrderNotTheFiles",
     [] {
         // The file holds the objects in the reverse of their rank: Library, Metadata, then
         // Extended Content. The album is therefore Metadata's, since the Extended Content has
         // none, and the genre is the Extended Content's although Metadata has one too.
         const Bytes extension = headerExtension(join({metadata(kMetadataLibrary, {unicode(u"WM/AlbumTitle", u"Library")}),
                                                       metadata(kMetadata, {unicode(u"WM/AlbumTitle", u"Metadata"),
                                                                            unicode(u"WM/Genre", u"From metadata")})}));
         return file({extension, extendedContent({unicode(u"WM/Genre", u"Extended")})});
     },
     1, {u"", u"", u"Metadata", u"", u"Extended", u"", 0, 0, 0, 0, 0}},
    {"NamesWithoutCase",
     [] { return file({extendedContent({unicode(u"wm/albumtitle", u"Lower"), unicode(u"TITLE", u"Upper")})}); }, 1,
     {u"Upper", u"", u"Lower", u"", u"", u"", 0, 0, 0, 0, 0}},
    {"NumbersOfEveryWidth",
     [] {
         // The values are 2, 8 and 4 bytes long, so each has to be read by its type. The totals
         // come from attributes of their own here, not from a "7/9" text.
         return file({extendedContent({typed(u"WM/TrackNumber", kWord, le16(7)), typed(u"WM/Year", kQword, audio::le64(1987)),
                                       dword(u"WM/PartOfSet", 2), dword(u"TotalDiscs", 3), dword(u"TotalTracks", 9)})});
     },
     1, {u"", u"", u"", u"", u"", u"", 1987, 7, 9, 2, 3}},
    // WM/Track counts from 0 and stands in only where WM/TrackNumber is not, wherever either lies.
    {"TrackCountedFromZero", [] { return file({extendedContent({dword(u"WM/Track", 4)})}); }, 1,
     {u"", u"", u"", u"", u"", u"", 0, 5, 0, 0, 0}},
    {"TrackTextCountedFromZero", [] { return file({extendedContent({unicode(u"WM/Track", u"11")})}); }, 1,
     {u"", u"", u"", u"", u"", u"", 0, 12, 0, 0, 0}},
    {"TrackNumberAfterTrackWins",
     [] {
         // WM/Track alone would make the track 99. The 7 has to replace it although it lies later
         // in the file and in an object of lower rank, so the choice cannot be made at the first
         // attribute met.
         return file({extendedContent({dword(u"WM/Track", 98)}),
                      headerExtension(metadata(kMetadataLibrary, {dword(u"WM/TrackNumber", 7)}))});
     },
     1, {u"", u"", u"", u"", u"", u"", 0, 7, 0, 0, 0}},
    {"GenreIdStandsIn", [] { return file({extendedContent({unicode(u"WM/GenreID", u"(17)")})}); }, 1,
     {u"", u"", u"", u"", u"Rock", u"", 0, 0, 0, 0, 0}},
    {"GenreAfterGenreIdWins",
     [] { return file({extendedContent({dword(u"WM/GenreID", 17), unicode(u"WM/Genre", u"Chanson")})}); }, 1,
     {u"", u"", u"", u"", u"Chanson", u"", 0, 0, 0, 0, 0}},
    // Values of no text are passed over, and the walk goes on after them.
    {"ValuesOfNoTextPassedOver",
     [] {
         // The first three are albums of types that hold no text, and the filler 0x41 would show
         // up as letters if it were taken for one. The track is a DWORD with only 2 bytes of
         // value, so it stays 0. The last attribute is found only if each value before it is
         // stepped over by its stated size.
         return file({extendedContent({typed(u"WM/AlbumTitle", kByteArray, Bytes(300, 0x41)),
                                       typed(u"WM/AlbumTitle", kBool, le32(1)),
                                       typed(u"WM/AlbumTitle", kGuid, Bytes(16, 0x41)),
                                       typed(u"WM/TrackNumber", kDword, le16(3)),
                                       unicode(u"WM/AlbumTitle", u"The text")})});
     },
     1, {u"", u"", u"The text", u"", u"", u"", 0, 0, 0, 0, 0}},
    {"Id3v1GivesWhatTheTagsLack",
     [] {
         // The merge goes field by field: the title stays the Content Description's, the rest
         // comes from the trailer, where genre 17 is Rock.
         return join({file({contentDescription(u"Content title", u"", u"")}),
                      makeTag("v1 title", "v1 artist", "v1 album", "1980", "v1 comment", 17)});
     },
     1, {u"Content title", u"v1 artist", u"v1 album", u"", u"Rock", u"v1 comment", 1980, 0, 0, 0, 0}},
    {"Id3v1AloneAfterEmptyTexts",
     [] {
         // A Content Description whose texts are all empty must not keep the trailer out. Genre
         // 255 names no genre, so that field stays empty.
         return join({file({contentDescription(u"", u"", u"")}), makeTag("v1 title", "v1 artist", "", "", "", 255)});
     },
     1, {u"v1 title", u"v1 artist", u"", u"", u"", u"", 0, 0, 0, 0, 0}},
    // Damaged sizes and counts: what lies before them is read, nothing past them.
    {"DescriptorCountPastItsDescriptors",
     [] { return file({extendedContent({unicode(u"WM/AlbumTitle", u"Album")}, 40)}); }, 1,
     {u"", u"", u"Album", u"", u"", u"", 0, 0, 0, 0, 0}},
    {"DescriptorCountShortOfThem",
     [] { return file({extendedContent({unicode(u"WM/AlbumTitle", u"Album"), unicode(u"WM/Genre", u"Unread")}, 1)}); },
     1, {u"", u"", u"Album", u"", u"", u"", 0, 0, 0, 0, 0}},
    {"NameSizePastTheObject",
     [] {
         Bytes object = extendedContent({unicode(u"WM/AlbumTitle", u"Album"), unicode(u"WM/Genre", u"Genre")});
         // The offset of the second descriptor's name size: 24 of object header, 2 of descriptor
         // count, 2 of name size, 28 for "WM/AlbumTitle" with its terminator, 4 of type and value
         // size, 12 for "Album" with its own. It has to change with the first attribute's name or
         // text.
         const size_t second = 24 + 2 + 2 + 28 + 4 + 12;
         // The two bytes make 0x7FFF, a name of 32767 bytes in an object far shorter than that.
         object[second] = 0xFF;
         object[second + 1] = 0x7F;
         return file({object});
     },
     1, {u"", u"", u"Album", u"", u"", u"", 0, 0, 0, 0, 0}},
    {"RecordValueSizePastTheObject",
     [] {
         // The override reaches only the last record, so the genre ahead of it stays readable.
         // Added to a position in 32 bits, a size of all ones would wrap round and seem to fit.
         return file({headerExtension(metadata(kMetadata, {unicode(u"WM/Genre", u"Genre"), unicode(u"WM/AlbumTitle", u"Cut")},
                                               0xFFFFFFFFu))});
     },
     1, {u"", u"", u"", u"", u"Genre", u"", 0, 0, 0, 0, 0}},
    {"ContentCountsPastTheObject",
     [] {
         Bytes object = contentDescription(u"Title", u"Author", u"Description");
         // The counts follow the 24-byte object header, 2 bytes each, so this is the author's: 14
         // becomes 255 with only 42 bytes left in the object. The description is lost too, because
         // its place is found by adding up the counts before it.
         object[24 + 2] = 0xFF;
         return file({object});
     },
     1, {u"Title", u"", u"", u"", u"", u"", 0, 0, 0, 0, 0}},
    {"ExtensionDataSizePastTheObject",
     [] { return file({headerExtension(metadata(kMetadata, {unicode(u"WM/Genre", u"Genre")}), 1u << 30)}); }, 1,
     {u"", u"", u"", u"", u"Genre", u"", 0, 0, 0, 0, 0}},
    {"ObjectOfSizeZeroEndsTheWalk", [] { return attributesAround(0); }, 1,
     {u"", u"", u"Before", u"", u"", u"", 0, 0, 0, 0, 0}},
    {"ObjectSmallerThanItsHeaderEndsTheWalk", [] { return attributesAround(10); }, 1,
     {u"", u"", u"Before", u"", u"", u"", 0, 0, 0, 0, 0}},
    {"ObjectPastTheHeaderEndsTheWalk", [] { return attributesAround(1ull << 40); }, 1,
     {u"", u"", u"Before", u"", u"", u"", 0, 0, 0, 0, 0}},
    {"WellFormedObjectIsWalkedPast", [] { return attributesAround(64); }, 1,
     {u"After", u"", u"Before", u"", u"", u"", 0, 0, 0, 0, 0}},
    // The audio alone is known: 1 with every field empty.
    {"NoTag", [] { return file({}); }, 1, {}},
};

WIDE_FILE_ROWS(Asf, kWide);

TEST_F(TrackInfoTest, ReadTrackInfoWGivesAnAsfsPropertiesBesideItsTexts)
{
    // The name ends in .mp3 on purpose of the test: the format has to be told from the content,
    // not the extension.
    std::string path = writeFile("song.mp3", allTexts());
    TrackInfoW record = wide::patternedRecord();
    ASSERT_EQ(wide::readWide(path, &record), 1);
    // The string is built up to the first zero unit, so this also needs the codec to be
    // terminated. The cast lets it be compared with a u"" literal.
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(record.codec)), u"WMA");
    EXPECT_EQ(record.durationMs, 5340u);
    EXPECT_EQ(record.bitrate, 128u);
    EXPECT_EQ(record.sampleRate, kStereo44k);
    EXPECT_EQ(record.channels, 2u);
}

// The second version's fields. A BOOL is 4 bytes in the Extended Content Description and 2 in
// the metadata objects; a gain is read from a text only.
struct GrownRow {
    const char *name;
    Bytes (*make)();
    std::u16string composer;
    // The value expected in the record, 0 also where the file says nothing of it.
    DWORD compilation;
    // The TRACKINFOW_ flags of exactly those gains and peaks the file gives in a readable form.
    DWORD gains;
    // Track gain, track peak, album gain, album peak. Where the flag is not set, the value is
    // expected to be 0.
    float values[4];
};

// GoogleTest finds this by the row's type and prints the name when a test fails; without it, it
// would dump the row's bytes.
void PrintTo(const GrownRow &row, std::ostream *out)
{
    *out << row.name;
}

const DWORD kAllGains = TRACKINFOW_TRACK_GAIN | TRACKINFOW_TRACK_PEAK | TRACKINFOW_ALBUM_GAIN | TRACKINFOW_ALBUM_PEAK;

const GrownRow kGrown[] = {
    {"ExtendedContent",
     [] {
         // Two of the four must not set their flags: "loud" has no number in it, and the album
         // peak is a DWORD. The mixed case of the names shows that they are matched without regard
         // to it.
         return file({extendedContent({unicode(u"WM/Composer", u"Part"), typed(u"WM/IsCompilation", kBool, le32(1)),
                                       unicode(u"replaygain_track_gain", u"-6.48 dB"),
                                       unicode(u"REPLAYGAIN_TRACK_PEAK", u"0.25"),
                                       unicode(u"ReplayGain_Album_Gain", u"loud"), dword(u"replaygain_album_peak", 1)})});
     },
     u"Part", 1, TRACKINFOW_TRACK_GAIN | TRACKINFOW_TRACK_PEAK, {-6.48f, 0.25f, 0, 0}},
    {"MetadataLibrary",
     [] {
         // Here the BOOL has 2 bytes, so reading 4 would run into the next record. The gain
         // carries a plus sign and a unit, and 1.5 is expected of it.
         return file({headerExtension(metadata(kMetadataLibrary, {typed(u"wm/iscompilation", kBool, le16(1)),
                                                                  unicode(u"REPLAYGAIN_ALBUM_GAIN", u"+1.5 dB"),
                                                                  unicode(u"REPLAYGAIN_ALBUM_PEAK", u"0.75")}))});
     },
     u"", 1, TRACKINFOW_ALBUM_GAIN | TRACKINFOW_ALBUM_PEAK, {0, 0, 1.5f, 0.75f}},
    {"EachFromTheFirstObjectThatGivesIt",
     [] {
         // The library lies first in the file but ranks after the Extended Content, so composer
         // and track gain are "First" and -3. The other three exist only in the library and are
         // taken from there, which sets all four flags.
         return file({headerExtension(metadata(kMetadataLibrary, {unicode(u"WM/Composer", u"Later"),
                                                                  unicode(u"REPLAYGAIN_TRACK_GAIN", u"-1 dB"),
                                                                  unicode(u"REPLAYGAIN_TRACK_PEAK", u"0.5"),
                                                                  unicode(u"REPLAYGAIN_ALBUM_GAIN", u"-2 dB"),
                                                                  unicode(u"REPLAYGAIN_ALBUM_PEAK", u"0.6")})),
                      extendedContent({unicode(u"WM/Composer", u"First"), unicode(u"REPLAYGAIN_TRACK_GAIN", u"-3 dB")})});
     },
     u"First", 0, kAllGains, {-3.0f, 0.5f, -2.0f, 0.6f}},
    {"CompilationAsDword", [] { return file({extendedContent({dword(u"WM/IsCompilation", 1)})}); }, u"", 1, 0, {}},
    {"CompilationAsText", [] { return file({extendedContent({unicode(u"WM/IsCompilation", u"1")})}); }, u"", 1, 0, {}},
    {"CompilationFalse", [] { return file({extendedContent({typed(u"WM/IsCompilation", kBool, le32(0))})}); }, u"", 0, 0,
     {}},
};

// TrackInfoTest is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class AsfGrownTest : public TrackInfoTest, public ::testing::WithParamInterface<GrownRow> {};

TEST_P(AsfGrownTest, FillsComposerCompilationAndGains)
{
    const GrownRow &row = GetParam();
    const std::string path = writeFile("song.wma", row.make());
    TrackInfoW record = wide::patternedRecord();
    // Stops the test here if the read fails, since comparing the fields would then say nothing.
    ASSERT_EQ(wide::readWide(path, &record), 1);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(record.composer)), row.composer);
    EXPECT_EQ(record.compilation, row.compilation);
    // Compares the whole mask, so a flag too many fails as well as one missing.
    EXPECT_EQ(record.gains, row.gains);
    // This order has to stay that of GrownRow::values, as the two are compared by index.
    const float got[] = {record.trackGain, record.trackPeak, record.albumGain, record.albumPeak};
    // Compares with a small tolerance, as values such as -6.48 have no exact binary form; the
    // index printed tells which of the four differs.
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(got[i], row.values[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Attributes, AsfGrownTest, ::testing::ValuesIn(kGrown), rowName<GrownRow>);

// A cover of 600 KB in the Metadata Library ahead of the album: passed over, not read.
TEST_F(TrackInfoTest, AnAsfCoverIsPassedOverNotRead)
{
    // 614400 bytes fit only the 32-bit value size of a metadata record; a descriptor of the
    // Extended Content has 16 bits for it.
    const Bytes cover = join({text(u"image/jpeg"), text(u""), Bytes(600 * 1024, 0xD8)});
    // The album lies behind the cover in the same object, so it is found only if the walk steps
    // over the cover's bytes by their stated size.
    const Bytes library = metadata(kMetadataLibrary, {typed(u"WM/Picture", kByteArray, cover),
                                                      unicode(u"WM/AlbumTitle", u"After the cover")});
    // The title lies behind the whole extension, so both the record after the cover and the object
    // after it have to be reached.
    std::string path = writeFile("cover.wma", file({headerExtension(library), contentDescription(u"Last", u"", u"")}));
    TrackInfoW record = wide::patternedRecord();
    ASSERT_EQ(wide::readWide(path, &record), 1);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(record.album)), u"After the cover");
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(record.title)), u"Last");
    // The limit is 32768 bytes, about a twentieth of the cover: room for the headers and the
    // file's end, but not for reading the picture through.
    EXPECT_LT(doubles::bytesDelivered(), 8u * 4096u);
}

} // namespace
