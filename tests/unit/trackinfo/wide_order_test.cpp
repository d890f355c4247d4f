// ReadTrackInfoW takes each field from the first tag that has it, in the container's order:
// MPEG audio ID3v2, APE, ID3v1; FLAC its Vorbis comment, ID3v2, ID3v1; Ogg its comment only;
// MP4 its items; WAV an id3 chunk, then INFO. A track number and its count come from one tag,
// and so do disc and count. A file whose container the tags do not show reads as MPEG audio.
#include "wide_rows.h"

using namespace tags;

namespace {

Bytes id3v2Of(std::initializer_list<std::pair<const char *, const char *>> frames, int version = 3)
{
    Bytes all;
    for (const auto &f : frames)
        all = join({all, textFrame(version, f.first, f.second)});
    return id3v2(version, all);
}

Bytes flacOf(std::initializer_list<std::string> comments)
{
    return flac({flacBlock(kVorbisComment, vorbisComment(comments), true)});
}

const wide::Row kOrder[] = {
    {"MpegId3v2ThenApeThenId3v1",
     [] {
         return join({id3v2Of({{"TIT2", "v2 title"}}), audio(),
                      apeTag(join({apeItem("Title", "ape title"), apeItem("Artist", "ape artist")}), 2),
                      makeTag("v1 title", "v1 artist", "v1 album", "1970", "v1 comment", 255)});
     },
     1, {u"v2 title", u"ape artist", u"v1 album", u"", u"", u"v1 comment", 1970, 0, 0, 0, 0}},
    {"ApeWithoutATrailer",
     [] { return join({id3v2Of({{"TIT2", "v2"}}), audio(), apeTag(apeItem("Album", "ape album"), 1)}); }, 1,
     {u"v2", u"", u"ape album", u"", u"", u"", 0, 0, 0, 0, 0}},
    {"TrackAndCountFromOneTag",
     [] {
         return join({id3v2Of({{"TRCK", "3"}, {"TPOS", "1/2"}}), audio(),
                      apeTag(join({apeItem("Track", "5/12"), apeItem("Disc", "4/9")}), 2)});
     },
     1, {u"", u"", u"", u"", u"", u"", 0, 3, 0, 1, 2}},
    {"PairsFromTheFirstTagThatHasThem",
     [] { return join({id3v2Of({{"TIT2", "t"}}), audio(), apeTag(apeItem("Track", "5/12"), 1)}); }, 1,
     {u"t", u"", u"", u"", u"", u"", 0, 5, 12, 0, 0}},
    {"FlacCommentThenId3v2ThenId3v1",
     [] {
         return join({id3v2Of({{"TIT2", "v2 title"}, {"TPE1", "v2 artist"}}), flacOf({"TITLE=flac title"}),
                      makeTag("v1", "v1", "v1 album", "1980", "", 17)});
     },
     1, {u"flac title", u"v2 artist", u"v1 album", u"", u"Rock", u"", 1980, 0, 0, 0, 0}},
    {"OggTakesItsCommentOnly",
     [] {
         return join({oggStream(9, {vorbisIdentification(), vorbisCommentPacket(vorbisComment({"TITLE=ogg"}))}),
                      makeTag("v1 title", "v1 artist", "", "", "", 1)});
     },
     1, {u"ogg", u"", u"", u"", u"", u"", 0, 0, 0, 0, 0}},
    {"Mp4TakesItsItemsOnly",
     [] { return join({mp4(textItem(kName, "mp4")), apeTag(apeItem("Artist", "ape"), 1)}); }, 1,
     {u"mp4", u"", u"", u"", u"", u"", 0, 0, 0, 0, 0}},
    {"WavId3ChunkThenInfo",
     [] {
         return wav(join({infoList({{"INAM", "info title"}, {"IART", "info artist"}, {"ICRD", "2001"}, {"ITRK", "4"}}),
                          riffChunk("id3 ", id3v2Of({{"TIT2", "id3 title"}}))}));
     },
     1, {u"id3 title", u"info artist", u"", u"", u"", u"", 2001, 4, 0, 0, 0}},
    {"WavUpperCaseId3Chunk", [] { return wav(riffChunk("ID3 ", id3v2Of({{"TALB", "upper"}}, 4))); }, 1,
     {u"", u"", u"upper", u"", u"", u"", 0, 0, 0, 0, 0}},
    {"WavInfoOfEveryField",
     [] {
         return wav(infoList({{"INAM", "N"}, {"IART", "A"}, {"IPRD", "P"}, {"ICRD", "1999-01-01"}, {"ICMT", "C"},
                              {"IGNR", "(8)"}, {"ITRK", "7/11"}}));
     },
     1, {u"N", u"A", u"P", u"", u"Jazz", u"C", 1999, 7, 11, 0, 0}},
    {"Id3v2OnlyFileOfNoKnownAudio", [] { return id3v2Of({{"TIT2", "alone"}}); }, 1,
     {u"alone", u"", u"", u"", u"", u"", 0, 0, 0, 0, 0}},
    {"ApeOnlyFile", [] { return join({audio(), apeTag(apeItem("Title", "ape alone"), 1)}); }, 1,
     {u"ape alone", u"", u"", u"", u"", u"", 0, 0, 0, 0, 0}},
    {"TagWithOnlyTheNewFields", [] { return join({id3v2Of({{"TPE2", "Various"}}), audio()}); }, 1,
     {u"", u"", u"", u"Various", u"", u"", 0, 0, 0, 0, 0}},
    // Behind stacked tags an Ogg stream of a codec the reader does not know is no Ogg audio:
    // the first tag shows the order.
    {"StackedId3v2AheadOfAnOggStreamOfAnotherCodec",
     [] {
         return join({id3v2Of({{"TIT2", "first"}}), id3v2Of({{"TPE1", "second"}}),
                      oggStream(9, {join({bytes("\x7F" "FLAC"), Bytes(40, 1)})})});
     },
     1, {u"first", u"", u"", u"", u"", u"", 0, 0, 0, 0, 0}},
    {"NoTagNoAudio", [] { return audio(5000); }, 0, {}},
};

WIDE_FILE_ROWS(Order, kOrder);

// Every form of the numbers and of album artist.
const wide::Row kNumbers[] = {
    {"Id3v2Forms",
     [] { return join({id3v2Of({{"TYER", "2004"}, {"TRCK", "3/12"}, {"TPOS", "2"}, {"TPE2", "Band"}}), audio()}); }, 1,
     {u"", u"", u"", u"Band", u"", u"", 2004, 3, 12, 2, 0}},
    {"Id3v24DateAndVersion22",
     [] { return join({id3v2Of({{"TDRC", "2004-05-01"}, {"TRCK", "03"}}, 4), audio()}); }, 1,
     {u"", u"", u"", u"", u"", u"", 2004, 3, 0, 0, 0}},
    {"Id3v22Names",
     [] {
         return join({id3v2(2, join({frame(2, "TYE", textBody(kLatin1, bytes("1988"))), frame(2, "TRK", textBody(kLatin1, bytes("9/10"))),
                                     frame(2, "TPA", textBody(kLatin1, bytes("1/1"))), frame(2, "TP2", textBody(kLatin1, bytes("Two")))})),
                      audio()});
     },
     1, {u"", u"", u"", u"Two", u"", u"", 1988, 9, 10, 1, 1}},
    {"VorbisTotals",
     [] { return flacOf({"DATE=1999-12-31", "TRACKNUMBER=4", "TRACKTOTAL=13", "DISCNUMBER=1", "DISCTOTAL=2", "ALBUMARTIST=AA"}); },
     1, {u"", u"", u"", u"AA", u"", u"", 1999, 4, 13, 1, 2}},
    {"VorbisOtherTotalsAndSlash",
     [] { return flacOf({"TRACKNUMBER=5/20", "TOTALTRACKS=99", "DISCNUMBER=2", "TOTALDISCS=3", "ALBUM ARTIST=Spaced"}); },
     1, {u"", u"", u"", u"Spaced", u"", u"", 0, 5, 20, 2, 3}},
    {"Mp4Pairs",
     [] {
         return mp4(join({textItem(kDay, "2004-05-01T07:00:00Z"), box("trkn", dataBox(0, {0, 0, 0, 7, 0, 15, 0, 0})),
                          box("disk", dataBox(0, {0, 0, 0, 1, 0, 2})), textItem("aART", "MP4 AA")}));
     },
     1, {u"", u"", u"", u"MP4 AA", u"", u"", 2004, 7, 15, 1, 2}},
    {"ApeForms",
     [] {
         return join({audio(), apeTag(join({apeItem("Year", "1975"), apeItem("Track", "7/9"), apeItem("Disc", "1"),
                                            apeItem("Album Artist", "Ape AA")}),
                                      4)});
     },
     1, {u"", u"", u"", u"Ape AA", u"", u"", 1975, 7, 9, 1, 0}},
    {"Id3v11TrackByte",
     [] {
         Bytes tag = makeTag("T", "A", "L", "1994", "short comment", 8);
         tag[126] = 11;
         return join({audio(), tag});
     },
     1, {u"T", u"A", u"L", u"", u"Jazz", u"short comment", 1994, 11, 0, 0, 0}},
    {"TextsThatAreNoNumbers",
     [] { return join({id3v2Of({{"TYER", "98"}, {"TRCK", "x/12"}, {"TPOS", "one"}}), audio()}); }, 1,
     {u"", u"", u"", u"", u"", u"", 0, 0, 0, 0, 0}},
    {"NumberTooLargeForADword", [] { return join({id3v2Of({{"TRCK", "4294967296/4294967295"}}), audio()}); }, 1,
     {u"", u"", u"", u"", u"", u"", 0, 0, 4294967295u, 0, 0}},
};

WIDE_FILE_ROWS(Numbers, kNumbers);

} // namespace
