// Musepack: SV7's header, SV8's packets and the unmarked headers of SV4 to SV6, told by
// content. The length of frames less the decoder's delay (SV4 and SV5 a frame fewer) or of
// SV8's samples less the silence that opens them, the bitrate of the stream's bytes without
// the tags at its end; damaged headers and packet sizes that run past the file refused. SV4 to
// SV6, which bear no mark, are taken only from what no other format reads: MP3s, random bytes,
// near misses of the header and tracker modules whose titles read as one stay what they were.
// The wide record takes the APE tag first, then the leading ID3v2 tag, then the trailer.
#include "trackinfo/tags/id3v1.h"

#include "audio_rows.h"
#include "file_rows.h"
#include "lossy_and_rare_builders.h"
#include "wide_rows.h"

#include <random>

using namespace audio;

namespace {

const size_t kPayload = 100000;

Bytes sv7File(uint32_t frames, uint32_t rateIndex = 0, BYTE version = 7)
{
    return join({sv7(frames, rateIndex, version), Bytes(kPayload, 0x5A)});
}

Bytes oldFile(uint32_t version, uint32_t frames)
{
    return join({oldMusepack(version, frames), Bytes(kPayload, 0x5A)});
}

// Two seconds of stereo at 44.1 kHz, its ReplayGain, then 20000 bytes of audio: 20035 bytes.
Bytes sv8File(const Bytes &header = sv8StreamHeader(88200, 0, 0, 2))
{
    return mpck(join({header, sv8ReplayGain(), sv8Audio(19995), sv8Packet("SE", Bytes())}));
}

Bytes cut(Bytes file, size_t size)
{
    file.resize(size);
    return file;
}

const AudioRow kMusepackRows[] = {
    // 1000 frames of 1152 samples less 576: 26.109 s at 44.1 kHz; 100028 bytes over them.
    {"Sv7", [] { return sv7File(1000); }, TRUE, kMusepackStream, kMusepack, 26109, 31, 44100, 2},
    {"Sv7At48k", [] { return sv7File(1000, 1); }, TRUE, kMusepackStream, kMusepack, 23988, 33, 48000, 2},
    {"Sv7Point1", [] { return sv7File(1000, 0, 0x17); }, TRUE, kMusepackStream, kMusepack, 26109, 31, 44100, 2},
    {"Sv7AfterAnId3v2Tag", [] { return join({tags::id3v2(3, tags::textFrame(3, "TIT2", "T")), sv7File(1000)}); },
     TRUE, kMusepackStream, kMusepack, 26109, 31, 44100, 2},
    // The tags that end the file are no audio.
    {"Sv7BitrateWithoutTheTagsAtTheEnd",
     [] {
         return join({sv7File(1000), tags::apeTag(tags::apeItem("Title", std::string(20000, 't')), 1, 2000, true),
                      makeTag()});
     },
     TRUE, kMusepackStream, kMusepack, 26109, 31, 44100, 2},
    {"Sv7OfNoFrames", [] { return sv7File(0); }, TRUE, kMusepackStream, kMusepack, 0, 0, 44100, 2},
    {"Sv6", [] { return oldFile(6, 1000); }, TRUE, kMusepackStream, kMusepack, 26109, 31, 44100, 2},
    {"Sv5CountsAFrameMore", [] { return oldFile(5, 1000); }, TRUE, kMusepackStream, kMusepack, 26083, 31, 44100, 2},
    {"Sv4CountsInSixteenBits", [] { return oldFile(4, 1000); }, TRUE, kMusepackStream, kMusepack, 26083, 31, 44100,
     2},
    {"Sv5OfOneFrameHasNone", [] { return oldFile(5, 1); }, TRUE, kMusepackStream, kMusepack, 0, 0, 44100, 2},
    {"Sv8", [] { return sv8File(); }, TRUE, kMusepackStream, kMusepack, 2000, 80, 44100, 2},
    {"Sv8LessItsBeginningSilence", [] { return sv8File(sv8StreamHeader(88200 + 4410, 4410, 0, 2)); }, TRUE,
     kMusepackStream, kMusepack, 2000, 80, 44100, 2},
    {"Sv8SixChannelsAt48k", [] { return sv8File(sv8StreamHeader(96000, 0, 1, 6)); }, TRUE, kMusepackStream, kMusepack,
     2000, 80, 48000, 6},
    {"Sv8At32k", [] { return sv8File(sv8StreamHeader(64000, 0, 3, 1)); }, TRUE, kMusepackStream, kMusepack, 2000, 80,
     32000, 1},
    {"Sv8HeaderAfterOtherPackets",
     [] { return mpck(join({sv8Packet("EI", {0x98, 1, 16, 3}), sv8Packet("SO", {0x05}), sv8StreamHeader(44100, 0, 0, 2),
                            sv8Audio(100)})); },
     TRUE, kMusepackStream, kMusepack, 1000, 1, 44100, 2},
    // A count of 0 says the length is unknown; so does silence beyond the count.
    {"Sv8LengthUnknown", [] { return sv8File(sv8StreamHeader(0, 0, 0, 2)); }, TRUE, kMusepackStream, kMusepack, 0, 0,
     44100, 2},
    {"Sv8SilenceBeyondTheSamples", [] { return sv8File(sv8StreamHeader(100, 200, 0, 2)); }, TRUE, kMusepackStream,
     kMusepack, 0, 0, 44100, 2},
    // Numbers padded with leading bytes of no value read as their value.
    {"Sv8PaddedSize",
     [] { return mpck(join({bytes("SH"), sv8Number(2 + 9 + 11, 9), be32(0), {8}, sv8Number(44100), {0, 0, 0x1B},
                            sv8Audio(100)})); },
     TRUE, kMusepackStream, kMusepack, 1000, 1, 44100, 2},

    // Damaged headers: the format is known, its figures are not.
    {"Sv7OfAnotherVersion", [] { return sv7File(1000, 0, 6); }, FALSE, kMusepackStream, kMusepack, 0, 0, 0, 0},
    {"Sv7CutInsideItsHeader", [] { return cut(sv7File(1000), 12); }, FALSE, kMusepackStream, kMusepack, 0, 0, 0, 0},
    {"Sv8RateIndexOfNoRate", [] { return sv8File(sv8StreamHeader(88200, 0, 5, 2)); }, FALSE, kMusepackStream,
     kMusepack, 0, 0, 0, 0},
    {"Sv8WithoutAStreamHeader", [] { return mpck(join({sv8ReplayGain(), sv8Audio(1000), sv8Packet("SE", Bytes())})); },
     FALSE, kMusepackStream, kMusepack, 0, 0, 0, 0},
    {"Sv8StreamHeaderAfterTheAudio",
     [] { return mpck(join({sv8Audio(1000), sv8StreamHeader(88200, 0, 0, 2)})); }, FALSE, kMusepackStream, kMusepack,
     0, 0, 0, 0},
    {"Sv8MarkAlone", [] { return bytes("MPCK"); }, FALSE, kMusepackStream, kMusepack, 0, 0, 0, 0},
    // Sizes that run past the file's end, or cannot hold the packet's own key and size.
    {"Sv8StreamHeaderPastTheFile", [] { return mpck(sv8Packet("SH", Bytes(20, 0), 1000)); }, FALSE, kMusepackStream,
     kMusepack, 0, 0, 0, 0},
    {"Sv8PacketBeforeTheHeaderPastTheFile",
     [] { return mpck(join({sv8Packet("EI", Bytes(4, 0), 1ull << 62), sv8StreamHeader(88200, 0, 0, 2)})); }, FALSE,
     kMusepackStream, kMusepack, 0, 0, 0, 0},
    {"Sv8SizeOfAllOnes",
     [] { return mpck(join({bytes("EI"), Bytes(8, 0xFF), {0x7F}, sv8StreamHeader(88200, 0, 0, 2)})); }, FALSE,
     kMusepackStream, kMusepack, 0, 0, 0, 0},
    {"Sv8SizeOfTenBytes", [] { return mpck(join({bytes("EI"), Bytes(9, 0x80), {0x07}, Bytes(20, 0)})); }, FALSE,
     kMusepackStream, kMusepack, 0, 0, 0, 0},
    {"Sv8SizeZero", [] { return mpck(join({sv8Packet("EI", Bytes(), 0), sv8StreamHeader(88200, 0, 0, 2)})); }, FALSE,
     kMusepackStream, kMusepack, 0, 0, 0, 0},
    {"Sv8SizeEndsWithTheFile", [] { return join({bytes("MPCKSH"), Bytes(3, 0x81)}); }, FALSE, kMusepackStream,
     kMusepack, 0, 0, 0, 0},
    {"Sv8KeyOfNoCapitals", [] { return mpck(join({sv8Packet("ei", Bytes(4, 0)), sv8StreamHeader(88200, 0, 0, 2)})); },
     FALSE, kMusepackStream, kMusepack, 0, 0, 0, 0},
    // A stream header too short for its own numbers and rate.
    {"Sv8StreamHeaderCutShort", [] { return mpck(join({sv8Packet("SH", join({be32(0), {8}, {0x85, 0x81}})),
                                                       sv8Audio(100)})); },
     FALSE, kMusepackStream, kMusepack, 0, 0, 0, 0},
    {"Sv8StreamHeaderWithoutItsRate",
     [] { return mpck(join({sv8Packet("SH", join({be32(0), {8}, sv8Number(88200), {0}, {0}})), sv8Audio(100)})); },
     FALSE, kMusepackStream, kMusepack, 0, 0, 0, 0},
    {"Sv8CutInsideTheStreamHeader", [] { return cut(sv8File(), 10); }, FALSE, kMusepackStream, kMusepack, 0, 0, 0, 0},
};

AUDIO_ROWS(Musepack, kMusepackRows);

// What MPEG audio reads today, and bytes that are no Musepack header, stay what they were.
const AudioRow kNotMusepackRows[] = {
    {"Mp3", [] { return mpegFrames(kMpeg1Layer3Stereo, kMpeg1Layer3Length, 10); }, TRUE, kMpegAudio, kMp3, 261, 128,
     44100, 2},
    {"Sv6WithAStatedBitrate", [] { return join({oldMusepack(6, 1000, 128), mpegFrames(kMpeg1Layer3Stereo, 417, 10)}); },
     TRUE, kMpegAudio, kMp3, 261, 128, 44100, 2},
    {"Sv6WithIntensityStereo",
     [] { return join({oldMusepack(6, 1000, 0, 1), mpegFrames(kMpeg1Layer3Stereo, 417, 10)}); },
     TRUE, kMpegAudio, kMp3, 261, 128, 44100, 2},
    {"Sv6OfBlockSize2", [] { return join({oldMusepack(6, 1000, 0, 0, 2), mpegFrames(kMpeg1Layer3Stereo, 417, 10)}); },
     TRUE, kMpegAudio, kMp3, 261, 128, 44100, 2},
    {"Sv3", [] { return join({oldMusepack(3, 1000), mpegFrames(kMpeg1Layer3Stereo, 417, 10)}); }, TRUE, kMpegAudio,
     kMp3, 261, 128, 44100, 2},
    {"Sv7WithoutItsMark", [] { return join({oldMusepack(7, 1000), mpegFrames(kMpeg1Layer3Stereo, 417, 10)}); }, TRUE,
     kMpegAudio, kMp3, 261, 128, 44100, 2},
    // A tracker module's title may read as an SV6 header: "A1" and zeros. Its mark, 1080 bytes
    // in, is looked at first.
    {"ModuleTitledAsAnSv6Header",
     [] {
         Bytes module(2108, 0);
         memcpy(module.data(), "A1", 2);
         memcpy(module.data() + 1080, "M.K.", 4);
         return module;
     },
     TRUE, kTrackerModule, kMod, 0, 0, 0, 4},
};

AUDIO_ROWS(NotMusepack, kNotMusepackRows);

TEST_F(TrackInfoTest, NoRandomBytesAreTakenForAnUnmarkedMusepackHeader)
{
    std::mt19937 random(27);
    for (int file = 0; file < 300; ++file) {
        Bytes bytes(64);
        for (BYTE &b : bytes)
            b = (BYTE)random();
        std::string path = writeFile("random", bytes);
        AudioProperties got;
        readPropertiesOf(path, &got);
        ASSERT_NE(got.container, kMusepackStream) << "file " << file;
    }
}

TEST_F(TrackInfoTest, TheUnmarkedHeaderIsTheFirstOfAnSv6File)
{
    std::string path = writeFile("sv6", oldFile(6, 1000));
    AudioProperties got;
    ASSERT_TRUE(readPropertiesOf(path, &got));
    ASSERT_EQ(got.container, kMusepackStream);
    // Mutating any checked bit of the header makes it a stranger's.
    const struct {
        size_t byte;
        BYTE bit;
    } flips[] = {{0, 0x01}, {0, 0x02}, {1, 0x08}, {1, 0x40}, {2, 0x40}, {2, 0x80}, {3, 0x01}, {3, 0x80}};
    for (const auto &flip : flips) {
        Bytes file = oldFile(6, 1000);
        file[flip.byte] ^= flip.bit;
        path = writeFile("sv6", file);
        readPropertiesOf(path, &got);
        EXPECT_NE(got.container, kMusepackStream) << "byte " << flip.byte << " bit " << (int)flip.bit;
    }
}

Bytes apeOf(std::initializer_list<std::pair<const char *, const char *>> items)
{
    Bytes all;
    for (const auto &item : items)
        all = join({all, tags::apeItem(item.first, item.second)});
    return tags::apeTag(all, (uint32_t)items.size());
}

Bytes id3v2Of(std::initializer_list<std::pair<const char *, const char *>> frames)
{
    Bytes all;
    for (const auto &f : frames)
        all = join({all, tags::textFrame(3, f.first, f.second)});
    return tags::id3v2(3, all);
}

const FileRow kAnsi[] = {
    {"ApeTag", [] { return join({sv8File(), apeOf({{"Title", "ape title"}, {"Year", "2001"}})}); }, 1,
     {"ape title", "", "", "2001", "", ""}},
    {"LeadingId3v2BeforeTheApeTag",
     [] { return join({id3v2Of({{"TIT2", "id3"}}), sv7File(10), apeOf({{"Title", "ape"}})}); }, 1,
     {"id3", "", "", "", "", ""}},
    {"NoTag", [] { return sv7File(10); }, 0, {}},
    {"Sv5NoTag", [] { return oldFile(5, 10); }, 0, {}},
};

TRACK_FILE_ROWS(Musepack, kAnsi);

const wide::Row kWide[] = {
    {"ApeThenLeadingId3v2ThenId3v1",
     [] {
         return join({id3v2Of({{"TIT2", "id3 title"}, {"TALB", "id3 album"}}), sv7File(10),
                      apeOf({{"Title", "ape title"}, {"Track", "3/12"}}),
                      makeTag("v1", "v1 artist", "v1 album", "", "", 255)});
     },
     1, {u"ape title", u"v1 artist", u"id3 album", u"", u"", u"", 0, 3, 12, 0, 0}},
    {"Sv6ApeTag", [] { return join({oldFile(6, 10), apeOf({{"Artist", "sv6 artist"}})}); }, 1,
     {u"", u"sv6 artist", u"", u"", u"", u"", 0, 0, 0, 0, 0}},
    // The audio alone is known: 1 with every field empty.
    {"NoTag", [] { return sv8File(); }, 1, {}},
};

WIDE_FILE_ROWS(Musepack, kWide);

TEST_F(TrackInfoTest, AnId3v1TrailerGivesTodaysRecordOverAMusepackApeTag)
{
    const Bytes trailer = makeTag("Trailer title", "Trailer artist", "Trailer album", "1980", "Trailer comment", 17);
    std::string path = writeFile("tagged.mpc", join({sv8File(), apeOf({{"Title", "ape"}}), trailer}));
    TrackInfo fromFile = patternedRecord();
    TrackInfo fromTrailer = patternedRecord();
    ASSERT_EQ(ReadTrackInfo(path.c_str(), &fromFile), 1);
    ASSERT_TRUE(fillTrackInfo(trailer.data(), &fromTrailer));
    EXPECT_EQ(recordBytes(fromFile), recordBytes(fromTrailer));
}

TEST_F(TrackInfoTest, ReadTrackInfoWGivesMusepacksPropertiesBesideItsTag)
{
    std::string path = writeFile("song.ogg", join({sv7File(1000, 1), apeOf({{"Title", "t"}})}));
    TrackInfoW record = wide::patternedRecord();
    ASSERT_EQ(wide::readWide(path, &record), 1);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(record.codec)), u"Musepack");
    EXPECT_EQ(record.durationMs, 23988u);
    EXPECT_EQ(record.sampleRate, 48000u);
    EXPECT_EQ(record.channels, 2u);
    EXPECT_EQ(record.bitrate, 33u);
}

} // namespace
