// ReadTrackPictureW over real files: every tag that carries pictures, several to a file, in
// the order a player wants them (front covers first, then the others, each in tag order), the
// first tag that holds any giving all; links, damaged and oversized pictures not counted; the
// record and the buffer as the size and capacity rules say; a picture past the read budget.
#include "asf_builders.h"
#include "matroska_builders.h"
#include "picture_builders.h"

using namespace pictures;

namespace {

// The audio builders' namespace shares this name.
using tags::audio;

struct Expected {
    DWORD type;
    std::u16string mime;
    std::u16string description;
    DWORD width;
    DWORD height;
    Bytes data;
};

struct PictureRow {
    const char *name;
    Bytes (*file)();
    std::vector<Expected> (*pictures)();
};

const Bytes kFront = jpeg(500, 400);
const Bytes kBack = png(300, 200);
const Bytes kOther = gif(16, 16);
// Long enough to span several small Ogg pages.
const Bytes kLargeBack = png(300, 200, 2000);

Bytes mp3(const Bytes &tag, const Bytes &trailer = Bytes())
{
    return join({tag, tags::audio(), trailer});
}

Bytes flacFile(std::initializer_list<Bytes> blocks)
{
    return flac(blocks);
}

Bytes oggVorbis(const Bytes &comment)
{
    // Small pages, so that a picture runs over many of them.
    return oggStream(0x1234, {vorbisIdentification(), vorbisCommentPacket(comment), join({bytes("\x05vorbis"), Bytes(30, 0)})}, 3);
}

// Ogg FLAC: the mapping's first packet (version 1.0, three metadata blocks to follow, "fLaC"
// and a STREAMINFO), then each block a packet, in small pages so that a picture spans them.
Bytes oggFlac(const Bytes &comment, const Bytes &second, const Bytes &third)
{
    const Bytes first = join({bytes("\x7F" "FLAC"), {1, 0}, be16(3), bytes("fLaC"), flacBlock(kStreamInfo, Bytes(34, 0))});
    return join({oggStream(9, {first, comment, second, third}, 3), audio()});
}

std::string blockPicture(uint32_t type, const std::string &mime, const std::string &description, const Bytes &data)
{
    return "METADATA_BLOCK_PICTURE=" + base64(flacPicture(type, mime, description, data));
}

// A Matroska file whose attachments lie at the Segment's end, past the audio.
Bytes mkvAttaching(std::initializer_list<Bytes> files, int clusterCount = 1)
{
    return mkv::file(mkv::seekedContent({mkv::info(1000), mkv::stereoOpus(), mkv::clusters(clusterCount, 4096),
                                         mkv::attachmentsOf(files)}));
}

std::vector<Expected> threeKinds()
{
    return {{3, u"image/jpeg", u"front", 500, 400, kFront},
            {4, u"image/png", u"back", 300, 200, kBack},
            {0, u"image/gif", u"other", 16, 16, kOther}};
}

const PictureRow kSources[] = {
    {"Id3v23FrontCoversFirst",
     [] { return mp3(id3v2(3, join({apic(3, "image/png", 4, "back", kBack), apic(3, "image/gif", 0, "other", kOther),
                                     apic(3, "image/jpeg", 3, "front", kFront)}))); },
     threeKinds},
    {"Id3v22FormatsBecomeMimeTypes",
     [] { return mp3(id3v2(2, join({apic(2, "PNG", 4, "back", kBack), apic(2, "JPG", 3, "front", kFront)}))); },
     [] { return std::vector<Expected>{{3, u"image/jpeg", u"front", 500, 400, kFront}, {4, u"image/png", u"back", 300, 200, kBack}}; }},
    {"Id3v24UnsynchronisedFrames",
     [] {
         const Bytes body = unsynchronise(apicBody(4, "image/jpeg", 3, bytes("front"), kFront));
         return mp3(id3v2(4, join({frame(4, "APIC", body, 0x02), apic(4, "image/png", 4, "back", kBack)})));
     },
     [] { return std::vector<Expected>{{3, u"image/jpeg", u"front", 500, 400, kFront}, {4, u"image/png", u"back", 300, 200, kBack}}; }},
    {"Id3v23UnsynchronisedTag",
     [] {
         const Bytes frames = join({apic(3, "image/png", 4, "back", kBack), apic(3, "image/jpeg", 3, "front", kFront)});
         return mp3(id3v2(3, unsynchronise(frames), kUnsynchronised));
     },
     [] { return std::vector<Expected>{{3, u"image/jpeg", u"front", 500, 400, kFront}, {4, u"image/png", u"back", 300, 200, kBack}}; }},
    {"Id3v2DescriptionsInUtf16",
     [] { return mp3(id3v2(3, frame(3, "APIC", apicBody(3, "image/jpeg", 3, utf16le(u"Caf\u00e9"), kFront, kUtf16)))); },
     [] { return std::vector<Expected>{{3, u"image/jpeg", u"Caf\u00e9", 500, 400, kFront}}; }},
    {"LinksAndDamagedFramesAreNoPictures",
     [] {
         const Bytes link = apic(3, "-->", 3, "", bytes("http://example.com/cover.jpg"));
         const Bytes cut = frame(3, "APIC", Bytes{0, 'i', 'm', 'g'});
         return mp3(id3v2(3, join({link, cut, apic(3, "image/png", 4, "back", kBack)})));
     },
     [] { return std::vector<Expected>{{4, u"image/png", u"back", 300, 200, kBack}}; }},
    {"MimeTypesThatNameNoImageComeFromTheBytes",
     [] { return mp3(id3v2(3, join({apic(3, "application/octet-stream", 3, "", kBack), apic(3, "", 0, "", kOther),
                                     apic(3, "image/x-mine", 0, "", Bytes(5, 1))}))); },
     [] { return std::vector<Expected>{{3, u"image/png", u"", 300, 200, kBack}, {0, u"image/gif", u"", 16, 16, kOther},
                                       {0, u"image/x-mine", u"", 0, 0, Bytes(5, 1)}}; }},
    {"FlacBlocksBeforeTheCommentsPictures",
     [] {
         return flacFile({flacBlock(kVorbisComment, vorbisComment({"TITLE=t", blockPicture(3, "image/jpeg", "comment", kFront)})),
                          flacBlock(kPicture, flacPicture(4, "image/png", "back", kBack)),
                          flacBlock(kPicture, flacPicture(3, "image/gif", "front", kOther), true)});
     },
     [] { return std::vector<Expected>{{3, u"image/gif", u"front", 16, 16, kOther}, {3, u"image/jpeg", u"comment", 500, 400, kFront},
                                       {4, u"image/png", u"back", 300, 200, kBack}}; }},
    {"FlacPictureLargerThanItsBlockIsNone",
     [] {
         Bytes lying = flacPicture(3, "image/png", "", kBack);
         lying.resize(lying.size() - 1);
         return flacFile({flacBlock(kPicture, lying), flacBlock(kPicture, flacPicture(0, "image/gif", "", kOther), true)});
     },
     [] { return std::vector<Expected>{{0, u"image/gif", u"", 16, 16, kOther}}; }},
    {"OggVorbisPicturesOverManyPages",
     [] { return oggVorbis(vorbisComment({blockPicture(4, "image/png", "back", kBack), "ARTIST=a",
                                           blockPicture(3, "image/jpeg", "front", kFront)})); },
     [] { return std::vector<Expected>{{3, u"image/jpeg", u"front", 500, 400, kFront}, {4, u"image/png", u"back", 300, 200, kBack}}; }},
    {"Base64WithABadCharacterIsNoPicture",
     [] {
         std::string bad = blockPicture(4, "image/png", "", kBack);
         bad[40] = '!';
         return oggVorbis(vorbisComment({bad, blockPicture(0, "image/gif", "", kOther)}));
     },
     [] { return std::vector<Expected>{{0, u"image/gif", u"", 16, 16, kOther}}; }},
    {"Base64BlockLargerThanItsTextIsNone",
     [] {
         Bytes lying = flacPicture(3, "image/png", "", kBack);
         lying.resize(lying.size() - 3);
         return oggVorbis(vorbisComment({"METADATA_BLOCK_PICTURE=" + base64(lying), blockPicture(0, "image/gif", "", kOther)}));
     },
     [] { return std::vector<Expected>{{0, u"image/gif", u"", 16, 16, kOther}}; }},
    {"OggFlacPictureBlocksBeforeTheCommentsPictures",
     [] {
         return oggFlac(flacBlock(kVorbisComment, vorbisComment({blockPicture(0, "image/gif", "comment", kOther)})),
                        flacBlock(kPicture, flacPicture(4, "image/png", "over pages", kLargeBack)),
                        flacBlock(kPicture, flacPicture(4, "image/png", "second", kBack), true));
     },
     [] { return std::vector<Expected>{{4, u"image/png", u"over pages", 300, 200, kLargeBack}, {4, u"image/png", u"second", 300, 200, kBack},
                                       {0, u"image/gif", u"comment", 16, 16, kOther}}; }},
    {"OggFlacBlockLongerThanItsPacketIsNone",
     [] {
         const Bytes picture = flacPicture(4, "image/png", "", kBack);
         const Bytes lying = join({{kPicture, 0}, be16((uint32_t)picture.size() + 1), picture});
         return oggFlac(flacBlock(kVorbisComment, vorbisComment({})), lying,
                        flacBlock(kPicture, flacPicture(0, "image/gif", "", kOther), true));
     },
     [] { return std::vector<Expected>{{0, u"image/gif", u"", 16, 16, kOther}}; }},
    {"OpusCoverArtWithItsMimeType",
     [] {
         const Bytes comment = vorbisComment({"coverartmime=image/png", "COVERART=" + base64(kBack), "COVERART=" + base64(kOther)});
         return join({oggStream(77, {opusHead(), opusTags(comment)}), tags::audio()});
     },
     [] { return std::vector<Expected>{{3, u"image/png", u"", 300, 200, kBack}, {3, u"image/gif", u"", 16, 16, kOther}}; }},
    {"Mp4CoversByTheirKind",
     [] { return mp4(join({textItem(kName, "t"), box("covr", join({dataBox(14, kBack), dataBox(13, kFront), dataBox(0, kOther)}))})); },
     [] { return std::vector<Expected>{{3, u"image/png", u"", 300, 200, kBack}, {3, u"image/jpeg", u"", 500, 400, kFront},
                                       {3, u"image/gif", u"", 16, 16, kOther}}; }},
    {"ApeCoverArtItems",
     [] {
         const Bytes items = join({apeCover("Cover Art (Back)", "back", kBack), apeItem("Title", "t"),
                                   apeCover("COVER ART (OTHER)", "other", kOther), apeCover("Cover Art (Front)", "front", kFront),
                                   apeItem("Cover Art (Front)", "text, not binary")});
         return mp3(Bytes(), apeTag(items, 5));
     },
     threeKinds},
    {"WaveId3Chunk",
     [] { return wav(riffChunk("id3 ", id3v2(3, join({apic(3, "image/png", 4, "back", kBack), apic(3, "image/jpeg", 3, "front", kFront)})))); },
     [] { return std::vector<Expected>{{3, u"image/jpeg", u"front", 500, 400, kFront}, {4, u"image/png", u"back", 300, 200, kBack}}; }},
    {"AsfAttributesOfBothObjects",
     [] {
         return asf::file({asf::extendedContent({asf::picture(4, u"image/png", u"back", kBack), asf::unicode(u"Title", u"t"),
                                                 asf::picture(3, u"image/jpeg", u"front", kFront)}),
                           asf::headerExtension(asf::metadata(asf::kMetadataLibrary,
                                                              {asf::picture(0, u"image/gif", u"other", kOther)}))});
     },
     threeKinds},
    {"AsfLengthPastTheValueIsNoPicture",
     [] {
         return asf::file({asf::extendedContent({asf::picture(3, u"image/png", u"", kBack, kBack.size() + 1),
                                                 asf::picture(0, u"image/gif", u"", kOther)})});
     },
     [] { return std::vector<Expected>{{0, u"image/gif", u"", 16, 16, kOther}}; }},
    {"TheFirstTagWithPicturesGivesThemAll",
     [] { return mp3(id3v2(3, textFrame(3, "TIT2", "no pictures")), apeTag(apeCover("Cover Art (Back)", "ape", kBack), 1)); },
     [] { return std::vector<Expected>{{4, u"image/png", u"ape", 300, 200, kBack}}; }},
    {"ALaterTagsPicturesAreNotAdded",
     [] { return mp3(id3v2(3, apic(3, "image/gif", 0, "id3", kOther)), apeTag(apeCover("Cover Art (Front)", "ape", kFront), 1)); },
     [] { return std::vector<Expected>{{0, u"image/gif", u"id3", 16, 16, kOther}}; }},
    // Only images count; a name starting "cover" makes the front cover.
    {"MatroskaAttachedImagesCoverFirst",
     [] {
         return mkvAttaching({mkv::attachedFile("font.ttf", "application/x-truetype-font", "", Bytes(64, 7)),
                              mkv::attachedFile("back.png", "image/png", "back", kBack),
                              mkv::attachedFile("Cover.JPG", "IMAGE/JPEG", "front", kFront)});
     },
     [] { return std::vector<Expected>{{3, u"IMAGE/JPEG", u"front", 500, 400, kFront}, {0, u"image/png", u"back", 300, 200, kBack}}; }},
    // Past more audio than the budget could step over: the SeekHead leads there.
    {"MatroskaAttachmentsPastTheClusters",
     [] { return mkvAttaching({mkv::attachedFile("cover.gif", "image/gif", "", kOther)}, 400); },
     [] { return std::vector<Expected>{{3, u"image/gif", u"", 16, 16, kOther}}; }},
    {"MatroskaFileDataPastItsAttachmentIsNone",
     [] {
         return mkvAttaching({mkv::attachedFile("a.gif", "image/gif", "", kOther),
                              mkv::attachedFileWith("cover.png", "image/png", "", mkv::stating(mkv::kFileData, 1 << 20, kBack))});
     },
     [] { return std::vector<Expected>{{0, u"image/gif", u"", 16, 16, kOther}}; }},
    {"MatroskaFileDataPastTheFileIsNone",
     [] {
         Bytes cut = mkvAttaching({mkv::attachedFile("cover.png", "image/png", "", kBack)});
         cut.resize(cut.size() - 20);
         return cut;
     },
     [] { return std::vector<Expected>{}; }},
};

class PictureSourceTest : public TrackInfoTest, public ::testing::WithParamInterface<PictureRow> {};

TEST_P(PictureSourceTest, EachPictureInPlayerOrder)
{
    const PictureRow &row = GetParam();
    const std::string path = writeFile("tagged", row.file());
    const std::vector<Expected> expected = row.pictures();
    for (DWORD index = 0; index < expected.size(); ++index) {
        SCOPED_TRACE(index);
        TrackPictureW picture = patternedPicture();
        Bytes data(expected[index].data.size() + 8, kUntouched);
        ASSERT_EQ(readPicture(path, index, &picture, data.data(), (DWORD)data.size()), 1);
        EXPECT_EQ(picture.size, sizeof picture);
        EXPECT_EQ(picture.type, expected[index].type);
        EXPECT_EQ(text(picture.mimeType), expected[index].mime);
        EXPECT_EQ(text(picture.description), expected[index].description);
        EXPECT_EQ(picture.width, expected[index].width);
        EXPECT_EQ(picture.height, expected[index].height);
        EXPECT_EQ(picture.count, expected.size());
        ASSERT_EQ(picture.dataSize, expected[index].data.size());
        EXPECT_EQ(Bytes(data.begin(), data.begin() + picture.dataSize), expected[index].data);
        EXPECT_EQ(Bytes(data.begin() + picture.dataSize, data.end()), Bytes(8, kUntouched)) << "nothing past the picture";
    }
    TrackPictureW past = patternedPicture();
    EXPECT_EQ(readPicture(path, (DWORD)expected.size(), &past, NULL, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(Tags, PictureSourceTest, ::testing::ValuesIn(kSources), rowName<PictureRow>);

Bytes coveredSong()
{
    return mp3(id3v2(3, join({apic(3, "image/jpeg", 3, "front", kFront), apic(3, "image/png", 4, "back", kBack)})));
}

bool untouchedAfterSize(const TrackPictureW &picture)
{
    const BYTE *first = reinterpret_cast<const BYTE *>(&picture) + sizeof picture.size;
    return Bytes(first, first + sizeof picture - sizeof picture.size) == Bytes(sizeof picture - sizeof picture.size, kUntouched);
}

// Ways to 0: the record and the buffer stay as the host gave them.
struct RefusedRow {
    const char *name;
    bool nullName;
    bool nullRecord;
    DWORD size;
    const char *file;
    DWORD index;
};

const RefusedRow kRefused[] = {
    {"NullName", true, false, sizeof(TrackPictureW), "song.mp3", 0},
    {"NullRecord", false, true, sizeof(TrackPictureW), "song.mp3", 0},
    {"SizeOfNoRecord", false, false, 0, "song.mp3", 0},
    {"SizeOneShort", false, false, sizeof(TrackPictureW) - 1, "song.mp3", 0},
    {"NoSuchFile", false, false, sizeof(TrackPictureW), "missing.mp3", 0},
    {"IndexAtTheCount", false, false, sizeof(TrackPictureW), "song.mp3", 2},
    {"IndexFarPastTheCount", false, false, sizeof(TrackPictureW), "song.mp3", 0xFFFFFFFF},
    {"FileWithoutPictures", false, false, sizeof(TrackPictureW), "plain.mp3", 0},
};

class PictureRefusedTest : public TrackInfoTest, public ::testing::WithParamInterface<RefusedRow> {};

TEST_P(PictureRefusedTest, LeavesRecordAndBufferUntouched)
{
    const RefusedRow &row = GetParam();
    writeFile("song.mp3", coveredSong());
    writeFile("plain.mp3", mp3(id3v2(3, textFrame(3, "TIT2", "t"))));
    TrackPictureW picture = patternedPicture(row.size);
    Bytes data(4096, kUntouched);
    const std::u16string name = wide::wideName(pathOf(row.file));
    EXPECT_EQ(ReadTrackPictureW(row.nullName ? NULL : reinterpret_cast<const WCHAR *>(name.c_str()), row.index,
                                row.nullRecord ? NULL : &picture, data.data(), (DWORD)data.size()),
              0);
    EXPECT_EQ(picture.size, row.size);
    EXPECT_TRUE(untouchedAfterSize(picture));
    EXPECT_EQ(data, Bytes(4096, kUntouched));
}

INSTANTIATE_TEST_SUITE_P(Calls, PictureRefusedTest, ::testing::ValuesIn(kRefused), rowName<RefusedRow>);

TEST_F(TrackInfoTest, ACapacityTooSmallCopiesNothingButTellsTheSize)
{
    const std::string path = writeFile("song.mp3", coveredSong());
    const DWORD capacities[] = {0, (DWORD)kFront.size() - 1};
    for (DWORD capacity : capacities) {
        TrackPictureW picture = patternedPicture();
        Bytes data(kFront.size(), kUntouched);
        ASSERT_EQ(readPicture(path, 0, &picture, data.data(), capacity), 1) << capacity;
        EXPECT_EQ(picture.dataSize, kFront.size());
        EXPECT_EQ(picture.width, 500u) << "the size is read from the file";
        EXPECT_EQ(data, Bytes(kFront.size(), kUntouched)) << capacity;
    }
    TrackPictureW asked = patternedPicture();
    ASSERT_EQ(readPicture(path, 1, &asked, NULL, 0), 1);
    EXPECT_EQ(asked.dataSize, kBack.size());
    EXPECT_EQ(text(asked.mimeType), u"image/png");
}

TEST_F(TrackInfoTest, ALargerRecordGetsThisVersionsFieldsAndNothingPast)
{
    const std::string path = writeFile("song.mp3", coveredSong());
    struct Larger {
        TrackPictureW picture;
        BYTE later[32];
    } larger;
    memset(&larger, kUntouched, sizeof larger);
    larger.picture.size = sizeof larger;
    ASSERT_EQ(readPicture(path, 0, &larger.picture, NULL, 0), 1);
    EXPECT_EQ(larger.picture.size, sizeof larger) << "never written";
    EXPECT_EQ(larger.picture.count, 2u);
    EXPECT_EQ(Bytes(larger.later, larger.later + sizeof larger.later), Bytes(sizeof larger.later, kUntouched));
}

TEST_F(TrackInfoTest, APictureLargerThanTheReadBudgetIsReadWhole)
{
    const Bytes large = png(4000, 3000, 3 * 1024 * 1024 / 2);
    struct LargeRow {
        const char *name;
        Bytes file;
    } rows[] = {
        {"Apic", mp3(id3v2(3, join({apic(3, "image/png", 3, "large", large), apic(3, "image/gif", 4, "", kOther)})))},
        {"UnsynchronisedApic", mp3(id3v2(4, frame(4, "APIC", unsynchronise(apicBody(4, "image/png", 3, bytes("large"), large)), 0x02)))},
        {"OggBase64", oggVorbis(vorbisComment({blockPicture(3, "image/png", "large", large)}))},
        {"MatroskaAttachment", mkvAttaching({mkv::attachedFile("cover.png", "image/png", "large", large)})},
        {"AsfMetadataLibrary", asf::file({asf::headerExtension(asf::metadata(
                                   asf::kMetadataLibrary, {asf::picture(3, u"image/png", u"large", large)}))})},
    };
    for (const LargeRow &row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = writeFile(row.name, row.file);
        doubles::resetPlatform();
        TrackPictureW picture = patternedPicture();
        Bytes data(large.size());
        ASSERT_EQ(readPicture(path, 0, &picture, data.data(), (DWORD)data.size()), 1);
        EXPECT_EQ(picture.dataSize, large.size());
        EXPECT_EQ(picture.width, 4000u);
        EXPECT_TRUE(data == large);
        EXPECT_EQ(doubles::liveFileHandles(), 0);
        EXPECT_EQ(doubles::liveGlobalBlocks(), 0);
        doubles::resetPlatform();
    }
}

} // namespace
