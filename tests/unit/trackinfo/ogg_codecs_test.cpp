// Ogg Speex and Ogg FLAC, told by their first packets: the properties of Speex's header and
// last granule and of the FLAC mapping's STREAMINFO (the last granule where it counts no
// samples), the damaged ones refused; the Vorbis comment of the second packet for both records,
// Speex's bare, FLAC's inside a metadata block.
#include "trackinfo/io/byte_order.h"

#include "audio_rows.h"
#include "file_rows.h"
#include "wide_rows.h"

using namespace audio;

namespace {

const int32_t kNoStatedBitrate = -1;

// Two audio pages of 20000 bytes, 20106 with their headers: 32 kbit/s over 10 s.
Bytes audioPages(uint32_t serial, uint64_t lastGranule)
{
    return join({oggPage(serial, 0, lastGranule / 2, Bytes(20000, 7)), oggPage(serial, 0x04, lastGranule, Bytes(20000, 7))});
}

// Ten seconds at the header's rate, after the identification, an empty comment and what
// further header pages follow.
Bytes speexFile(const Bytes &header, const Bytes &moreHeaders = Bytes())
{
    const uint32_t rate = header.size() >= 40 ? littleEndian32(&header[36]) : 0;
    return join({oggPage(3, tags::kFirst, 0, header), oggPage(3, 0, 0, tags::vorbisComment({})), moreHeaders,
                 audioPages(3, rate * 10ull)});
}

Bytes flacCommentPacket(const Bytes &comment)
{
    return tags::flacBlock(tags::kVorbisComment, comment, true);
}

Bytes oggFlacFile(const Bytes &header, uint64_t lastGranule = 441000, const Bytes &moreHeaders = Bytes())
{
    return join({oggPage(5, tags::kFirst, 0, header), oggPage(5, 0, 0, flacCommentPacket(tags::vorbisComment({}))),
                 moreHeaders, audioPages(5, lastGranule)});
}

Bytes tenSeconds()
{
    return oggFlacHeader(1, streamInfo(44100, 2, 441000));
}

// Bytes of the first packet changed after it was built.
Bytes withHeaderByte(const Bytes &header, size_t at, BYTE value)
{
    Bytes changed = header;
    changed[at] = value;
    return changed;
}

const AudioRow kOggCodecRows[] = {
    // Speex: the nominal bitrate where the header states one, else the audio pages'.
    {"SpeexNominalBitrate", [] { return speexFile(speexHeader(16000, 1, 24600)); }, TRUE, kOggSpeex, kSpeex, 10000, 25,
     16000, 1},
    {"SpeexNoStatedBitrate", [] { return speexFile(speexHeader(44100, 2, kNoStatedBitrate)); }, TRUE, kOggSpeex, kSpeex,
     10000, 32, 44100, 2},
    {"SpeexExtraHeaderBeforeTheAudio",
     [] { return speexFile(speexHeader(32000, 2, kNoStatedBitrate, 1), oggPage(3, 0, 0, Bytes(500, 1))); }, TRUE,
     kOggSpeex, kSpeex, 10000, 32, 32000, 2},
    {"SpeexExtraHeadersNoPageHolds", [] { return speexFile(speexHeader(8000, 1, kNoStatedBitrate, 0xFFFFFFFFu)); }, TRUE,
     kOggSpeex, kSpeex, 10000, 0, 8000, 1},
    {"SpeexRateZero", [] { return speexFile(speexHeader(0, 1, 24600)); }, FALSE, kOggSpeex, kNoCodec, 0, 0, 0, 0},
    {"SpeexNoChannels", [] { return speexFile(speexHeader(16000, 0, 24600)); }, FALSE, kOggSpeex, kNoCodec, 0, 0, 0, 0},
    {"SpeexHeaderCut",
     [] {
         Bytes header = speexHeader(16000, 1, 24600);
         header.resize(79);
         return speexFile(header);
     },
     FALSE, kUnknownContainer, kNoCodec, 0, 0, 0, 0},
    // Ogg FLAC: STREAMINFO's figures; the bitrate of the pages after the header packets.
    {"OggFlac", [] { return oggFlacFile(tenSeconds()); }, TRUE, kOggFlac, kFlac, 10000, 32, 44100, 2},
    {"OggFlacSixChannels96k", [] { return oggFlacFile(oggFlacHeader(1, streamInfo(96000, 6, 960000)), 960000); }, TRUE,
     kOggFlac, kFlac, 10000, 32, 96000, 6},
    {"OggFlacSamplesUnknownCountedByTheLastGranule",
     [] { return oggFlacFile(oggFlacHeader(1, streamInfo(44100, 2, 0)), 220500); }, TRUE, kOggFlac, kFlac, 5000, 64, 44100,
     2},
    {"OggFlacPaddingPacketAmongTheHeaders",
     [] { return oggFlacFile(oggFlacHeader(2, streamInfo(44100, 2, 441000)), 441000, oggPage(5, 0, 0, Bytes(900, 0))); },
     TRUE, kOggFlac, kFlac, 10000, 32, 44100, 2},
    {"OggFlacHeaderPacketsUncounted", [] { return oggFlacFile(oggFlacHeader(0, streamInfo(44100, 2, 441000))); }, TRUE,
     kOggFlac, kFlac, 10000, 32, 44100, 2},
    // Damaged first packets: Ogg FLAC is known, its figures are not.
    {"OggFlacMappingVersion2", [] { return oggFlacFile(withHeaderByte(tenSeconds(), 5, 2)); }, FALSE, kOggFlac, kNoCodec,
     0, 0, 0, 0},
    {"OggFlacWithoutItsMarker", [] { return oggFlacFile(withHeaderByte(tenSeconds(), 9, 'F')); }, FALSE, kOggFlac,
     kNoCodec, 0, 0, 0, 0},
    {"OggFlacFirstBlockNotStreamInfo", [] { return oggFlacFile(withHeaderByte(tenSeconds(), 13, tags::kPadding)); }, FALSE,
     kOggFlac, kNoCodec, 0, 0, 0, 0},
    {"OggFlacRateZero", [] { return oggFlacFile(oggFlacHeader(1, streamInfo(0, 2, 441000))); }, FALSE, kOggFlac, kNoCodec,
     0, 0, 0, 0},
    {"OggFlacStreamInfoCut",
     [] {
         Bytes header = tenSeconds();
         header.resize(50);
         return oggFlacFile(header);
     },
     FALSE, kUnknownContainer, kNoCodec, 0, 0, 0, 0},
};

AUDIO_ROWS(OggCodecs, kOggCodecRows);

Bytes allSix()
{
    return tags::vorbisComment({"TITLE=Title", "ARTIST=Artist", "ALBUM=Album", "DATE=1999-12-31", "DESCRIPTION=Comment",
                                "GENRE=Jazz", "ALBUMARTIST=Band", "TRACKNUMBER=3/12", "DISCNUMBER=1/2"});
}

const tags::Fields kAllSix = {"Title", "Artist", "Album", "1999", "Comment", "Jazz"};
const wide::Fields kAllWide = {u"Title", u"Artist", u"Album", u"Band", u"Jazz", u"Comment", 1999, 3, 12, 1, 2};

// The comment over pages of four segments each, as a long comment spans pages.
Bytes speexWith(const Bytes &comment, size_t segmentsPerPage = 255)
{
    return join({tags::oggStream(3, {speexHeader(16000, 1, 24600), comment}, segmentsPerPage), audioPages(3, 160000)});
}

Bytes oggFlacWith(const Bytes &secondPacket)
{
    return join({tags::oggStream(5, {tenSeconds(), secondPacket}), audioPages(5, 441000)});
}

const FileRow kAnsi[] = {
    {"SpeexComment", [] { return speexWith(allSix()); }, 1, kAllSix},
    {"SpeexCommentOverPages", [] { return speexWith(allSix(), 4); }, 1, kAllSix},
    {"OggFlacComment", [] { return oggFlacWith(flacCommentPacket(allSix())); }, 1, kAllSix},
    // The mapping puts the comment second; another block there is no comment.
    {"OggFlacPaddingWhereTheCommentBelongs",
     [] { return oggFlacWith(tags::flacBlock(tags::kPadding, join({Bytes(4, 0), allSix()}), true)); }, 0, {}},
    {"OggFlacCommentWithoutItsBlockHeader", [] { return oggFlacWith(allSix()); }, 0, {}},
    {"ApeTagBeforeTheComment",
     [] { return join({speexWith(allSix()), tags::apeTag(tags::apeItem("Title", "ape"), 1)}); }, 1,
     {"ape", "", "", "", "", ""}},
};

TRACK_FILE_ROWS(OggCodecs, kAnsi);

const wide::Row kWide[] = {
    {"SpeexComment", [] { return speexWith(allSix()); }, 1, kAllWide},
    {"OggFlacComment", [] { return oggFlacWith(flacCommentPacket(allSix())); }, 1, kAllWide},
    // The stream's comment alone: an ID3v1 trailer after the stream is no part of it.
    {"SpeexBesideAnId3v1Trailer",
     [] { return join({speexWith(tags::vorbisComment({"TITLE=Title"})), makeTag("v1", "v1 artist", "", "", "", 255)}); },
     1, {u"Title", u"", u"", u"", u"", u"", 0, 0, 0, 0, 0}},
    // The audio alone is known: 1 with every field empty.
    {"OggFlacWithoutAComment", [] { return oggFlacWith(tags::flacBlock(tags::kPadding, Bytes(10, 0), true)); }, 1, {}},
};

WIDE_FILE_ROWS(OggCodecs, kWide);

TEST_F(TrackInfoTest, ReadTrackInfoWNamesTheOggCodecs)
{
    const struct {
        const char *file;
        Bytes bytes;
        const char16_t *codec;
        DWORD durationMs, sampleRate;
    } files[] = {
        {"speech.ogg", speexWith(allSix()), u"Speex", 10000, 16000},
        {"lossless.opus", oggFlacWith(flacCommentPacket(allSix())), u"FLAC", 10000, 44100},
    };
    for (const auto &file : files) {
        SCOPED_TRACE(file.file);
        std::string path = writeFile(file.file, file.bytes);
        TrackInfoW record = wide::patternedRecord();
        ASSERT_EQ(wide::readWide(path, &record), 1);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(record.codec)), file.codec);
        EXPECT_EQ(record.durationMs, file.durationMs);
        EXPECT_EQ(record.sampleRate, file.sampleRate);
    }
}

} // namespace
