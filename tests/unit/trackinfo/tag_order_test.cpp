// Which tag fills the record: an ID3v1 trailer whenever there is one, byte for byte as before;
// otherwise ID3v2, then APE, then the stream's own comments; a tag without any of the six
// fields counts as none, so the next is tried.
#include "trackinfo/tags/id3v1.h"

#include "file_rows.h"

using namespace tags;

namespace {

Bytes id3v2Titled(const std::string &text)
{
    return id3v2(3, textFrame(3, "TIT2", text));
}

Bytes apeTitled(const std::string &text)
{
    return apeTag(apeItem("Title", text), 1);
}

Bytes pictureOnly()
{
    return id3v2(3, frame(3, "APIC", Bytes(2000, 0x42)));
}

TEST_F(TrackInfoTest, AnId3v1TrailerGivesTodaysRecordWhateverElseTheFileCarries)
{
    const Bytes trailer = makeTag("Trailer title", "Trailer artist", "Trailer album", "1980", "Trailer comment", 200);
    const Bytes others[] = {
        join({id3v2Titled("ID3v2 title"), audio()}),
        join({audio(), apeTitled("APE title")}),
        flac({flacBlock(kVorbisComment, vorbisComment({"TITLE=FLAC title"}), true)}),
        mp4(textItem(kName, "MP4 title")),
    };
    for (const Bytes &other : others) {
        std::string path = writeFile("both", join({other, trailer}));
        TrackInfo fromFile = patternedRecord();
        TrackInfo fromTrailer = patternedRecord();
        ASSERT_EQ(ReadTrackInfo(path.c_str(), &fromFile), 1);
        ASSERT_TRUE(fillTrackInfo(trailer.data(), &fromTrailer));
        EXPECT_EQ(recordBytes(fromFile), recordBytes(fromTrailer));
    }
}

const FileRow kOrder[] = {
    {"Id3v2BeforeApe", [] { return join({id3v2Titled("ID3v2"), audio(), apeTitled("APE")}); }, 1,
     {"ID3v2", "", "", "", "", ""}},
    {"ApeWhenId3v2HasNoField", [] { return join({pictureOnly(), audio(), apeTitled("APE")}); }, 1,
     {"APE", "", "", "", "", ""}},
    {"Id3v2BeforeFlac",
     [] { return join({id3v2Titled("ID3v2"), flac({flacBlock(kVorbisComment, vorbisComment({"TITLE=FLAC"}), true)})}); },
     1, {"ID3v2", "", "", "", "", ""}},
    {"ApeBeforeFlac",
     [] { return join({flac({flacBlock(kVorbisComment, vorbisComment({"TITLE=FLAC"}), true)}), apeTitled("APE")}); }, 1,
     {"APE", "", "", "", "", ""}},
    {"FlacWhenApeHasNoField",
     [] {
         return join({flac({flacBlock(kVorbisComment, vorbisComment({"TITLE=FLAC"}), true)}),
                      apeTag(apeItem("Track", "1"), 1)});
     },
     1, {"FLAC", "", "", "", "", ""}},
    {"NoFieldAnywhere",
     [] { return join({pictureOnly(), flac({flacBlock(kVorbisComment, vorbisComment({"TRACK=1"}), true)})}); }, 0, {}},
    {"NoTagAtAll", [] { return audio(5000); }, 0, {}},
    {"ShorterThanATrailer", [] { return id3v2Titled("Tiny"); }, 1, {"Tiny", "", "", "", "", ""}},
};

TRACK_FILE_ROWS(Order, kOrder);

} // namespace
