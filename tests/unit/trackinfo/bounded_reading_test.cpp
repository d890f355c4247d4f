// What reading costs and how far it goes: a 2 MB cover picture ahead of the texts is sought
// past in a few reads; a file whose structure would take more than the budget gives what it
// found within it, or 0; a file cut anywhere gives each field whole or not at all; tags past
// 4 GiB are found.
#include "file_rows.h"

using namespace tags;

namespace {

const size_t kCoverBytes = 2 * 1024 * 1024;

struct CostRow {
    const char *name;
    Bytes (*make)();
    int mostReads;
};

void PrintTo(const CostRow &row, std::ostream *out)
{
    *out << row.name;
}

const CostRow kPictures[] = {
    // The trailer, the tag's start, and the frames after the picture.
    {"Id3v23", [] { return join({id3v2(3, join({frame(3, "APIC", Bytes(kCoverBytes, 0xD8)), textFrame(3, "TIT2", "Title")})), audio()}); }, 3},
    {"Id3v24", [] { return join({id3v2(4, join({frame(4, "APIC", Bytes(kCoverBytes, 0xD8)), textFrame(4, "TIT2", "Title")})), audio()}); }, 3},
    {"FlacPictureBlock",
     [] { return flac({flacBlock(kPicture, Bytes(kCoverBytes, 0xD8)), flacBlock(kVorbisComment, vorbisComment({"TITLE=Title"}), true)}); },
     4},
    {"Mp4CoverItem",
     [] { return mp4(join({box("covr", dataBox(13, Bytes(kCoverBytes, 0xD8))), textItem(kName, "Title")})); }, 4},
    {"ApeCoverItem",
     [] {
         return join({audio(), apeTag(join({apeItem("Cover Art (Front)", std::string(kCoverBytes, '\xD8'), kApeBinary),
                                             apeItem("Title", "Title")}),
                                       2)});
     },
     5},
};

class TrackPictureTest : public TrackInfoTest, public ::testing::WithParamInterface<CostRow> {};

TEST_P(TrackPictureTest, ACoverPictureAheadOfTheTextsIsSoughtPast)
{
    std::string path = writeFile("cover", GetParam().make());
    TrackInfo record = patternedRecord();
    ASSERT_EQ(ReadTrackInfo(path.c_str(), &record), 1);
    EXPECT_STREQ(std::string(record.title, 5).c_str(), "Title");
    EXPECT_LE(doubles::fileReads(), GetParam().mostReads);
    EXPECT_LT(doubles::bytesDelivered(), 6u * 4096u) << "the picture is not read";
}

INSTANTIATE_TEST_SUITE_P(Formats, TrackPictureTest, ::testing::ValuesIn(kPictures), rowName<CostRow>);

TEST_F(TrackInfoTest, AnOggCommentPastAPictureCostsOneReadPerPage)
{
    // Each page of the picture's comment holds 255 segments of 255 bytes; only its header is read.
    const std::string picture = "METADATA_BLOCK_PICTURE=" + std::string(kCoverBytes, 'Q');
    std::string path = writeFile("cover.ogg", oggStream(1, {vorbisIdentification(),
                                                             vorbisCommentPacket(vorbisComment({picture, "TITLE=Title"}))}));
    TrackInfo record = patternedRecord();
    ASSERT_EQ(ReadTrackInfo(path.c_str(), &record), 1);
    EXPECT_STREQ(std::string(record.title, 5).c_str(), "Title");
    const int pages = (int)(kCoverBytes / (255 * 255)) + 1;
    EXPECT_LE(doubles::fileReads(), pages + 4);
    EXPECT_LT(doubles::bytesDelivered(), (uint64_t)(pages + 4) * 4096u);
}

// Structures that would take more reading than the budget allows.
const FileRow kBudget[] = {
    {"UnsynchronisedPictureReadThroughUntilTheBudgetEnds",
     [] {
         Bytes frames = join({textFrame(3, "TPE1", "Before"), frame(3, "APIC", Bytes(kCoverBytes, 0x11)),
                              textFrame(3, "TIT2", "Beyond the budget")});
         return join({id3v2(3, unsynchronise(frames), kUnsynchronised), audio()});
     },
     1, {"", "Before", "", "", "", ""}},
    {"ManyTinyComments",
     [] {
         Bytes comments = join({le32(0), le32(400000)});
         const Bytes one = join({le32(3), bytes("X=y")});
         for (int i = 0; i < 400000; ++i)
             comments.insert(comments.end(), one.begin(), one.end());
         return flac({flacBlock(kPadding, Bytes(10, 0)), flacBlock(kVorbisComment, comments, true)});
     },
     0, {}},
    {"ManyTinyBoxesAheadOfMoov",
     [] {
         Bytes boxes;
         for (int i = 0; i < 300000; ++i) {
             Bytes free = box("free", Bytes());
             boxes.insert(boxes.end(), free.begin(), free.end());
         }
         return join({ftyp(), boxes, box("moov", box("udta", box("meta", join({Bytes(4, 0), box("ilst", textItem(kName, "Far"))}))))});
     },
     0, {}},
};

TRACK_FILE_ROWS(Budget, kBudget);

// A file cut at any length gives 0, or each field either as the whole file gives it or empty.
Bytes (*const kWholeFiles[])() = {
    [] { return join({id3v2(3, join({textFrame(3, "TIT2", "Title"), textFrame(3, "TPE1", "Artist"), textFrame(3, "TALB", "Album")})), audio(20)}); },
    [] { return join({id3v2(3, unsynchronise(join({frame(3, "TIT2", textBody(kLatin1, {0xFF, 0xFF})), textFrame(3, "TPE1", "Artist")})), kUnsynchronised)}); },
    [] { return join({id3v2(4, join({frame(4, "TIT2", textBody(kUtf16, utf16le(u"Title"))), textFrame(4, "TPE1", "Artist")}))}); },
    [] { return join({audio(20), apeTag(join({apeItem("Title", "Title"), apeItem("Artist", "Artist")}), 2)}); },
    [] { return flac({flacBlock(kVorbisComment, vorbisComment({"TITLE=Title", "ARTIST=Artist"}), true)}); },
    [] { return oggStream(3, {vorbisIdentification(), vorbisCommentPacket(vorbisComment({"TITLE=Title", "ARTIST=Artist"}))}, 1); },
    [] { return oggStream(4, {opusHead(), opusTags(vorbisComment({"TITLE=Title", "ARTIST=Artist"}))}); },
    [] { return oggStream(5, {join({bytes("Speex   "), Bytes(72, 1)}), vorbisComment({"TITLE=Title", "ARTIST=Artist"})}, 2); },
    [] {
        return oggStream(6, {join({bytes("\x7F" "FLAC"), Bytes(46, 1)}),
                             flacBlock(kVorbisComment, vorbisComment({"TITLE=Title", "ARTIST=Artist"}), true)});
    },
    [] { return mp4(join({textItem(kName, "Title"), textItem(kArtistItem, "Artist")})); },
};

TEST_F(TrackInfoTest, AFileCutAnywhereGivesWholeFieldsOrNone)
{
    const size_t kFieldStarts[] = {0, 31, 62, 93, 98, 129};
    for (Bytes (*make)() : kWholeFiles) {
        const Bytes whole = make();
        std::string path = writeFile("whole", whole);
        TrackInfo full = patternedRecord();
        ASSERT_EQ(ReadTrackInfo(path.c_str(), &full), 1);
        const Bytes fullBytes = recordBytes(full);

        for (size_t length = 0; length < whole.size(); ++length) {
            SCOPED_TRACE("a file of " + std::to_string(whole.size()) + " bytes cut to " + std::to_string(length));
            path = writeFile("cut", Bytes(whole.begin(), whole.begin() + length));
            TrackInfo record = patternedRecord();
            const int result = ReadTrackInfo(path.c_str(), &record);
            const Bytes got = recordBytes(record);
            if (result == 0) {
                ASSERT_TRUE(untouched(record));
                continue;
            }
            for (size_t f = 0; f < 6; ++f) {
                const size_t end = f + 1 < 6 ? kFieldStarts[f + 1] : sizeof record;
                const Bytes field(got.begin() + kFieldStarts[f], got.begin() + end);
                const Bytes wholeField(fullBytes.begin() + kFieldStarts[f], fullBytes.begin() + end);
                Bytes empty(end - kFieldStarts[f], kUntouched);
                empty[0] = 0;
                ASSERT_TRUE(field == wholeField || field == empty) << "field " << f;
            }
            ASSERT_EQ(doubles::readsPastTheEnd(), 0);
        }
    }
}

// Tags found past 4 GiB; the holes take no disk.
const uint64_t kFiveGiB = 5ull << 30;

TEST_F(TrackInfoTest, TagsOfFilesLargerThan4GiBAreFound)
{
    const Bytes moov = box("moov", box("udta", box("meta", join({Bytes(4, 0), box("ilst", textItem(kName, "MP4 far"))}))));
    const Bytes head = join({ftyp(), be32(1), bytes("mdat"), be32(0), be32(0)});
    Bytes mp4Head = head;
    const uint64_t mdatSize = kFiveGiB - ftyp().size() - moov.size();
    Bytes size = join({be32((uint32_t)(mdatSize >> 32)), be32((uint32_t)mdatSize)});
    std::copy(size.begin(), size.end(), mp4Head.end() - 8);

    const struct {
        const char *name;
        Bytes head, tail;
        const char *title;
    } files[] = {
        {"APE at the end", audio(16), apeTag(apeItem("Title", "APE far"), 1), "APE far"},
        {"MP4 moov after a 64-bit mdat", mp4Head, moov, "MP4 far"},
        {"ID3v2 at the start", id3v2(3, textFrame(3, "TIT2", "ID3v2 near")), audio(16), "ID3v2 near"},
    };
    for (const auto &file : files) {
        std::string path = writeSparseFile("large", kFiveGiB, file.tail, file.head);
        if (path.empty())
            GTEST_SKIP() << "the file system cannot hold a sparse file of 5 GiB";
        TrackInfo record = {};
        EXPECT_EQ(ReadTrackInfo(path.c_str(), &record), 1) << file.name;
        EXPECT_STREQ(record.title, file.title) << file.name;
    }
}

} // namespace
