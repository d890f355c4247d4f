// The tracker modules MOD, S3M, XM and IT, told by the marks in their headers: the channels
// each counts its own way; the title for both records, in the ANSI code page as stored; for
// ReadTrackInfoW the sample or instrument names as the comment, one per line, walked past
// patterns and sample data where the format puts them between the names.
#include "trackinfo/tags/id3v1.h"

#include "audio_rows.h"
#include "codepages_double.h"
#include "file_rows.h"
#include "wide_rows.h"

using namespace audio;

namespace {

Bytes padded(const std::string &text, size_t width)
{
    Bytes out = bytes(text);
    out.resize(width, 0);
    return out;
}

Bytes names(std::initializer_list<std::string> list, size_t width, size_t stride, size_t count)
{
    Bytes out;
    for (const std::string &name : list)
        out = join({out, padded(name, width), Bytes(stride - width, 0)});
    out.resize(count * stride, 0);
    return out;
}

// A title, 31 samples, the orders, the mark at 1080, then a pattern.
Bytes modFile(const std::string &title, std::initializer_list<std::string> samples, const std::string &mark = "M.K.")
{
    return join({padded(title, 20), names(samples, 22, 30, 31), {1, 0}, Bytes(128, 0), bytes(mark), Bytes(1024, 0)});
}

// The header, two orders, the instruments' places in paragraphs, then each instrument of 80
// bytes at the next paragraph.
Bytes s3mFile(const std::string &title, const Bytes &channelSettings, std::initializer_list<std::string> instruments,
              uint16_t placeBeyond = 0)
{
    const uint16_t count = (uint16_t)instruments.size();
    Bytes settings = channelSettings;
    settings.resize(32, 255);
    Bytes header = join({padded(title, 28), {0x1A, 16, 0, 0}, le16(2), le16(count), le16(0), le16(0), le16(0x1320), le16(2),
                         bytes("SCRM"), {64, 6, 125, 48, 0, 0}, Bytes(10, 0), settings, {0, 255}});
    size_t at = header.size() + 2 * count;
    at = (at + 15) / 16 * 16;
    Bytes places, bodies(at - header.size() - 2 * count, 0);
    for (const std::string &name : instruments) {
        places = join({places, le16((uint16_t)(at / 16))});
        bodies = join({bodies, {1}, padded("file.smp", 12), Bytes(35, 0), padded(name, 28), bytes("SCRS")});
        at += 80;
    }
    if (placeBeyond)
        places[2 * (count - 1)] = (BYTE)placeBeyond, places[2 * (count - 1) + 1] = (BYTE)(placeBeyond >> 8);
    return join({header, places, bodies});
}

struct XmInstrument {
    std::string name;
    std::vector<uint32_t> sampleLengths;
};

// The header, patterns of the given packed sizes, then each instrument: its header, its
// samples' 40-byte headers, their data.
Bytes xmFile(const std::string &title, uint16_t channels, std::initializer_list<uint16_t> patterns,
             std::initializer_list<XmInstrument> instruments)
{
    Bytes out = join({bytes("Extended Module: "), padded(title, 20), {0x1A}, padded("handmade", 20), le16(0x0104), le32(276),
                      le16(1), le16(0), le16(channels), le16((uint16_t)patterns.size()), le16((uint16_t)instruments.size()),
                      le16(1), le16(6), le16(125), Bytes(256, 0)});
    for (uint16_t packed : patterns)
        out = join({out, le32(9), {0}, le16(64), le16(packed), Bytes(packed, 0x80)});
    for (const XmInstrument &instrument : instruments) {
        const uint16_t samples = (uint16_t)instrument.sampleLengths.size();
        if (!samples) {
            out = join({out, le32(29), padded(instrument.name, 22), {0}, le16(0)});
            continue;
        }
        out = join({out, le32(263), padded(instrument.name, 22), {0}, le16(samples), le32(40), Bytes(230, 0)});
        for (uint32_t length : instrument.sampleLengths)
            out = join({out, le32(length), Bytes(14, 0), padded("sample", 22)});
        for (uint32_t length : instrument.sampleLengths)
            out = join({out, Bytes(length, 0x55)});
    }
    return out;
}

// The header, two orders, the instruments' and samples' places, then the instruments and
// samples themselves.
Bytes itFile(const std::string &title, const Bytes &pans, bool usesInstruments, std::initializer_list<std::string> instruments,
             std::initializer_list<std::string> samples)
{
    const uint16_t instrumentCount = (uint16_t)instruments.size(), sampleCount = (uint16_t)samples.size();
    Bytes channelPans = pans;
    channelPans.resize(64, 0xA0);
    Bytes header = join({bytes("IMPM"), padded(title, 26), {0x04, 0x10}, le16(2), le16(instrumentCount), le16(sampleCount),
                         le16(0), le16(0x0214), le16(0x0214), le16(usesInstruments ? 0x0D : 0x09), le16(0),
                         {128, 48, 6, 125, 128, 0}, le16(0), le32(0), le32(0), channelPans, Bytes(64, 64), {0, 255}});
    uint32_t at = (uint32_t)(header.size() + 4 * (instrumentCount + sampleCount));
    Bytes places, bodies;
    for (const std::string &name : instruments) {
        places = join({places, le32(at)});
        Bytes body = join({bytes("IMPI"), padded("file.iti", 12), Bytes(16, 0), padded(name, 26)});
        body.resize(554, 0);
        bodies = join({bodies, body});
        at += (uint32_t)body.size();
    }
    for (const std::string &name : samples) {
        places = join({places, le32(at)});
        Bytes body = join({bytes("IMPS"), padded("file.its", 12), {64, 0, 64}, {0}, padded(name, 26)});
        body.resize(80, 0);
        bodies = join({bodies, body});
        at += (uint32_t)body.size();
    }
    return join({header, places, bodies});
}

const AudioRow kChannels[] = {
    {"ModMK", [] { return modFile("s", {}); }, TRUE, kTrackerModule, kMod, 0, 0, 0, 4},
    {"ModMKBang", [] { return modFile("s", {}, "M!K!"); }, TRUE, kTrackerModule, kMod, 0, 0, 0, 4},
    {"ModFlt4", [] { return modFile("s", {}, "FLT4"); }, TRUE, kTrackerModule, kMod, 0, 0, 0, 4},
    {"ModFlt8", [] { return modFile("s", {}, "FLT8"); }, TRUE, kTrackerModule, kMod, 0, 0, 0, 8},
    {"Mod6Chn", [] { return modFile("s", {}, "6CHN"); }, TRUE, kTrackerModule, kMod, 0, 0, 0, 6},
    {"Mod16Ch", [] { return modFile("s", {}, "16CH"); }, TRUE, kTrackerModule, kMod, 0, 0, 0, 16},
    // Titles that open with another format's mark: its version or audio format is letters.
    {"ModTitledLikeMonkeysAudio", [] { return modFile("MAC Attack", {}); }, TRUE, kTrackerModule, kMod, 0, 0, 0, 4},
    {"ModTitledLikeTrueAudio", [] { return modFile("TTA1 remix", {}); }, TRUE, kTrackerModule, kMod, 0, 0, 0, 4},
    {"ModTitledLikeWavPack", [] { return modFile("wvpk and friends", {}); }, TRUE, kTrackerModule, kMod, 0, 0, 0, 4},
    // Settings of 16 and above are AdLib channels or none.
    {"S3mSettingsBelow16", [] { return s3mFile("s", {0, 1, 2, 8, 9, 16, 25, 0x80 | 3}, {}); }, TRUE, kTrackerModule, kS3m,
     0, 0, 0, 5},
    {"XmHeadersCount", [] { return xmFile("s", 12, {}, {}); }, TRUE, kTrackerModule, kXm, 0, 0, 0, 12},
    // Pans of 128 and above are channels switched off.
    {"ItPansBelow128", [] { return itFile("s", {0, 32, 64, 100, 127, 128, 0xA0, 0xE4}, false, {}, {}); }, TRUE,
     kTrackerModule, kIt, 0, 0, 0, 5},
    {"XmCutInItsHeader", [] { return bytes("Extended Module: cut short"); }, FALSE, kTrackerModule, kNoCodec, 0, 0, 0, 0},
    {"ItCutInItsHeader", [] { return join({bytes("IMPM"), padded("cut", 60)}); }, FALSE, kTrackerModule, kNoCodec, 0, 0, 0,
     0},
    // No mark at 1080: not a module.
    {"ModWithoutItsMark", [] { return modFile("s", {}, "N.K."); }, FALSE, kUnknownContainer, kNoCodec, 0, 0, 0, 0},
};

AUDIO_ROWS(Modules, kChannels);

const FileRow kAnsi[] = {
    {"ModTitle", [] { return modFile("  Song title  ", {"sample"}); }, 1, {"  Song title", "", "", "", "", ""}},
    // The bytes as stored, whatever the code page makes of them.
    {"S3mTitleBytesAsTheyAre", [] { return s3mFile("Caf\xE9 \x93jazz\x94", {0}, {"x"}); }, 1,
     {"Caf\xE9 \x93jazz\x94", "", "", "", "", ""}},
    {"XmTitle", [] { return xmFile("xm song", 2, {}, {{"piano", {}}}); }, 1, {"xm song", "", "", "", "", ""}},
    {"ItTitleOfAllItsBytes", [] { return itFile("twenty-six letters long!!!", {0}, false, {}, {}); }, 1,
     {"twenty-six letters long!!!", "", "", "", "", ""}},
    {"ModWithoutATitle", [] { return modFile("", {"a sample name only"}); }, 0, {}},
};

TRACK_FILE_ROWS(Modules, kAnsi);

const wide::Row kWide[] = {
    {"ModSampleNames",
     [] { return modFile("mod song", {"Greetings to  ", "", "everyone", "\xE9t\xE9", "", "  "}); }, 1,
     {u"mod song", u"", u"", u"", u"", u"Greetings to\n\neveryone\n\u00E9t\u00E9", 0, 0, 0, 0, 0}},
    {"S3mInstrumentNames", [] { return s3mFile("s3m song", {0, 1}, {"bass drum", "", "snare"}); }, 1,
     {u"s3m song", u"", u"", u"", u"", u"bass drum\n\nsnare", 0, 0, 0, 0, 0}},
    {"S3mInstrumentPlacedBeyondTheFile", [] { return s3mFile("s3m", {0}, {"first", "second"}, 0xFFFF); }, 1,
     {u"s3m", u"", u"", u"", u"", u"first", 0, 0, 0, 0, 0}},
    {"XmInstrumentNamesPastPatternsAndSampleData",
     [] { return xmFile("xm song", 8, {300, 17}, {{"piano", {1000, 333}}, {"", {}}, {"strings", {5}}}); }, 1,
     {u"xm song", u"", u"", u"", u"", u"piano\n\nstrings", 0, 0, 0, 0, 0}},
    {"ItInstrumentNames", [] { return itFile("it song", {0}, true, {"lead", "pad"}, {"s1", "s2"}); }, 1,
     {u"it song", u"", u"", u"", u"", u"lead\npad", 0, 0, 0, 0, 0}},
    {"ItSampleNamesWithoutInstruments", [] { return itFile("it song", {0}, false, {"unused"}, {"kick", "hat  "}); }, 1,
     {u"it song", u"", u"", u"", u"", u"kick\nhat", 0, 0, 0, 0, 0}},
    // Known audio without any text still reads.
    {"ModOfNoTexts", [] { return modFile("", {}); }, 1, {}},
};

WIDE_FILE_ROWS(Modules, kWide);

TEST_F(TrackInfoTest, AnId3v1TrailerGivesTodaysRecordOverAModulesTitle)
{
    const Bytes trailer = makeTag("Trailer title", "Trailer artist", "Trailer album", "1980", "Trailer comment", 17);
    std::string path = writeFile("tagged.mod", join({modFile("module title", {"sample"}), trailer}));
    TrackInfo fromFile = patternedRecord();
    TrackInfo fromTrailer = patternedRecord();
    ASSERT_EQ(ReadTrackInfo(path.c_str(), &fromFile), 1);
    ASSERT_TRUE(fillTrackInfo(trailer.data(), &fromTrailer));
    EXPECT_EQ(recordBytes(fromFile), recordBytes(fromTrailer));
}

TEST_F(TrackInfoTest, ATitleTheCodePageCannotReadReachesTheRecordAsWholeCharacters)
{
    doubles::useAnsiCodePage(CP_UTF8);
    std::string path = writeFile("latin.mod", modFile("Caf\xE9", {}));
    TrackInfo record = patternedRecord();
    ASSERT_EQ(ReadTrackInfo(path.c_str(), &record), 1);
    EXPECT_STREQ(record.title, "Caf\xEF\xBF\xBD");
}

// The bytes past the first 12 that a module's mark needs are read only for a stream that could
// be one: after an ID3v2 tag that ends near the end of the first 4 KiB read, an MP3 costs the
// reads it costs after a short tag.
TEST_F(TrackInfoTest, AnMp3CostsNoReadForTheModulesMarks)
{
    int reads[2];
    const size_t tagSizes[] = {2000, 3500};
    for (int i = 0; i < 2; ++i) {
        Bytes tag = tags::id3v2(3, tags::textFrame(3, "TIT2", "title"));
        tag.resize(tagSizes[i], 0);
        const Bytes size = tags::syncsafe((uint32_t)tagSizes[i] - 10);
        std::copy(size.begin(), size.end(), tag.begin() + 6);
        std::string path = writeFile("tagged.mp3", join({tag, mpegFrames(kMpeg1Layer3Stereo, kMpeg1Layer3Length, 20)}));
        doubles::resetPlatform();
        TrackInfoW record = wide::patternedRecord();
        ASSERT_EQ(wide::readWide(path, &record), 1);
        ASSERT_EQ(record.sampleRate, 44100u);
        reads[i] = doubles::fileReads();
    }
    EXPECT_EQ(reads[1], reads[0]);
}

std::string codecOf(const TrackInfoW &record)
{
    std::string codec;
    for (size_t i = 0; i < sizeof record.codec / sizeof record.codec[0] && record.codec[i]; ++i)
        codec += (char)record.codec[i];
    return codec;
}

TEST_F(TrackInfoTest, AnXmNamedModReadsAsXmThroughBothExports)
{
    std::string path = writeFile("song.mod", xmFile("really xm", 4, {10}, {{"lead", {20}}}));
    TrackInfo ansi = patternedRecord();
    ASSERT_EQ(ReadTrackInfo(path.c_str(), &ansi), 1);
    EXPECT_STREQ(ansi.title, "really xm");
    TrackInfoW record = wide::patternedRecord();
    ASSERT_EQ(wide::readWide(path, &record), 1);
    EXPECT_EQ(codecOf(record), "XM");
    EXPECT_EQ(record.channels, 4u);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(record.title)), u"really xm");
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(record.comment)), u"lead");
    EXPECT_EQ(record.durationMs, 0u);
    EXPECT_EQ(record.sampleRate, 0u);
    EXPECT_EQ(record.bitrate, 0u);
}

} // namespace
