// The wide record's second version: composer, compilation and ReplayGain from each tag that
// holds them, each from the first tag in the format's order that has it; and the size as the
// version, so that a host built with the first version's header gets exactly its bytes.
#include "matroska_builders.h"
#include "wide_rows.h"

#include <math.h>

using namespace tags;

namespace {

// The audio builders' namespace shares this name.
using tags::audio;

const DWORD kTrackGainBit = TRACKINFOW_TRACK_GAIN, kTrackPeakBit = TRACKINFOW_TRACK_PEAK,
            kAlbumGainBit = TRACKINFOW_ALBUM_GAIN, kAlbumPeakBit = TRACKINFOW_ALBUM_PEAK;

// A user text frame (TXXX, or TXX in 2.2): its description, then its value.
Bytes userText(int version, Encoding encoding, const Bytes &description, const Bytes &value)
{
    // The description must bring its own terminator, because that is one zero byte in Latin-1 and
    // two in UTF-16.
    return frame(version, version == 2 ? "TXX" : "TXXX", join({{(BYTE)encoding}, description, value}));
}

Bytes latin1Text(int version, const std::string &description, const std::string &value)
{
    return userText(version, kLatin1, join({bytes(description), {0}}), bytes(value));
}

// An RVA2 frame of one master volume channel with a 16-bit peak.
Bytes rva2(const std::string &identification, short adjustment, uint16_t peak)
{
    // After the identification's closing zero come the channel (1, master volume), the adjustment
    // in 1/512 dB, the peak's width in bits and the peak, both numbers big-endian. An adjustment
    // of -1024 is stored as FC 00 and means -2 dB; a peak of 0x2000 is 0x2000 / 0x8000 = 0.25.
    return frame(4, "RVA2", join({bytes(identification), {0, 1, (BYTE)((uint16_t)adjustment >> 8), (BYTE)adjustment, 16},
                                  {(BYTE)(peak >> 8), (BYTE)peak}}));
}

// The mean and name boxes each start with four bytes of version and flags, zero here, before their
// text. A reader has to match both the space and the name to know whose value it is.
Bytes freeform(const std::string &space, const std::string &name, const std::string &value)
{
    return box("----", join({box("mean", join({Bytes(4, 0), bytes(space)})), box("name", join({Bytes(4, 0), bytes(name)})),
                             dataBox(kMp4Utf8, bytes(value))}));
}

// Musepack's own gains, as its streams store them: SV7's header holds each peak as a 16-bit
// sample before its gain in hundredths of a dB, little-endian; SV8's ReplayGain packet (version 1)
// holds each loudness in 1/256 dB before its peak's level, big-endian. 0 is no value.
Bytes sv7WithGains(uint16_t trackPeak, short trackGain, uint16_t albumPeak, short albumGain)
{
    // Negative gains go through uint16_t so that the shifts below work on their two's complement
    // bits: -512 is 0xFE00, stored as 00 FE.
    const uint16_t words[] = {trackPeak, (uint16_t)trackGain, albumPeak, (uint16_t)albumGain};
    Bytes gains;
    for (uint16_t word : words)
        gains = join({gains, {(BYTE)word, (BYTE)(word >> 8)}});
    return join({bytes("MP+"), {7}, le32(1000), le32(1u << 30 | 31u << 24 | 10u << 20), gains, le32(1u << 31 | 600u << 20),
                 {0, 0, 0, 116}, Bytes(4000, 0x5A)});
}

Bytes sv8WithGains(BYTE version, short trackLoudness, uint16_t trackLevel, short albumLoudness, uint16_t albumLevel)
{
    // Loudness comes before level here, the reverse of the SV7 order above.
    const uint16_t words[] = {(uint16_t)trackLoudness, trackLevel, (uint16_t)albumLoudness, albumLevel};
    Bytes gains = {version};
    // High byte first, so 70 * 256 is stored as 46 00.
    for (uint16_t word : words)
        gains = join({gains, {(BYTE)(word >> 8), (BYTE)word}});
    const Bytes streamHeader = {'S', 'H', 13, 0x12, 0x34, 0x56, 0x78, 8, 0xC4, 0x44, 0, 26, 0x1B};
    // The size 8F 50 holds seven bits a byte: 0x0F * 128 + 0x50 = 2000. It counts the two key
    // letters and its own two bytes, hence 2000 - 4 of filling.
    const Bytes audioPacket = join({{'A', 'P', 0x8F, 0x50}, Bytes(2000 - 4, 0x5A)});
    // The 12 after RG is counted the same way: two letters, the size byte, the version byte and
    // four words of two bytes.
    return join({bytes("MPCK"), streamHeader, {'R', 'G', 12}, gains, audioPacket, {'S', 'E', 2}});
}

// A stored level in 1/256 dB as a peak over full scale.
float levelPeak(double level)
{
    // For 90 * 256 the level is 90 dB, 10^(90 / 20) is about 31623, and over 32768 that is a peak
    // of about 0.965.
    return (float)(pow(10, level / 256 / 20) / 32768);
}

// Stops at 256 units even if no zero is found, so a field left without its terminator shows as a
// wrong text and is not read past its end.
std::u16string composerOf(const TrackInfoW &record)
{
    size_t length = 0;
    while (length < 256 && record.composer[length])
        ++length;
    return std::u16string(reinterpret_cast<const char16_t *>(record.composer), length);
}

struct GrownRow {
    const char *name;
    Bytes (*make)();
    std::u16string composer;
    // 1 for a compilation, 0 for anything else, an absent value included.
    DWORD compilation;
    // The exact set of bits expected; a bit too many fails as well as one too few.
    DWORD gains;
    // Track gain, track peak, album gain, album peak. Where the bit is not set the value has to be
    // 0, not whatever the record held before.
    float values[4];
};

void PrintTo(const GrownRow &row, std::ostream *out)
{
    *out << row.name;
}

const GrownRow kGrown[] = {
    {"Id3v24UserTextsBeforeRva2",
     [] {
         // The text's -6.48 dB wins over the -1024 / 512 = -2 dB of RVA2. "n/a" is no number, so
         // the album peak falls back to RVA2's 0x6000 / 0x8000 = 0.75, and the two values with no
         // text come from RVA2 as well. The lower-case name counts like the upper-case one.
         return join({id3v2(4, join({textFrame(4, "TCOM", "Arvo"), textFrame(4, "TCMP", "1"),
                                     rva2("track", -1024, 0x2000), rva2("album", 512, 0x6000),
                                     latin1Text(4, "replaygain_track_gain", "-6.48 dB"),
                                     latin1Text(4, "REPLAYGAIN_ALBUM_PEAK", "n/a")})),
                      audio()});
     },
     u"Arvo", 1, kTrackGainBit | kTrackPeakBit | kAlbumGainBit | kAlbumPeakBit, {-6.48f, 0.25f, 1.0f, 0.75f}},
    {"Id3v23Utf16Description",
     [] {
         // In UTF-16 each of these letters has a zero byte of its own, so a reader that ended the
         // description at the first zero byte would stop inside its first letter.
         return join({id3v2(3, userText(3, kUtf16, join({utf16le(u"REPLAYGAIN_TRACK_PEAK", true), {0, 0}}),
                                         utf16le(u"0.5", true))),
                      audio()});
     },
     u"", 0, kTrackPeakBit, {0, 0.5f, 0, 0}},
    {"Id3v22Names",
     [] {
         // ID3v2.2 uses three-letter frame names, so each of these fields needs a second name in
         // the reader. The plus sign is part of the number and must be accepted.
         return join({id3v2(2, join({frame(2, "TCM", textBody(kLatin1, bytes("Satie"))),
                                     frame(2, "TCP", textBody(kLatin1, bytes("1"))),
                                     latin1Text(2, "REPLAYGAIN_ALBUM_GAIN", "+1.5 dB")})),
                      audio()});
     },
     u"Satie", 1, kAlbumGainBit, {0, 0, 1.5f, 0}},
    {"CompilationOtherThanOne",
     [] { return join({id3v2(3, textFrame(3, "TCMP", "2")), audio()}); }, u"", 0, 0, {0, 0, 0, 0}},
    {"FlacComment",
     [] {
         // A peak of 1.2 is over full scale and is kept as it is, not cut to 1. R128_TRACK_GAIN
         // does not count here, as the ReplayGain value is present.
         return flac({flacBlock(kVorbisComment,
                                vorbisComment({"composer=Bach", "COMPILATION=1", "REPLAYGAIN_TRACK_GAIN=-8.25 dB",
                                               "REPLAYGAIN_TRACK_PEAK=1.000000", "REPLAYGAIN_ALBUM_GAIN=-7.50 dB",
                                               "REPLAYGAIN_ALBUM_PEAK=1.2", "R128_TRACK_GAIN=0"}),
                                true)});
     },
     u"Bach", 1, kTrackGainBit | kTrackPeakBit | kAlbumGainBit | kAlbumPeakBit, {-8.25f, 1.0f, -7.5f, 1.2f}},
    {"OpusR128WhereReplayGainLacks",
     [] {
         // R128 gains are in 1/256 dB and get 5 dB added to match ReplayGain's level: -2816 / 256
         // + 5 = -6. "none" is no number, so the track falls back to R128, while the album keeps
         // its own -3 dB and not 256 / 256 + 5 = 6.
         return oggStream(4, {opusHead(), opusTags(vorbisComment({"R128_TRACK_GAIN=-2816", "R128_ALBUM_GAIN=256",
                                                                  "REPLAYGAIN_ALBUM_GAIN=-3.00 dB",
                                                                  "REPLAYGAIN_TRACK_GAIN=none"}))});
     },
     u"", 0, kTrackGainBit | kAlbumGainBit, {-6.0f, 0, -3.0f, 0}},
    {"Ape",
     [] {
         // "loud" is no number and the file has no other source, so the album gain's bit stays
         // clear and its value 0.
         return join({audio(), apeTag(join({apeItem("Composer", "Glass"), apeItem("compilation", "1"),
                                            apeItem("REPLAYGAIN_TRACK_GAIN", "-7.1 dB"),
                                            apeItem("REPLAYGAIN_ALBUM_GAIN", "loud")}),
                                      4)});
     },
     u"Glass", 1, kTrackGainBit, {-7.1f, 0, 0, 0}},
    {"Mp4",
     [] {
         // A freeform item counts only in the com.apple.iTunes space; the album gain under
         // org.example is passed over and its bit stays clear. The compilation flag is a one-byte
         // integer here, not a text.
         return mp4(join({textItem("\xA9wrt", "Reich"), box("cpil", dataBox(21, {1})),
                          freeform("com.apple.iTunes", "replaygain_track_gain", "-4.20 dB"),
                          freeform("org.example", "replaygain_album_gain", "-1.0 dB"),
                          freeform("com.apple.iTunes", "REPLAYGAIN_ALBUM_PEAK", "0.5")}));
     },
     u"Reich", 1, kTrackGainBit | kAlbumPeakBit, {-4.2f, 0, 0, 0.5f}},
    {"EachFieldFromTheFirstTagThatHasIt",
     [] {
         // ID3v2 comes before APE, so First and 0.8 stand against Second and 0.3. The compilation
         // flag and the track gain are only in the APE tag and are taken from there, so a tag does
         // not win or lose as a whole.
         return join({id3v2(4, join({textFrame(4, "TCOM", "First"), latin1Text(4, "REPLAYGAIN_ALBUM_PEAK", "0.8")})),
                      audio(),
                      apeTag(join({apeItem("Composer", "Second"), apeItem("Compilation", "1"),
                                   apeItem("REPLAYGAIN_TRACK_GAIN", "-7.1 dB"), apeItem("REPLAYGAIN_ALBUM_PEAK", "0.3")}),
                             4)});
     },
     u"First", 1, kTrackGainBit | kAlbumPeakBit, {-7.1f, 0, 0, 0.8f}},
    // Musepack's own values count where its tags give none, each value on its own.
    {"Sv7HeaderGainsWithoutTags", [] { return sv7WithGains(16384, -512, 0, 300); }, u"", 0,
     kTrackGainBit | kTrackPeakBit | kAlbumGainBit, {-5.12f, 0.5f, 3.0f, 0}},
    {"Sv8ReplayGainPacket", [] { return sv8WithGains(1, 70 * 256, 90 * 256, 0, 80 * 256); }, u"", 0,
     kTrackGainBit | kTrackPeakBit | kAlbumPeakBit, {64.82f - 70, levelPeak(90 * 256), 0, levelPeak(80 * 256)}},
    {"Sv8ReplayGainPacketOfAnotherVersion", [] { return sv8WithGains(2, 70 * 256, 90 * 256, 60 * 256, 80 * 256); }, u"", 0,
     0, {0, 0, 0, 0}},
    {"TagsOverTheStreamsGainsValueByValue",
     [] {
         // The tag replaces the track gain and the album peak, 8192 / 32768 = 0.25 in the header.
         // The header still gives the track peak, 16384 / 32768 = 0.5, and the album gain, 300 /
         // 100 = 3 dB.
         return join({sv7WithGains(16384, -512, 8192, 300),
                      apeTag(join({apeItem("REPLAYGAIN_TRACK_GAIN", "-7.1 dB"), apeItem("REPLAYGAIN_ALBUM_PEAK", "0.3")}), 2)});
     },
     u"", 0, kTrackGainBit | kTrackPeakBit | kAlbumGainBit | kAlbumPeakBit, {-7.1f, 0.5f, 3.0f, 0.3f}},
    {"Sv8TagsOverTheStreamsGains",
     [] {
         // A loudness of 70 dB is turned into a gain by 64.82 - 70 = -5.18 dB, and no tag replaces
         // it; the stream's peak gives way to the tag's 0.9. The album's two zeros are no value,
         // so their bits stay clear.
         return join({id3v2(4, latin1Text(4, "REPLAYGAIN_TRACK_PEAK", "0.9")),
                      sv8WithGains(1, 70 * 256, 90 * 256, 0, 0)});
     },
     u"", 0, kTrackGainBit | kTrackPeakBit, {64.82f - 70, 0.9f, 0, 0}},
    {"MatroskaFileLevel",
     [] {
         return mkv::tagsAtTheEnd(mkv::tagsOf({mkv::tag(mkv::untargeted(), {{"composer", "Bach"}, {"COMPILATION", "1"},
                                                                             {"REPLAYGAIN_TRACK_GAIN", "-8.25 dB"},
                                                                             {"REPLAYGAIN_TRACK_PEAK", "1.000000"},
                                                                             {"REPLAYGAIN_ALBUM_GAIN", "-7.50 dB"},
                                                                             {"REPLAYGAIN_ALBUM_PEAK", "1.2"}})}));
     },
     u"Bach", 1, kTrackGainBit | kTrackPeakBit | kAlbumGainBit | kAlbumPeakBit, {-8.25f, 1.0f, -7.5f, 1.2f}},
    // The track's tag over the file's; the album's gives only the album's gain and peak, and
    // only where neither gives them.
    {"MatroskaEachLevel",
     [] {
         using mkv::tag;
         // The track's tag gives the composer and the track peak, the file's the track gain and
         // the album peak. The album's own tag is left with the album gain alone: its -1 dB is a
         // track gain at album level and would be ignored even without the file's -5 dB. The
         // album's tag is written first, so the order in the file cannot be what decides.
         return mkv::tagsAtTheEnd(mkv::tagsOf(
             {tag(mkv::targetType(50), {{"COMPOSER", "Album's"}, {"REPLAYGAIN_TRACK_GAIN", "-1 dB"},
                                        {"REPLAYGAIN_ALBUM_GAIN", "-3 dB"}, {"REPLAYGAIN_ALBUM_PEAK", "0.9"}}),
              tag(mkv::untargeted(), {{"COMPOSER", "File's"}, {"REPLAYGAIN_TRACK_GAIN", "-5 dB"},
                                      {"REPLAYGAIN_ALBUM_PEAK", "0.7"}}),
              tag(mkv::targetTrack(mkv::kAudioUid), {{"COMPOSER", "Track's"}, {"REPLAYGAIN_TRACK_PEAK", "0.5"}})}));
     },
     u"Track's", 0, kTrackGainBit | kTrackPeakBit | kAlbumGainBit | kAlbumPeakBit, {-5.0f, 0.5f, -3.0f, 0.7f}},
};

class GrownFieldsTest : public TrackInfoTest, public ::testing::WithParamInterface<GrownRow> {};

TEST_P(GrownFieldsTest, FillsComposerCompilationAndGains)
{
    const GrownRow &row = GetParam();
    std::string path = writeFile("grown", row.make());
    TrackInfoW record = wide::patternedRecord();
    // Expected even of the row whose ReplayGain packet has another version, which has neither a
    // tag nor a gain that counts.
    ASSERT_EQ(wide::readWide(path, &record), 1);
    EXPECT_EQ(wide::utf8(composerOf(record)), wide::utf8(row.composer));
    // Starts at the unit after the expected text, so for a row without a composer all 512 bytes
    // have to be zero.
    EXPECT_EQ(Bytes((const BYTE *)(record.composer + row.composer.size()), (const BYTE *)(record.composer + 256)),
              Bytes((256 - row.composer.size()) * 2, 0))
        << "zeros to the field's end";
    EXPECT_EQ(record.compilation, row.compilation);
    EXPECT_EQ(record.gains, row.gains);
    // In the order of GrownRow's values, which are compared by index.
    const float got[] = {record.trackGain, record.trackPeak, record.albumGain, record.albumPeak};
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(got[i], row.values[i]) << "value " << i;
}

INSTANTIATE_TEST_SUITE_P(Tags, GrownFieldsTest, ::testing::ValuesIn(kGrown), rowName<GrownRow>);

// Sizes ------------------------------------------------------------------------------------------

Bytes everyField()
{
    // One text the first version has and three values only the second has, so the same file shows
    // both what a smaller record receives and what it must not.
    return join({id3v2(4, join({textFrame(4, "TIT2", "Title"), textFrame(4, "TCOM", "Composer"),
                                textFrame(4, "TCMP", "1"), latin1Text(4, "REPLAYGAIN_TRACK_GAIN", "-1 dB")})),
                 audio()});
}

// The record in memory of `room` bytes, a guard after it, all patterned before the call.
Bytes readInto(const std::string &path, DWORD size, size_t room, int *result)
{
    // Bytes past the record that no call may touch; they are returned with it so that the caller
    // can check them.
    const size_t kGuard = 64;
    Bytes memory(room + kGuard, kUntouched);
    TrackInfoW *record = reinterpret_cast<TrackInfoW *>(memory.data());
    // The size told to the reader is independent of the room really set aside, which lets a test
    // claim more than the first version's bytes and watch where writes stop.
    record->size = size;
    *result = wide::readWide(path, record);
    return memory;
}

TEST_F(TrackInfoTest, TheFirstVersionsSizesGetExactlyItsBytes)
{
    std::string path = writeFile("every.mp3", everyField());
    int result;
    // The full-size read is the reference for the smaller ones below.
    const Bytes whole = readInto(path, sizeof(TrackInfoW), sizeof(TrackInfoW), &result);
    ASSERT_EQ(result, 1);
    const TrackInfoW *grown = reinterpret_cast<const TrackInfoW *>(whole.data());
    // Makes sure that the second version's fields are filled when there is room for them;
    // otherwise finding them absent below would prove nothing.
    ASSERT_EQ(wide::utf8(composerOf(*grown)), "Composer");
    ASSERT_EQ(grown->gains, kTrackGainBit);
    EXPECT_EQ(Bytes(whole.begin() + sizeof(TrackInfoW), whole.end()), Bytes(whole.size() - sizeof(TrackInfoW), kUntouched))
        << "nothing past the record";

    // The exact first size, one byte more, one about halfway and one byte short of the full
    // record. A size between two versions counts as the older one, so no field is ever written in
    // part.
    const DWORD firstSizes[] = {TRACKINFOW_FIRST_SIZE, TRACKINFOW_FIRST_SIZE + 1,
                                (TRACKINFOW_FIRST_SIZE + sizeof(TrackInfoW)) / 2, sizeof(TrackInfoW) - 1};
    for (DWORD size : firstSizes) {
        SCOPED_TRACE("size " + std::to_string(size));
        // Sets aside only the first version's bytes whatever the size says, so a composer or gain
        // written by mistake lands in the guard.
        const Bytes first = readInto(path, size, TRACKINFOW_FIRST_SIZE, &result);
        ASSERT_EQ(result, 1);
        // Starts after the size, the one field that rightly differs between the two records.
        EXPECT_EQ(Bytes(first.begin() + sizeof(DWORD), first.begin() + TRACKINFOW_FIRST_SIZE),
                  Bytes(whole.begin() + sizeof(DWORD), whole.begin() + TRACKINFOW_FIRST_SIZE))
            << "the first version's fields as in the whole record";
        EXPECT_EQ(Bytes(first.begin() + TRACKINFOW_FIRST_SIZE, first.end()),
                  Bytes(first.size() - TRACKINFOW_FIRST_SIZE, kUntouched))
            << "nothing past them";
        EXPECT_EQ(reinterpret_cast<const TrackInfoW *>(first.data())->size, size) << "never written";
    }
}

TEST_F(TrackInfoTest, AFileWithTheNewFieldsAloneIsNoTagForTheFirstVersion)
{
    std::string path = writeFile("composer-only.mp3", join({id3v2(3, textFrame(3, "TCOM", "Composer")), audio()}));
    int result;
    // Only the result matters here: the composer alone is enough for a record that has a field for
    // it.
    readInto(path, sizeof(TrackInfoW), sizeof(TrackInfoW), &result);
    EXPECT_EQ(result, 1);
    const Bytes first = readInto(path, TRACKINFOW_FIRST_SIZE, TRACKINFOW_FIRST_SIZE, &result);
    // Nothing found has a place in the smaller record, so a host of the first version is told
    // there is no tag and not given a record of empty fields.
    EXPECT_EQ(result, 0) << "as before the record grew";
    Bytes untouched(first.size(), kUntouched);
    // readInto wrote the size itself before the call, so it is copied over the pattern; every
    // other byte, guard included, must still be as it was.
    memcpy(untouched.data(), &first[0], sizeof(DWORD));
    EXPECT_EQ(first, untouched);
}

} // namespace
