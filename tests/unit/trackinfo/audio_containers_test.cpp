// FLAC, Ogg Vorbis, Ogg Opus, MP4 and WAV: each container's properties, told by content;
// lying sizes and damage; lengths beyond a DWORD; files over 4 GiB; the last Ogg page looked
// for in a bounded tail; a file cut anywhere read only inside itself.
#include "audio_rows.h"

using namespace audio;

namespace {

const size_t kAudioBytes = 50000; // 40 kbit/s over 10 s

Bytes flacFile(const Bytes &info, const Bytes &lastBlock = tags::flacBlock(tags::kPadding, Bytes(100, 0), true))
{
    return join({bytes("fLaC"), tags::flacBlock(tags::kStreamInfo, info), lastBlock, Bytes(kAudioBytes, 0x11)});
}

// Identification, comment, two audio pages ending at 441000 samples, then what follows.
Bytes vorbisFile(const Bytes &identification, const Bytes &after = Bytes())
{
    return join({oggPage(1, tags::kFirst, 0, identification), oggPage(1, 0, 0, Bytes(100, 3)),
                 oggPage(1, 0, 220500, Bytes(4000, 5)), oggPage(1, 0x04, 441000, Bytes(4000, 5)), after});
}

// Two audio pages of 20106 bytes each: 32.17 kbit/s over 10 s after 312 samples of pre-skip.
Bytes opusFile(uint64_t lastGranule = 480312)
{
    return join({oggPage(7, tags::kFirst, 0, opusHeader(2, 312)), oggPage(7, 0, 0, join({bytes("OpusTags"), Bytes(60, 0)})),
                 oggPage(7, 0, 240312, Bytes(20000, 9)), oggPage(7, 0x04, lastGranule, Bytes(20000, 9))});
}

Bytes otherStreamPages(size_t bytes)
{
    Bytes pages;
    while (pages.size() < bytes)
        pages = join({pages, oggPage(2, 0, 999999, Bytes(4000, 6))});
    return pages;
}

Bytes aacFile(const Bytes &mdhdBox, uint32_t averageBitrate, BYTE objectType = 0x40)
{
    return mp4File(soundTrack(mdhdBox, audioEntry("mp4a", 2, 44100, esds(objectType, averageBitrate))),
                   Bytes(kAudioBytes, 0));
}

const Bytes kPcmGuid = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

const AudioRow kContainers[] = {
    // FLAC: 441000 samples at 44100 Hz, 50000 bytes of frames.
    {"Flac", [] { return flacFile(streamInfo(44100, 2, 441000)); }, TRUE, kFlacStream, kFlac, 10000, 40, 44100, 2},
    {"FlacAfterAnId3v2Tag",
     [] { return join({tags::id3v2(3, tags::textFrame(3, "TIT2", "T")), flacFile(streamInfo(44100, 2, 441000))}); }, TRUE,
     kFlacStream, kFlac, 10000, 40, 44100, 2},
    {"FlacSixChannels96k", [] { return flacFile(streamInfo(96000, 6, 960000)); }, TRUE, kFlacStream, kFlac, 10000, 40,
     96000, 6},
    {"FlacLongerThanADwordOfMilliseconds", [] { return flacFile(streamInfo(1, 1, 0xFFFFFFFFFull)); }, TRUE, kFlacStream,
     kFlac, 0xFFFFFFFFu, 0, 1, 1},
    {"FlacBlockSizeBeyondTheFileLosesTheBitrateOnly",
     [] {
         Bytes file = flacFile(streamInfo(44100, 2, 441000));
         file[4 + 4 + 34 + 1] = 0x7F;
         return file;
     },
     TRUE, kFlacStream, kFlac, 10000, 0, 44100, 2},
    {"FlacFirstBlockNotStreamInfo",
     [] { return join({bytes("fLaC"), tags::flacBlock(tags::kPadding, Bytes(34, 0), true), Bytes(100, 0)}); }, FALSE,
     kFlacStream, kNoCodec, 0, 0, 0, 0},
    {"FlacRateZero", [] { return flacFile(streamInfo(0, 2, 441000)); }, FALSE, kFlacStream, kNoCodec, 0, 0, 0, 0},
    {"FlacStreamInfoCut", [] { return join({bytes("fLaC"), tags::flacBlock(tags::kStreamInfo, Bytes(20, 0))}); }, FALSE,
     kFlacStream, kNoCodec, 0, 0, 0, 0},
    // Ogg Vorbis.
    {"Vorbis", [] { return vorbisFile(vorbisHeader(44100, 2, 128000)); }, TRUE, kOggVorbis, kVorbis, 10000, 128, 44100, 2},
    {"VorbisLastPageWithoutGranuleIsPassedOver",
     [] { return vorbisFile(vorbisHeader(44100, 2, 128000), oggPage(1, 0, kNoGranule, Bytes(300, 5))); }, TRUE, kOggVorbis,
     kVorbis, 10000, 128, 44100, 2},
    {"VorbisPagesOfAnotherStreamAfterIt",
     [] { return vorbisFile(vorbisHeader(44100, 2, 128000), otherStreamPages(20000)); }, TRUE, kOggVorbis, kVorbis, 10000,
     128, 44100, 2},
    {"VorbisLastPageBeyondTheTail",
     [] { return vorbisFile(vorbisHeader(44100, 2, 128000), otherStreamPages(70 * 1024)); }, TRUE, kOggVorbis, kVorbis, 0,
     128, 44100, 2},
    {"VorbisNoChannels", [] { return vorbisFile(vorbisHeader(44100, 0, 128000)); }, FALSE, kOggVorbis, kNoCodec, 0, 0, 0,
     0},
    {"VorbisRateZero", [] { return vorbisFile(vorbisHeader(0, 2, 128000)); }, FALSE, kOggVorbis, kNoCodec, 0, 0, 0, 0},
    {"VorbisIdentificationCut", [] { return oggPage(1, tags::kFirst, 0, Bytes(bytes("\x01vorbis"))); }, FALSE,
     kUnknownContainer, kNoCodec, 0, 0, 0, 0},
    {"FirstPageNotMarkedFirst", [] { return oggPage(1, 0, 0, vorbisHeader(44100, 2, 128000)); }, FALSE, kUnknownContainer,
     kNoCodec, 0, 0, 0, 0},
    {"OggOfAnotherCodec", [] { return oggPage(1, tags::kFirst, 0, join({bytes("\x7F" "FLAC"), Bytes(40, 1)})); }, FALSE,
     kUnknownContainer, kNoCodec, 0, 0, 0, 0},
    // Ogg Opus.
    {"Opus", [] { return opusFile(); }, TRUE, kOggOpus, kOpus, 10000, 32, 48000, 2},
    {"OpusLastGranuleWithinThePreSkip", [] { return opusFile(300); }, TRUE, kOggOpus, kOpus, 0, 0, 48000, 2},
    // MP4.
    {"Aac", [] { return aacFile(mdhd(44100, 441000), 128000); }, TRUE, kMp4, kAac, 10000, 128, 44100, 2},
    {"AacMdhdVersion1", [] { return aacFile(mdhd64(1000, 10000), 128000); }, TRUE, kMp4, kAac, 10000, 128, 44100, 2},
    // A duration of all ones is the format's "unknown".
    {"MdhdDurationAllOnesIsUnknown", [] { return aacFile(mdhd(44100, 0xFFFFFFFFu), 128000); }, TRUE, kMp4, kAac, 0, 128,
     44100, 2},
    {"MdhdVersion1DurationAllOnesIsUnknown", [] { return aacFile(mdhd64(1000, ~0ull), 128000); }, TRUE, kMp4, kAac, 0, 128,
     44100, 2},
    {"AacWithoutAverageBitrateTakesTheMdatBytes", [] { return aacFile(mdhd(44100, 441000), 0); }, TRUE, kMp4, kAac, 10000,
     40, 44100, 2},
    {"Mp3InMp4", [] { return aacFile(mdhd(44100, 441000), 128000, 0x6B); }, TRUE, kMp4, kMp3, 10000, 128, 44100, 2},
    {"AlacCookieGivesRateAndChannels",
     [] {
         return mp4File(soundTrack(mdhd(96000, 960000), audioEntry("alac", 2, 44100, alacCookie(6, 96000))),
                        Bytes(kAudioBytes, 0));
     },
     TRUE, kMp4, kAlac, 10000, 40, 96000, 6},
    {"QuickTimeSoundVersion1",
     [] {
         return mp4File(soundTrack(mdhd(44100, 441000), soundEntryV1("mp4a", 1, 44100, esds(0x40, 96000))),
                        Bytes(kAudioBytes, 0));
     },
     TRUE, kMp4, kAac, 10000, 96, 44100, 1},
    // A rate beyond the 16 bits of version 0, and more than two channels.
    {"QuickTimeSoundVersion2",
     [] {
         return mp4File(soundTrack(mdhd(96000, 960000), soundEntryV2("mp4a", 6, 96000.0, esds(0x40, 256000))),
                        Bytes(kAudioBytes, 0));
     },
     TRUE, kMp4, kAac, 10000, 256, 96000, 6},
    {"QuickTimeSoundVersion2Alac",
     [] {
         return mp4File(soundTrack(mdhd(44100, 441000), soundEntryV2("alac", 2, 44100.0, alacCookie(2, 44100))),
                        Bytes(kAudioBytes, 0));
     },
     TRUE, kMp4, kAlac, 10000, 40, 44100, 2},
    {"SoundTrackAfterAVideoTrack",
     [] {
         const Bytes video = soundTrack(mdhd(600, 1200), audioEntry("avc1", 0, 0, Bytes()), "vide");
         const Bytes sound = soundTrack(mdhd(44100, 441000), audioEntry("mp4a", 1, 22050, esds(0x40, 64000)));
         return mp4File(join({video, sound}), Bytes(100, 0));
     },
     TRUE, kMp4, kAac, 10000, 64, 22050, 1},
    {"AnotherCodecKeepsItsEntrysFigures",
     [] { return mp4File(soundTrack(mdhd(48000, 480000), audioEntry("Opus", 2, 48000, Bytes())), Bytes(kAudioBytes, 0)); },
     TRUE, kMp4, kNoCodec, 10000, 40, 48000, 2},
    {"NoSoundTrack",
     [] { return mp4File(soundTrack(mdhd(600, 1200), audioEntry("avc1", 0, 0, Bytes()), "vide"), Bytes(100, 0)); }, FALSE,
     kMp4, kNoCodec, 0, 0, 0, 0},
    {"TrakSizeBeyondItsMoov",
     [] {
         Bytes file = aacFile(mdhd(44100, 441000), 128000);
         file[tags::ftyp().size() + 8 + 108 + 2] = 0x7F;
         return file;
     },
     FALSE, kMp4, kNoCodec, 0, 0, 0, 0},
    // WAV.
    {"Pcm16",
     [] { return wave(join({chunk("fmt ", pcmFormat(1, 2, 44100, 16)), chunk("data", Bytes(176400, 0))})); }, TRUE, kWave,
     kPcm, 1000, 1411, 44100, 2},
    {"Extensible24",
     [] {
         Bytes format = join({pcmFormat(0xFFFE, 2, 48000, 24), le16(22), le16(24), le32(3), kPcmGuid});
         return wave(join({chunk("fmt ", format), chunk("data", Bytes(288000, 0))}));
     },
     TRUE, kWave, kPcm, 1000, 2304, 48000, 2},
    {"DataSizeBeyondTheFileIsCut",
     [] { return wave(join({chunk("fmt ", pcmFormat(1, 2, 44100, 16)), chunk("data", Bytes(176400, 0), 0xFFFFFFFFu)})); },
     TRUE, kWave, kPcm, 1000, 1411, 44100, 2},
    {"OddChunkAndDataBeforeFmt",
     [] {
         return wave(join({chunk("LIST", Bytes(3, 'x')), chunk("data", Bytes(176400, 0)), chunk("fmt ", pcmFormat(1, 2, 44100, 16))}));
     },
     TRUE, kWave, kPcm, 1000, 1411, 44100, 2},
    {"FloatHasNoCodecNameButItsFigures",
     [] { return wave(join({chunk("fmt ", pcmFormat(3, 2, 44100, 32)), chunk("data", Bytes(352800, 0))})); }, TRUE, kWave,
     kNoCodec, 1000, 2822, 44100, 2},
    {"CompressedFormatByItsByteRate",
     [] {
         Bytes adpcm = join({le16(0x11), le16(1), le32(22050), le32(11100), le16(512), le16(4)});
         return wave(join({chunk("fmt ", adpcm), chunk("data", Bytes(111000, 0))}));
     },
     TRUE, kWave, kNoCodec, 10000, 89, 22050, 1},
    {"NoData", [] { return wave(chunk("fmt ", pcmFormat(1, 2, 44100, 16))); }, TRUE, kWave, kPcm, 0, 1411, 44100, 2},
    {"NoFmt", [] { return wave(chunk("data", Bytes(1000, 0))); }, FALSE, kWave, kNoCodec, 0, 0, 0, 0},
    {"FmtTooShort", [] { return wave(join({chunk("fmt ", Bytes(10, 1)), chunk("data", Bytes(1000, 0))})); }, FALSE, kWave,
     kNoCodec, 0, 0, 0, 0},
};

AUDIO_ROWS(Containers, kContainers);

TEST_F(TrackInfoTest, AVorbisNominalBitrateOfZeroGivesTheFilesBytesOverTheLength)
{
    const Bytes file = vorbisFile(vorbisHeader(44100, 2, 0));
    std::string path = writeFile("vbr.ogg", file);
    AudioProperties properties;
    ASSERT_TRUE(readPropertiesOf(path, &properties));
    EXPECT_EQ(properties.durationMs, 10000u);
    EXPECT_EQ(properties.bitrate, (DWORD)(file.size() * 8 / 10 / 1000.0 + 0.5));
}

TEST_F(TrackInfoTest, AnOggTailFullOfCapturePatternsCostsNoMoreThanTheBudget)
{
    Bytes decoys;
    while (decoys.size() < 64 * 1024)
        decoys = join({decoys, bytes("OggS")});
    std::string path = writeFile("decoys.ogg", vorbisFile(vorbisHeader(44100, 2, 128000), decoys));
    AudioProperties properties;
    EXPECT_TRUE(readPropertiesOf(path, &properties));
    EXPECT_EQ(properties.sampleRate, 44100u);
    EXPECT_LE(doubles::fileReads(), 20) << "the tail's windows and the stream's first page";
}

TEST_F(TrackInfoTest, AReadThatFailsMidwayLeavesNothingTrusted)
{
    // The stream's start is one read; the block after 10 KB of padding takes a second.
    const Bytes file = flacFile(streamInfo(44100, 2, 441000), tags::flacBlock(tags::kPadding, Bytes(10000, 0)));
    std::string path = writeFile("fails.flac", join({file, tags::flacBlock(tags::kPadding, Bytes(10, 0), true)}));
    doubles::failOperationCall("ReadFile", 1);
    AudioProperties properties;
    EXPECT_FALSE(readPropertiesOf(path, &properties));
    EXPECT_EQ(properties.container, kFlacStream);
}

// The properties of files past 4 GiB; the holes take no disk.
const uint64_t kFiveGiB = 5ull << 30;

TEST_F(TrackInfoTest, FilesLargerThan4GiBGiveTheirProperties)
{
    const Bytes moov = box("moov", soundTrack(mdhd64(1000, 18000000), audioEntry("mp4a", 2, 44100, esds(0x40, 0))));
    const uint64_t mdatSize = kFiveGiB - tags::ftyp().size() - moov.size();
    const Bytes mp4Head = join({tags::ftyp(), be32(1), bytes("mdat"), be32((uint32_t)(mdatSize >> 32)), be32((uint32_t)mdatSize)});
    const Bytes waveHead = join({bytes("RIFF"), le32(0xFFFFFFFFu), bytes("WAVE"), chunk("fmt ", pcmFormat(1, 2, 44100, 16)),
                                 bytes("data"), le32(0xFFFFFFF0u)});
    const struct {
        const char *name;
        Bytes head, tail;
        DWORD durationMs, bitrate;
    } files[] = {
        // 0xFFFFFFF0 bytes of 4-byte frames at 44100 Hz.
        {"WAV", waveHead, Bytes(16, 0), 24347887, 1411},
        // Every byte at 128 kbit/s.
        {"MP3 without a VBR header", mpegFrames(kMpeg1Layer3Stereo, kMpeg1Layer3Length, 10), Bytes(16, 0x11), 335544320, 128},
        // The mdat's bytes over five hours.
        {"MP4 with a 64-bit mdat", mp4Head, moov, 18000000, (DWORD)((mdatSize - 16) * 8 / 18000.0 / 1000 + 0.5)},
    };
    for (const auto &file : files) {
        std::string path = writeSparseFile("large", kFiveGiB, file.tail, file.head);
        if (path.empty())
            GTEST_SKIP() << "the file system cannot hold a sparse file of 5 GiB";
        AudioProperties properties;
        EXPECT_TRUE(readPropertiesOf(path, &properties)) << file.name;
        EXPECT_EQ(properties.durationMs, file.durationMs) << file.name;
        EXPECT_EQ(properties.bitrate, file.bitrate) << file.name;
    }
}

// A file cut at any length is read inside itself, and never gives more than the whole does.
Bytes (*const kWholeFiles[])() = {
    [] { return vbrStream(kMpeg2Layer3Mono, kMpeg2Layer3Length, xingOffset(false, true), xing("Xing", 2, 624, lameTag(576, 100)), 2); },
    [] { return vbrStream(kMpeg1Layer3Stereo, kMpeg1Layer3Length, 36, vbri(1, 834), 1); },
    [] { return join({bytes("fLaC"), tags::flacBlock(tags::kStreamInfo, streamInfo(44100, 2, 441000)),
                      tags::flacBlock(tags::kPadding, Bytes(10, 0), true), Bytes(200, 0x11)}); },
    [] { return join({oggPage(1, tags::kFirst, 0, vorbisHeader(44100, 2, 128000)), oggPage(1, 0, 0, Bytes(30, 3)),
                      oggPage(1, 4, 441000, Bytes(300, 5))}); },
    [] { return join({oggPage(7, tags::kFirst, 0, opusHeader(2, 312)), oggPage(7, 0, 0, bytes("OpusTags")),
                      oggPage(7, 4, 480312, Bytes(300, 9))}); },
    [] { return join({oggPage(3, tags::kFirst, 0, speexHeader(16000, 1, -1)), oggPage(3, 0, 0, tags::vorbisComment({})),
                      oggPage(3, 4, 160000, Bytes(300, 9))}); },
    [] { return join({oggPage(5, tags::kFirst, 0, oggFlacHeader(1, streamInfo(44100, 2, 0))),
                      oggPage(5, 0, 0, tags::flacBlock(tags::kVorbisComment, tags::vorbisComment({}), true)),
                      oggPage(5, 4, 441000, Bytes(300, 9))}); },
    [] { return mp4File(soundTrack(mdhd(44100, 441000), audioEntry("mp4a", 2, 44100, esds(0x40, 0))), Bytes(100, 0)); },
    [] { return mp4File(soundTrack(mdhd(44100, 441000), audioEntry("alac", 2, 44100, alacCookie(2, 44100))), Bytes(100, 0)); },
    [] { return mp4File(soundTrack(mdhd(48000, 480000), soundEntryV2("mp4a", 2, 48000.0, esds(0x40, 0))), Bytes(100, 0)); },
    [] { return wave(join({chunk("fmt ", join({pcmFormat(0xFFFE, 2, 48000, 24), le16(22), le16(24), le32(3), kPcmGuid})),
                           chunk("data", Bytes(120, 0))})); },
};

TEST_F(TrackInfoTest, AFileCutAnywhereIsReadOnlyInsideItself)
{
    for (Bytes (*make)() : kWholeFiles) {
        const Bytes whole = make();
        const std::string path = writeFile("cut", whole);
        AudioProperties full;
        ASSERT_TRUE(readPropertiesOf(path, &full));
        // Shortened in place, from the longest cut to the shortest.
        for (size_t length = whole.size(); length-- > 0;) {
            SCOPED_TRACE("a file of " + std::to_string(whole.size()) + " bytes cut to " + std::to_string(length));
            ASSERT_EQ(truncate(path.c_str(), (off_t)length), 0);
            doubles::resetPlatform();
            AudioProperties cut;
            if (readPropertiesOf(path, &cut)) {
                EXPECT_EQ(cut.sampleRate, full.sampleRate);
                EXPECT_EQ(cut.channels, full.channels);
            }
            ASSERT_EQ(doubles::readsPastTheEnd(), 0);
        }
    }
}

} // namespace
