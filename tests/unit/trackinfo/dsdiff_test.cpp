// DSDIFF: Philips' FRM8 of big-endian chunks with 64-bit sizes, told by content. The properties
// of PROP's FS, CHNL and CMPR and of the DSD or DST sound chunk, chunks overrunning their
// parent ending the walk; the ID3 chunk (at the top or inside PROP), then DIIN's title and
// artist, for the ANSI record after the tags any file may carry, for the wide one before them.
#include "audio_rows.h"
#include "file_rows.h"
#include "wide_rows.h"

using namespace audio;

namespace {

const uint32_t kDsd64 = 2822400;
// A tenth of a second of stereo DSD64: 2822400 × 2 ÷ 8 ÷ 10 bytes.
const size_t kTenthStereo = 70560;

Bytes stereoProperties()
{
    return dffProperties(kDsd64, 2, "DSD ");
}

Bytes plainTenth(const Bytes &more = Bytes())
{
    return dsdiff(join({stereoProperties(), dffChunk("DSD ", Bytes(kTenthStereo, 0x69)), more}));
}

const AudioRow kDsdiffRows[] = {
    {"DsdStereo", [] { return plainTenth(); }, TRUE, kDsdiff, kDsd, 100, 5645, kDsd64, 2},
    {"DsdMonoDouble",
     [] { return dsdiff(join({dffProperties(2 * kDsd64, 1, "DSD "), dffChunk("DSD ", Bytes(kTenthStereo, 0))})); }, TRUE,
     kDsdiff, kDsd, 100, 5645, 2 * kDsd64, 1},
    // 75 frames at 75 a second; the DST chunk's 100030 bytes over that second.
    {"DstStereo", [] { return dsdiff(join({dffProperties(kDsd64, 2, "DST "), dstSound(75, 75, 100000)})); }, TRUE,
     kDsdiff, kDst, 1000, 800, kDsd64, 2},
    {"DstFrameRateZeroLeavesTheLengthUnknown",
     [] { return dsdiff(join({dffProperties(kDsd64, 2, "DST "), dstSound(75, 0, 100)})); }, TRUE, kDsdiff, kDst, 0, 0,
     kDsd64, 2},
    {"UnknownCompressionHasNoCodecName",
     [] { return dsdiff(join({dffProperties(kDsd64, 2, "XYZ "), dffChunk("DSD ", Bytes(kTenthStereo, 0))})); }, TRUE,
     kDsdiff, kNoCodec, 100, 5645, kDsd64, 2},
    {"NoSoundChunkLeavesTheLengthUnknown", [] { return dsdiff(stereoProperties()); }, TRUE, kDsdiff, kDsd, 0, 0, kDsd64, 2},
    {"SoundSizeBeyondTheFileEndsTheWalk",
     [] { return dsdiff(join({stereoProperties(), dffChunk("DSD ", Bytes(100, 0), 1ull << 40)})); }, TRUE, kDsdiff, kDsd,
     0, 0, kDsd64, 2},
    {"AfterAnId3v2Tag", [] { return join({tags::id3v2(3, tags::textFrame(3, "TIT2", "T")), plainTenth()}); }, TRUE,
     kDsdiff, kDsd, 100, 5645, kDsd64, 2},
    // Damaged properties: the format is known, its figures are not.
    {"NoRate",
     [] {
         return dsdiff(join({dffChunk("PROP", join({bytes("SND "), dffChunk("CHNL", join({be16(2), Bytes(8, 'C')}))})),
                             dffChunk("DSD ", Bytes(100, 0))}));
     },
     FALSE, kDsdiff, kNoCodec, 0, 0, 0, 0},
    {"NoChannels", [] { return dsdiff(join({dffProperties(kDsd64, 0, "DSD "), dffChunk("DSD ", Bytes(100, 0))})); }, FALSE,
     kDsdiff, kNoCodec, 0, 0, 0, 0},
    {"RateChunkOverrunningItsParent",
     [] {
         return dsdiff(join({dffChunk("PROP", join({bytes("SND "), dffChunk("FS  ", be32(kDsd64), 40)})),
                             dffChunk("DSD ", Bytes(100, 0))}));
     },
     FALSE, kDsdiff, kNoCodec, 0, 0, 0, 0},
    {"PropertiesOfAllOnesSize",
     [] { return dsdiff(join({dffChunk("PROP", bytes("SND "), ~0ull - 1), dffChunk("DSD ", Bytes(100, 0))})); }, FALSE,
     kDsdiff, kNoCodec, 0, 0, 0, 0},
    {"PropertiesOfAnotherType",
     [] {
         return dsdiff(join({dffChunk("PROP", join({bytes("XYZ "), dffChunk("FS  ", be32(kDsd64))})),
                             dffChunk("DSD ", Bytes(100, 0))}));
     },
     FALSE, kDsdiff, kNoCodec, 0, 0, 0, 0},
};

AUDIO_ROWS(Dsdiff, kDsdiffRows);

Bytes id3v2Of(std::initializer_list<std::pair<const char *, const char *>> frames, int version = 3)
{
    Bytes all;
    for (const auto &f : frames)
        all = join({all, tags::textFrame(version, f.first, f.second)});
    return tags::id3v2(version, all);
}

Bytes master(const Bytes &texts)
{
    return dffChunk("DIIN", texts);
}

const FileRow kAnsi[] = {
    {"Id3ChunkAtTheEnd", [] { return plainTenth(dffChunk("ID3 ", id3v2Of({{"TIT2", "chunk title"}, {"TYER", "1999"}}))); },
     1, {"chunk title", "", "", "1999", "", ""}},
    {"Id3ChunkInsideTheProperties",
     [] {
         return dsdiff(join({dffProperties(kDsd64, 2, "DSD ", dffChunk("ID3 ", id3v2Of({{"TALB", "inside"}}, 4))),
                             dffChunk("DSD ", Bytes(100, 0))}));
     },
     1, {"", "", "inside", "", "", ""}},
    {"MasterTitleAndArtistOfOddLengths",
     [] { return plainTenth(master(join({dffText("DIAR", "artist"), dffText("DITI", "title")}))); }, 1,
     {"title", "artist", "", "", "", ""}},
    {"Id3ChunkBeforeTheMasterTexts",
     [] { return plainTenth(join({master(dffText("DITI", "master")), dffChunk("ID3 ", id3v2Of({{"TALB", "album"}}))})); },
     1, {"", "", "album", "", "", ""}},
    {"TitleCountPastItsChunkLeavesTheArtistBeforeIt",
     [] { return plainTenth(master(join({dffText("DIAR", "artist"), dffText("DITI", "title", 1000)}))); }, 1,
     {"", "artist", "", "", "", ""}},
    {"LeadingId3v2BeforeTheChunk",
     [] { return join({id3v2Of({{"TIT2", "leading"}}), plainTenth(dffChunk("ID3 ", id3v2Of({{"TIT2", "chunk"}})))}); }, 1,
     {"leading", "", "", "", "", ""}},
    {"NoTag", [] { return plainTenth(); }, 0, {}},
};

TRACK_FILE_ROWS(Dsdiff, kAnsi);

const wide::Row kWide[] = {
    {"Id3ChunkThenMasterTextsThenId3v1",
     [] {
         return join({plainTenth(join({master(join({dffText("DITI", "master title"), dffText("DIAR", "master artist")})),
                                       dffChunk("ID3 ", id3v2Of({{"TIT2", "chunk title"}, {"TRCK", "4"}}))})),
                      makeTag("", "", "v1 album", "", "", 255)});
     },
     1, {u"chunk title", u"master artist", u"v1 album", u"", u"", u"", 0, 4, 0, 0, 0}},
    // A chunk claiming more than the file holds ends the walk before the tag.
    {"ChunkSizeBeyondTheFileHidesWhatFollows",
     [] {
         return plainTenth(join({dffChunk("COMT", Bytes(4, 0), 1ull << 40), dffChunk("ID3 ", id3v2Of({{"TIT2", "x"}}))}));
     },
     1, {}},
};

WIDE_FILE_ROWS(Dsdiff, kWide);

} // namespace
