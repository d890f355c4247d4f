// Vorbis comments in FLAC (the VORBIS_COMMENT block among others) and in Ogg Vorbis and Opus
// (the second packet of the first stream, over as many pages as it takes): the names in any
// case, the first value of each, COMMENT or DESCRIPTION, DATE's year; sizes that lie.
#include "file_rows.h"

using namespace tags;

namespace {

Bytes allSix()
{
    return vorbisComment({"TITLE=Title", "ARTIST=Artist", "ALBUM=Album", "DATE=1999-12-31", "COMMENT=Comment",
                          "GENRE=Jazz"});
}

const Fields kAllSix = {"Title", "Artist", "Album", "1999", "Comment", "Jazz"};

Bytes flacWith(const Bytes &comment)
{
    return flac({flacBlock(kVorbisComment, comment, true)});
}

Bytes vorbisFile(const Bytes &comment, size_t segmentsPerPage = 255)
{
    return oggStream(0x1234, {vorbisIdentification(), vorbisCommentPacket(comment), join({bytes("\x05vorbis"), Bytes(30, 0)})},
                     segmentsPerPage);
}

Bytes opusFile(const Bytes &comment)
{
    return join({oggStream(77, {opusHead(), opusTags(comment)}), audio()});
}

const FileRow kComments[] = {
    {"FlacAllSix", [] { return flacWith(allSix()); }, 1, kAllSix},
    {"OggVorbisAllSix", [] { return vorbisFile(allSix()); }, 1, kAllSix},
    {"OggOpusAllSix", [] { return opusFile(allSix()); }, 1, kAllSix},
    {"NamesWithoutCaseAndFirstValues",
     [] { return flacWith(vorbisComment({"title=first", "Title=second", "aRtIsT=Mixed", "ALBUM=Caf\xC3\xA9"})); }, 1,
     {"first", "Mixed", "Caf\xE9", "", "", ""}},
    {"DescriptionStandsForTheComment", [] { return flacWith(vorbisComment({"DESCRIPTION=Described"})); }, 1,
     {"", "", "", "", "Described", ""}},
    {"TheFirstOfCommentAndDescription",
     [] { return flacWith(vorbisComment({"COMMENT=Commented", "DESCRIPTION=Described"})); }, 1,
     {"", "", "", "", "Commented", ""}},
    {"NamesThatOnlyBeginLikeOurs",
     [] { return flacWith(vorbisComment({"TITLESORT=no", "DATE2=no", "GENRE", "ARTIST=yes"})); }, 1,
     {"", "yes", "", "", "", ""}},
    {"EmptyValueLeavesTheFieldToALaterOne", [] { return flacWith(vorbisComment({"TITLE=", "TITLE=Later"})); }, 1,
     {"Later", "", "", "", "", ""}},
    {"GenreNumber", [] { return opusFile(vorbisComment({"GENRE=(5)"})); }, 1, {"", "", "", "", "", slot("Funk")}},
    {"FlacBlocksBeforeTheCommentArePassedOver",
     [] {
         return flac({flacBlock(kPicture, Bytes(70000, 0xAB)), flacBlock(kPadding, Bytes(100, 0)),
                      flacBlock(kVorbisComment, vorbisComment({"TITLE=After picture"}), true)});
     },
     1, {"After picture", "", "", "", "", ""}},
    {"FlacAfterAnId3v2TagWithoutFields",
     [] { return join({id3v2(3, textFrame(3, "TXXX", "x")), flacWith(vorbisComment({"TITLE=Behind ID3"}))}); }, 1,
     {"Behind ID3", "", "", "", "", ""}},
    {"OggCommentOverManyPages",
     [] { return vorbisFile(vorbisComment({"LYRICS=" + std::string(20000, 'l'), "TITLE=Far", "ARTIST=Away"}), 3); },
     1, {"Far", "Away", "", "", "", ""}},
    {"OggPagesOfAnotherStreamArePassedOver",
     [] {
         Bytes ours = vorbisFile(vorbisComment({"TITLE=Ours"}), 1);
         // The first page of our stream, then one of another, then the rest of ours.
         size_t firstPage = 27 + 1 + ours[27];
         Bytes other = oggPage(999, 0, {5}, bytes("TITLE"));
         return join({Bytes(ours.begin(), ours.begin() + firstPage), other, Bytes(ours.begin() + firstPage, ours.end())});
     },
     1, {"Ours", "", "", "", "", ""}},
    {"OggOfAnotherCodec", [] { return oggStream(5, {bytes("\x80theora" + std::string(40, 0)), vorbisCommentPacket(allSix())}); },
     0, {}},
    {"OggWithoutItsFirstPageFlag",
     [] {
         Bytes file = vorbisFile(allSix());
         file[5] = 0;
         return file;
     },
     0, {}},
    // Damage: the comments before it, or 0.
    {"VendorLengthBeyondTheBlock", [] { return flacWith(join({le32(0x7FFFFFFF), bytes("vendor")})); }, 0, {}},
    {"CountLargerThanTheComments",
     [] { return flacWith(join({le32(0), le32(0xFFFFFFFFu), le32(9), bytes("TITLE=One")})); }, 1,
     {"One", "", "", "", "", ""}},
    {"CommentLengthBeyondTheBlock",
     [] { return flacWith(join({le32(0), le32(2), le32(10), bytes("TITLE=Kept"), le32(1000), bytes("ARTIST=Liar")})); },
     1, {"Kept", "", "", "", "", ""}},
    {"FlacBlockLengthBeyondTheFile",
     [] {
         Bytes file = join({bytes("fLaC"), flacBlock(kStreamInfo, Bytes(34, 0)),
                            flacBlock(kVorbisComment, vorbisComment({"TITLE=Cut"}), true)});
         file.resize(file.size() - 2);
         return file;
     },
     0, {}},
    {"FlacInvalidBlockType",
     [] { return flac({flacBlock(127, Bytes(4, 0)), flacBlock(kVorbisComment, allSix(), true)}); }, 0, {}},
    {"FlacLastBlockBeforeTheComment",
     [] { return flac({flacBlock(kPadding, Bytes(4, 0), true), flacBlock(kVorbisComment, allSix(), true)}); }, 0,
     {}},
    {"OggFileCutInsideTheComment",
     [] {
         Bytes file = vorbisFile(vorbisComment({"TITLE=Early", "LYRICS=" + std::string(3000, 'l'), "ARTIST=Late"}), 2);
         file.resize(file.size() - 800);
         return file;
     },
     1, {"Early", "", "", "", "", ""}},
    {"OggPageWithoutItsContinuation",
     [] {
         Bytes file = vorbisFile(vorbisComment({"TITLE=Early", "ARTIST=" + std::string(600, 'a')}), 2);
         // The comment's second page no longer says that it goes on with the packet.
         size_t page = 0;
         for (int pages = 0; pages < 2; ++pages) {
             size_t segments = file[page + 26];
             size_t length = 27 + segments;
             for (size_t i = 0; i < segments; ++i)
                 length += file[page + 27 + i];
             page += length;
         }
         file[page + 5] &= (BYTE)~kContinued;
         return file;
     },
     1, {"Early", "", "", "", "", ""}},
};

TRACK_FILE_ROWS(VorbisComments, kComments);

} // namespace
