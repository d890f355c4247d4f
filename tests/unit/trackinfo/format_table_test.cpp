// Every format the table lists, told by its content under another format's name: ReadTrackInfoW
// gives the codec that format names and the rate its reader finds. MP3 in MP4 is named as
// MPEG audio names it.
#include "audio_builders.h"
#include "lossy_and_rare_builders.h"
#include "wide_rows.h"

using namespace audio;

namespace {

struct MisnamedRow {
    const char *name;
    const char *fileName;
    Bytes (*make)();
    const char *codec;
    DWORD sampleRate;
};

void PrintTo(const MisnamedRow &row, std::ostream *out)
{
    *out << row.name;
}

Bytes mp4Of(const Bytes &entry)
{
    return mp4File(soundTrack(mdhd(44100, 441000), entry), Bytes(1000, 0));
}

const MisnamedRow kMisnamed[] = {
    {"Mp3NamedWav", "song.wav", [] { return mpegFrames(kMpeg1Layer3Stereo, kMpeg1Layer3Length, 10); }, "MP3", 44100},
    {"FlacNamedMp3", "song.mp3",
     [] { return join({bytes("fLaC"), tags::flacBlock(tags::kStreamInfo, streamInfo(96000, 2, 960000), true), Bytes(1000, 1)}); },
     "FLAC", 96000},
    {"VorbisNamedM4a", "song.m4a",
     [] {
         return join({oggPage(1, tags::kFirst, 0, vorbisHeader(48000, 2, 128000)), oggPage(1, 0, 0, Bytes(30, 3)),
                      oggPage(1, 4, 480000, Bytes(300, 5))});
     },
     "Vorbis", 48000},
    {"OpusNamedFlac", "song.flac",
     [] {
         return join({oggPage(7, tags::kFirst, 0, opusHeader(2, 312)), oggPage(7, 0, 0, bytes("OpusTags")),
                      oggPage(7, 4, 480312, Bytes(300, 9))});
     },
     "Opus", 48000},
    {"AacNamedOgg", "song.ogg", [] { return mp4Of(audioEntry("mp4a", 2, 44100, esds(0x40, 128000))); }, "AAC", 44100},
    {"Mp3InMp4NamedOgg", "song.ogg", [] { return mp4Of(audioEntry("mp4a", 2, 32000, esds(0x6B, 128000))); }, "MP3", 32000},
    {"AlacNamedWav", "song.wav", [] { return mp4Of(audioEntry("alac", 2, 22050, alacCookie(2, 22050))); }, "ALAC", 22050},
    {"WavNamedMp3", "song.mp3",
     [] { return wave(join({chunk("fmt ", pcmFormat(1, 1, 8000, 16)), chunk("data", Bytes(16000, 0))})); }, "PCM", 8000},
    {"AiffNamedWav", "song.wav",
     [] { return aiff(join({aiffCommon(1, 22050, 16, extended(22050.0)), soundData(44100)})); }, "PCM", 22050},
    {"DstNamedDsf", "song.dsf", [] { return dsdiff(join({dffProperties(2822400, 2, "DST "), dstSound(75, 75, 100)})); },
     "DST", 2822400},
    {"DsfNamedFlac", "song.flac", [] { return dsf(dsfFormat(2, 5644800, 5644800), 4096); }, "DSD", 5644800},
    {"SpeexNamedOpus", "song.opus",
     [] { return join({oggPage(3, tags::kFirst, 0, speexHeader(16000, 1, -1)), oggPage(3, 4, 160000, Bytes(300, 9))}); },
     "Speex", 16000},
    {"OggFlacNamedOgg", "song.ogg",
     [] { return join({oggPage(5, tags::kFirst, 0, oggFlacHeader(1, streamInfo(48000, 2, 480000))),
                       oggPage(5, 4, 480000, Bytes(300, 9))}); },
     "FLAC", 48000},
    {"MusepackNamedMp3", "song.mp3", [] { return mpck(join({sv8StreamHeader(48000, 0, 1, 2), sv8Audio(100)})); },
     "Musepack", 48000},
    {"OldMusepackNamedWav", "song.wav", [] { return join({oldMusepack(6, 100), Bytes(1000, 0x5A)}); }, "Musepack", 44100},
    {"TakNamedMpc", "song.mpc", [] { return tak(join({takStreamInfo(96000, 96000, 2), takEnd()}), 100); }, "TAK", 96000},
    {"OptimFrogNamedTak", "song.tak", [] { return optimFrog(64000, 2, 32000, 100); }, "OptimFROG", 32000},
};

class MisnamedTest : public TrackInfoTest, public ::testing::WithParamInterface<MisnamedRow> {};

TEST_P(MisnamedTest, TheContentTellsTheFormat)
{
    const MisnamedRow &row = GetParam();
    std::string path = writeFile(row.fileName, row.make());
    TrackInfoW record = wide::patternedRecord();
    ASSERT_EQ(wide::readWide(path, &record), 1);
    std::string codec;
    for (size_t i = 0; i < sizeof record.codec / sizeof record.codec[0] && record.codec[i]; ++i)
        codec += (char)record.codec[i];
    EXPECT_EQ(codec, row.codec);
    EXPECT_EQ(record.sampleRate, row.sampleRate);
}

INSTANTIATE_TEST_SUITE_P(Formats, MisnamedTest, ::testing::ValuesIn(kMisnamed), rowName<MisnamedRow>);

} // namespace
