// Matroska and WebM: told by the EBML header's DocType. The properties from the Info's
// duration and scale and the first audio track; the tags by level (the track's over the
// file's untargeted ones, the album's where neither gives a field), then the Segment's title;
// the Tags found past the audio through the SeekHead, or without one by stepping over the
// Clusters, within the budget. Sizes of every length, unknown ones, and sizes that run past
// their parent or the file are read as far as they are sound.
#include "trackinfo/tags/id3v1.h"

#include "audio_rows.h"
#include "file_rows.h"
#include "matroska_builders.h"
#include "wide_rows.h"

using namespace mkv;
using audio::le16;

namespace {

// The Segment's content, padded with a Void element to `total` bytes, so that its bitrate
// over a known length is a round figure.
Bytes sizedTo(const Bytes &content, size_t total)
{
    const size_t voidHeader = 1 + 8;
    return join({content, join({id(kVoid), size(total - content.size() - voidHeader, 8)}),
                 Bytes(total - content.size() - voidHeader, 0)});
}

// A second of audio in 125000 bytes of Segment: 1000 kbit/s.
Bytes secondOf(const Bytes &tracksPart, const std::string &docType = "matroska")
{
    return file(sizedTo(join({info(1000), tracksPart, cluster(100)}), 125000), docType);
}

Bytes oneTrack(const std::string &codecId)
{
    return secondOf(tracks(trackEntry(codecId, 44100, 2)));
}

Bytes infoAtScale(uint64_t scale, const Bytes &duration)
{
    return element(kInfo, join({number(kTimecodeScale, scale), duration}));
}

const AudioRow kProperties[] = {
    {"OpusStereo", [] { return secondOf(stereoOpus()); }, TRUE, kMatroska, kOpus, 1000, 1000, 48000, 2},
    {"WebmVorbisMono", [] { return secondOf(tracks(trackEntry("A_VORBIS", 44100, 1)), "webm"); }, TRUE, kMatroska,
     kVorbis, 1000, 1000, 44100, 1},
    {"Flac", [] { return oneTrack("A_FLAC"); }, TRUE, kMatroska, kFlac, 1000, 1000, 44100, 2},
    {"AacOfAnyVariant", [] { return oneTrack("A_AAC/MPEG4/LC/SBR"); }, TRUE, kMatroska, kAac, 1000, 1000, 44100, 2},
    {"Aac", [] { return oneTrack("A_AAC"); }, TRUE, kMatroska, kAac, 1000, 1000, 44100, 2},
    {"Mp3", [] { return oneTrack("A_MPEG/L3"); }, TRUE, kMatroska, kMp3, 1000, 1000, 44100, 2},
    {"Mp2", [] { return oneTrack("A_MPEG/L2"); }, TRUE, kMatroska, kMp2, 1000, 1000, 44100, 2},
    {"PcmBigEndian", [] { return oneTrack("A_PCM/INT/BIG"); }, TRUE, kMatroska, kPcm, 1000, 1000, 44100, 2},
    {"PcmFloat", [] { return oneTrack("A_PCM/FLOAT/IEEE"); }, TRUE, kMatroska, kPcm, 1000, 1000, 44100, 2},
    {"Alac", [] { return oneTrack("A_ALAC"); }, TRUE, kMatroska, kAlac, 1000, 1000, 44100, 2},
    // Codecs the record names none of keep their figures.
    {"Ac3", [] { return oneTrack("A_AC3"); }, TRUE, kMatroska, kNoCodec, 1000, 1000, 44100, 2},
    {"AFamilysNameLonger", [] { return oneTrack("A_OPUSX"); }, TRUE, kMatroska, kNoCodec, 1000, 1000, 44100, 2},
    {"CodecIdLongerThanAnyKnown", [] { return oneTrack("A_VORBIS/" + std::string(40, 'x')); }, TRUE, kMatroska,
     kVorbis, 1000, 1000, 44100, 2},
    {"SixChannelsAt96k", [] { return secondOf(tracks(trackEntry("A_PCM/INT/LIT", 96000, 6))); }, TRUE, kMatroska,
     kPcm, 1000, 1000, 96000, 6},
    {"FirstAudioTrackAfterAVideoTrack",
     [] {
         return secondOf(tracks(join({trackEntry("V_VP9", 0, 0, kVideoUid, 1), trackEntry("A_OPUS", 48000, 2),
                                      trackEntry("A_FLAC", 96000, 1, 3)})));
     },
     TRUE, kMatroska, kOpus, 1000, 1000, 48000, 2},
    // An entry that leaves out its Audio element states 8000 Hz, one channel.
    {"RateAndChannelsByDefault",
     [] {
         return secondOf(tracks(element(kTrackEntry, join({number(kTrackType, 2), text(kCodecId, "A_OPUS")}))));
     },
     TRUE, kMatroska, kOpus, 1000, 1000, 8000, 1},
    // 2.5 s as a four-byte float of microseconds.
    {"FourByteDurationAtAnotherScale",
     [] {
         return file(sizedTo(join({infoAtScale(1000, float4(kDuration, 2500000.0f)), stereoOpus()}), 125000));
     },
     TRUE, kMatroska, kOpus, 2500, 400, 48000, 2},
    // Without a TimecodeScale, ticks are nanoseconds' millions.
    {"DefaultScale",
     [] { return file(sizedTo(join({element(kInfo, float8(kDuration, 500)), stereoOpus()}), 125000)); }, TRUE,
     kMatroska, kOpus, 500, 2000, 48000, 2},
    {"NoDurationLeavesLengthAndBitrateUnknown",
     [] { return file(join({element(kInfo, number(kTimecodeScale, 1000000)), stereoOpus()})); }, TRUE, kMatroska,
     kOpus, 0, 0, 48000, 2},
    {"DurationOfAnotherSize",
     [] { return file(join({infoAtScale(1000000, element(kDuration, Bytes(5, 0x40))), stereoOpus()})); }, TRUE,
     kMatroska, kOpus, 0, 0, 48000, 2},
    {"AfterAnId3v2Tag", [] { return join({tags::id3v2(3, tags::textFrame(3, "TIT2", "T")), secondOf(stereoOpus())}); },
     TRUE, kMatroska, kOpus, 1000, 1000, 48000, 2},
    // Sizes of eight bytes, and of five, where one would do.
    {"LongSizes",
     [] {
         const Bytes entry = element(kTrackEntry,
                                     join({element(kTrackType, Bytes{2}, 8), element(kCodecId, bytes("A_OPUS"), 5),
                                           element(kAudio, number(kChannels, 2), 8)}),
                                     8);
         return file(sizedTo(join({element(kInfo, float8(kDuration, 1000), 8), element(kTracks, entry, 5)}),
                             125000));
     },
     TRUE, kMatroska, kOpus, 1000, 1000, 8000, 2},
    // A live stream's Segment runs to the file's end.
    {"SegmentOfUnknownSize",
     [] {
         return join({header(), unknownSized(kSegment, sizedTo(join({info(1000), stereoOpus(), cluster(10)}), 125000))});
     },
     TRUE, kMatroska, kOpus, 1000, 1000, 48000, 2},
    {"SegmentCutShort",
     [] {
         return join({header(), stating(kSegment, 1 << 30, sizedTo(join({info(1000), stereoOpus(), cluster(10)}), 125000))});
     },
     TRUE, kMatroska, kOpus, 1000, 1000, 48000, 2},
    // Without a SeekHead the Tracks are found past the Clusters, of known size and unknown.
    {"TracksPastClusters",
     [] {
         return file(sizedTo(join({info(1000), cluster(50000), cluster(50000), stereoOpus()}), 125000));
     },
     TRUE, kMatroska, kOpus, 1000, 1000, 48000, 2},
    {"TracksPastAClusterOfUnknownSize",
     [] {
         return file(sizedTo(join({info(1000), clusterOfUnknownSize(50000), clusterOfUnknownSize(100), stereoOpus()}),
                             125000));
     },
     TRUE, kMatroska, kOpus, 1000, 1000, 48000, 2},
    {"TracksThroughTheSeekHead",
     [] { return file(sizedTo(seekedContent({info(1000), cluster(100000), stereoOpus()}), 125000)); }, TRUE, kMatroska,
     kOpus, 1000, 1000, 48000, 2},
    // Damage: the Segment is known, the audio is not.
    {"NoAudioTrack", [] { return secondOf(tracks(trackEntry("V_VP9", 0, 0, kVideoUid, 1))); }, FALSE, kMatroska,
     kNoCodec, 0, 0, 0, 0},
    {"NoTracks", [] { return file(join({info(1000), cluster(10)})); }, FALSE, kMatroska, kNoCodec, 0, 0, 0, 0},
    {"TrackEntryPastItsParent",
     [] { return file(join({info(1000), element(kTracks, stating(kTrackEntry, 1000, trackEntry("A_OPUS", 48000, 2)))})); },
     FALSE, kMatroska, kNoCodec, 0, 0, 0, 0},
    {"TracksCutShort",
     [] {
         Bytes cut = file(join({info(1000), stereoOpus()}));
         cut.resize(cut.size() - 4);
         return cut;
     },
     FALSE, kMatroska, kNoCodec, 0, 0, 0, 0},
    {"SeekHeadPointingPastTheFile",
     [] { return file(join({seekHeadOf({seek(kTracks, 1ull << 40)}), info(1000), cluster(10)})); }, FALSE, kMatroska,
     kNoCodec, 0, 0, 0, 0},
    {"SeekHeadPointingAtItself",
     [] { return file(join({seekHeadOf({seek(kSeekHead, 0), seek(kTracks, 0)}), info(1000), cluster(10)})); }, FALSE,
     kMatroska, kNoCodec, 0, 0, 0, 0},
    {"NoSegment", [] { return header(); }, FALSE, kUnknownContainer, kNoCodec, 0, 0, 0, 0},
};

AUDIO_ROWS(Matroska, kProperties);

TEST_F(TrackInfoTest, OnlyMatroskaAndWebmDocumentsAreMatroska)
{
    const struct {
        const char *docType;
        bool matroska;
    } cases[] = {{"matroska", true}, {"webm", true}, {"matroskaX", false}, {"mkv", false}, {"", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.docType);
        AudioProperties got;
        readPropertiesOf(writeFile("doc", secondOf(stereoOpus(), c.docType)), &got);
        EXPECT_EQ(got.container == kMatroska, c.matroska);
    }
    // A DocType padded with zeros, as the format allows, is the same type.
    Bytes padded = file(join({info(1000), stereoOpus()}), std::string("webm\0\0", 6));
    AudioProperties got;
    EXPECT_TRUE(readPropertiesOf(writeFile("padded", padded), &got));
    EXPECT_EQ(got.container, kMatroska);
}

// Headers whose sizes do not fit what holds them: no read leaves the file, nothing is claimed
// that is not there.
TEST_F(TrackInfoTest, MatroskaSizesThatDoNotFitAreRefused)
{
    const Bytes body = join({info(1000), stereoOpus()});
    const Bytes cases[] = {
        // The EBML header's own size of all zero bits in its first byte: no length marker.
        join({id(kEbmlHeader), Bytes{0x00, 0x01}, segment(body)}),
        // An EBML header stating more than the file.
        join({stating(kEbmlHeader, 1 << 20, header()), segment(body)}),
        // An EBML header of unknown size.
        join({unknownSized(kEbmlHeader, header()), segment(body)}),
        // The file ends inside the Segment's size.
        join({header(), id(kSegment), Bytes{0x01, 0x00}}),
    };
    for (const Bytes &bytes : cases) {
        AudioProperties got;
        EXPECT_FALSE(readPropertiesOf(writeFile("bad", bytes), &got));
        EXPECT_EQ(got.durationMs, 0u);
    }
}

// ANSI record ------------------------------------------------------------------------------

const FileRow kAnsi[] = {
    {"UntargetedTags",
     [] {
         return tagsAtTheEnd(tagsOf({tag(untargeted(), {{"TITLE", "Song"}, {"ARTIST", "Singer"}, {"ALBUM", "Record"},
                                                         {"DATE", "2019-05-01"}, {"COMMENT", "Nice"}})}));
     },
     1, {"Song", "Singer", "Record", "2019", "Nice", ""}},
    {"SegmentTitleAlone", [] { return file(join({info(1000, "Info title"), stereoOpus()})); }, 1,
     {"Info title", "", "", "", "", ""}},
    {"LeadingId3v2First",
     [] {
         return join({tags::id3v2(3, tags::textFrame(3, "TIT2", "id3")),
                      tagsAtTheEnd(tagsOf({tag(untargeted(), {{"ARTIST", "mkv"}})}))});
     },
     1, {"id3", "", "", "", "", ""}},
    {"NoTag", [] { return file(join({info(1000), stereoOpus()})); }, 0, {}},
};

TRACK_FILE_ROWS(Matroska, kAnsi);

TEST_F(TrackInfoTest, AnId3v1TrailerGivesTodaysRecordOverMatroskaTags)
{
    const Bytes trailer = makeTag("Trailer title", "Trailer artist", "Trailer album", "1980", "Trailer comment", 17);
    const Bytes tagged = tagsAtTheEnd(tagsOf({tag(untargeted(), {{"TITLE", "mkv"}})}));
    std::string path = writeFile("tagged.mka", join({tagged, trailer}));
    TrackInfo fromFile = patternedRecord();
    TrackInfo fromTrailer = patternedRecord();
    ASSERT_EQ(ReadTrackInfo(path.c_str(), &fromFile), 1);
    ASSERT_TRUE(fillTrackInfo(trailer.data(), &fromTrailer));
    EXPECT_EQ(recordBytes(fromFile), recordBytes(fromTrailer));
}

// Wide record: levels ------------------------------------------------------------------------

Bytes songTag()
{
    return tag(untargeted(), {{"TITLE", "Song"}, {"ARTIST", "Singer"}, {"PART_NUMBER", "2"}});
}

Bytes albumTag()
{
    return tag(targetType(50),
               {{"TITLE", "Album"}, {"ARTIST", "Band"}, {"TOTAL_PARTS", "10"}, {"DATE_RELEASED", "1999"}});
}

const wide::Row kLevels[] = {
    {"EveryNameOfTheFile",
     [] {
         return tagsAtTheEnd(tagsOf({tag(untargeted(), {{"TITLE", "T"},
                                                         {"ARTIST", "A"},
                                                         {"ALBUM", "L"},
                                                         {"ALBUM_ARTIST", "AA"},
                                                         {"GENRE", "Jazz"},
                                                         {"DATE", "2019-05-01"},
                                                         {"COMMENT", "C"},
                                                         {"PART_NUMBER", "3"},
                                                         {"TOTAL_PARTS", "12"}})}));
     },
     1, {u"T", u"A", u"L", u"AA", u"Jazz", u"C", 2019, 3, 12, 0, 0}},
    {"OtherNamesOfTrackAndDate",
     [] { return tagsAtTheEnd(tagsOf({tag(untargeted(), {{"TRACK", "4/9"}, {"DATE_RECORDED", "2001"}})})); }, 1,
     {u"", u"", u"", u"", u"", u"", 2001, 4, 9, 0, 0}},
    {"DateReleased", [] { return tagsAtTheEnd(tagsOf({tag(untargeted(), {{"DATE_RELEASED", "2002"}})})); }, 1,
     {u"", u"", u"", u"", u"", u"", 2002, 0, 0, 0, 0}},
    // The Targets of ffmpeg's global tags may also be left out altogether.
    {"NoTargetsAtAll", [] { return tagsAtTheEnd(tagsOf({element(kTagEntry, simpleTag("TITLE", "bare"))})); }, 1,
     {u"bare", u"", u"", u"", u"", u"", 0, 0, 0, 0, 0}},
    {"NamesInAnyCaseAndUtf8",
     [] { return tagsAtTheEnd(tagsOf({tag(untargeted(), {{"title", "Caf\xC3\xA9"}})})); }, 1,
     {u"Caf\u00E9", u"", u"", u"", u"", u"", 0, 0, 0, 0, 0}},
    // The track's tag, wherever it lies, over the file's.
    {"TrackTypeOverridesTheFile",
     [] { return tagsAtTheEnd(tagsOf({songTag(), tag(targetType(30), {{"TITLE", "Track's"}})})); }, 1,
     {u"Track's", u"Singer", u"", u"", u"", u"", 0, 2, 0, 0, 0}},
    {"AudioTrackUidOverridesTheFile",
     [] { return tagsAtTheEnd(tagsOf({songTag(), tag(targetTrack(kAudioUid), {{"ARTIST", "Track's"}})})); }, 1,
     {u"Song", u"Track's", u"", u"", u"", u"", 0, 2, 0, 0, 0}},
    // ffmpeg tags each stream; a stream other than the audio is none of the record's.
    {"AnotherTracksTagIsIgnored",
     [] { return tagsAtTheEnd(tagsOf({tag(targetTrack(kVideoUid), {{"TITLE", "Video"}}), songTag()})); }, 1,
     {u"Song", u"Singer", u"", u"", u"", u"", 0, 2, 0, 0, 0}},
    {"ChaptersTagIsIgnored",
     [] { return tagsAtTheEnd(tagsOf({tag(element(kTargets, number(kTagChapterUid, 5)), {{"TITLE", "Chapter"}})})); },
     1, {}},
    {"OtherLevelsAreIgnored",
     [] { return tagsAtTheEnd(tagsOf({tag(targetType(60), {{"TITLE", "Season"}}), tag(targetType(20), {{"TITLE", "M"}})})); },
     1, {}},
    // The album's tag gives its title as the album, its artist as the album artist, its parts
    // as the track count and its release date as the year, where the file's do not.
    {"AlbumLevelFillsWhatTheFileLacks", [] { return tagsAtTheEnd(tagsOf({albumTag(), songTag()})); }, 1,
     {u"Song", u"Singer", u"Album", u"Band", u"", u"", 1999, 2, 10, 0, 0}},
    {"FileFieldsOverTheAlbums",
     [] {
         return tagsAtTheEnd(tagsOf({albumTag(), tag(untargeted(), {{"ALBUM", "File's album"}, {"DATE", "2005"},
                                                                     {"ALBUM_ARTIST", "File's band"}})}));
     },
     1, {u"", u"", u"File's album", u"File's band", u"", u"", 2005, 0, 10, 0, 0}},
    {"AlbumsTitleIsNeverTheTracks", [] { return tagsAtTheEnd(tagsOf({tag(targetType(50), {{"TITLE", "Album"}})})); },
     1, {u"", u"", u"Album", u"", u"", u"", 0, 0, 0, 0, 0}},
    // As mkvtoolnix writes an album's tag: the level's name, the type value left to its default.
    {"AlbumNamedWithoutItsTypeValue",
     [] { return tagsAtTheEnd(tagsOf({tag(element(kTargets, text(kTargetType, "ALBUM")), {{"TITLE", "Album"}})})); },
     1, {u"", u"", u"Album", u"", u"", u"", 0, 0, 0, 0, 0}},
    {"OtherLevelNamedWithoutItsTypeValue",
     [] { return tagsAtTheEnd(tagsOf({tag(element(kTargets, text(kTargetType, "COLLECTION")), {{"TITLE", "C"}})})); },
     1, {}},
    // The album's Targets after its texts.
    {"TargetsAfterTheTexts",
     [] {
         return tagsAtTheEnd(tagsOf({element(kTagEntry, join({simpleTag("TITLE", "Album"), targetType(50)}))}));
     },
     1, {u"", u"", u"Album", u"", u"", u"", 0, 0, 0, 0, 0}},
    {"SegmentTitleWhereNoTagHasOne",
     [] {
         return file(seekedContent({info(1000, "Info title"), stereoOpus(), cluster(10),
                                    tagsOf({tag(untargeted(), {{"ARTIST", "A"}})})}));
     },
     1, {u"Info title", u"A", u"", u"", u"", u"", 0, 0, 0, 0, 0}},
    {"TagTitleOverTheSegments",
     [] {
         return file(seekedContent({info(1000, "Info title"), stereoOpus(), tagsOf({tag(untargeted(), {{"TITLE", "Tag"}})})}));
     },
     1, {u"Tag", u"", u"", u"", u"", u"", 0, 0, 0, 0, 0}},
    // A SimpleTag inside another refines it and names no field of its own.
    {"NestedSimpleTagsAreNotFields",
     [] {
         Bytes nested = simpleTag("TITLE", "deepest");
         for (int depth = 0; depth < 200; ++depth)
             nested = element(kSimpleTag, join({text(kTagName, "TITLE"), nested}));
         return tagsAtTheEnd(tagsOf({tag(untargeted(), {{"ARTIST", "A"}}), element(kTagEntry, join({untargeted(), nested}))}));
     },
     1, {u"", u"A", u"", u"", u"", u"", 0, 0, 0, 0, 0}},
    {"EmptyValueLeavesTheFieldToTheNext",
     [] { return tagsAtTheEnd(tagsOf({tag(untargeted(), {{"TITLE", ""}, {"TITLE", "second"}})})); }, 1,
     {u"second", u"", u"", u"", u"", u"", 0, 0, 0, 0, 0}},
};

WIDE_FILE_ROWS(MatroskaLevels, kLevels);

// Wide record: where the Tags are ------------------------------------------------------------

Bytes theTags()
{
    return tagsOf({tag(untargeted(), {{"ARTIST", "Found"}})});
}

const wide::Row kPlaces[] = {
    // Past more Clusters than the budget could step over: the SeekHead leads there.
    {"PastTheAudioThroughTheSeekHead", [] { return tagsAtTheEnd(theTags(), 400); }, 1,
     {u"", u"Found", u"", u"", u"", u"", 0, 0, 0, 0, 0}},
    {"PastClustersOfKnownSizeWithoutASeekHead",
     [] { return file(join({info(1000), stereoOpus(), clusters(40, 20000), theTags()})); }, 1,
     {u"", u"Found", u"", u"", u"", u"", 0, 0, 0, 0, 0}},
    {"PastAClusterOfUnknownSize",
     [] {
         Bytes blocks;
         for (int i = 0; i < 30; ++i)
             blocks = join({blocks, element(kSimpleBlock, Bytes(300, 0x5A))});
         return file(join({info(1000), stereoOpus(), unknownSized(kCluster, join({number(kTimecode, 0), blocks})),
                           theTags()}));
     },
     1, {u"", u"Found", u"", u"", u"", u"", 0, 0, 0, 0, 0}},
    {"InASegmentOfUnknownSize",
     [] { return join({header(), unknownSized(kSegment, join({info(1000), stereoOpus(), cluster(5000), theTags()}))}); },
     1, {u"", u"Found", u"", u"", u"", u"", 0, 0, 0, 0, 0}},
    // Writers short of room at the start point at a second SeekHead at the end.
    {"ThroughASecondSeekHead",
     [] {
         const Bytes front = join({info(1000), stereoOpus(), cluster(100000)});
         const Bytes firstSeekHead = seekHeadOf({seek(kSeekHead, 0)});
         const uint64_t secondAt = firstSeekHead.size() + front.size();
         const Bytes second = seekHeadOf({seek(kTags, 0)});
         return file(join({seekHeadOf({seek(kSeekHead, secondAt)}), front,
                           seekHeadOf({seek(kTags, secondAt + second.size())}), theTags()}));
     },
     1, {u"", u"Found", u"", u"", u"", u"", 0, 0, 0, 0, 0}},
    // SeekHeads that lead nowhere or round in a circle: the Info's title is all there is.
    {"SeekHeadsPointingAtEachOther",
     [] {
         const Bytes front = join({info(1000, "Info title"), stereoOpus(), cluster(1000)});
         const Bytes probe = seekHeadOf({seek(kSeekHead, 0)});
         const uint64_t secondAt = probe.size() + front.size();
         return file(join({seekHeadOf({seek(kSeekHead, secondAt)}), front, seekHeadOf({seek(kSeekHead, 0)})}));
     },
     1, {u"Info title", u"", u"", u"", u"", u"", 0, 0, 0, 0, 0}},
    {"SeekHeadPointingAtItself",
     [] { return file(join({seekHeadOf({seek(kSeekHead, 0)}), info(1000, "Info title"), stereoOpus(), cluster(10)})); },
     1, {u"Info title", u"", u"", u"", u"", u"", 0, 0, 0, 0, 0}},
    {"SeekPositionPastTheFile",
     [] {
         return file(join({seekHeadOf({seek(kTags, 1ull << 50)}), info(1000, "Info title"), stereoOpus(), cluster(10)}));
     },
     1, {u"Info title", u"", u"", u"", u"", u"", 0, 0, 0, 0, 0}},
    {"SeekPositionAtSomethingElse",
     [] { return file(join({seekHeadOf({seek(kTags, 0)}), info(1000, "Info title"), stereoOpus(), cluster(10)})); }, 1,
     {u"Info title", u"", u"", u"", u"", u"", 0, 0, 0, 0, 0}},
    // A file cut inside its Tags: what is cut is not read.
    {"TagsCutShort",
     [] {
         Bytes cut = tagsAtTheEnd(tagsOf({tag(untargeted(), {{"ARTIST", "Cut"}})}));
         cut.resize(cut.size() - 2);
         return cut;
     },
     1, {}},
    {"TagStatingMoreThanItsTags",
     [] {
         return tagsAtTheEnd(
             element(kTags, join({stating(kTagEntry, 1000, join({untargeted(), simpleTag("ARTIST", "Overrun")}))})));
     },
     1, {}},
    {"SimpleTagStatingMoreThanItsTag",
     [] {
         return tagsAtTheEnd(tagsOf({element(kTagEntry, join({untargeted(), stating(kSimpleTag, 1 << 20, simpleTag("ARTIST", "x")),
                                                         simpleTag("TITLE", "After")}))}));
     },
     1, {}},
    // Clusters that cost more than the budget to step over: what lies before them is read,
    // and no more than the budget.
    {"PastMoreClustersThanTheBudgetSteps",
     [] { return file(join({info(1000, "Info title"), stereoOpus(), clusters(400, 5000), theTags()})); }, 1,
     {u"Info title", u"", u"", u"", u"", u"", 0, 0, 0, 0, 0}},
};

WIDE_FILE_ROWS(MatroskaPlaces, kPlaces);

TEST_F(TrackInfoTest, ReadTrackInfoWGivesMatroskasPropertiesBesideItsTags)
{
    std::string path = writeFile("song.bin", secondOf(stereoOpus(), "webm"));
    TrackInfoW record = wide::patternedRecord();
    ASSERT_EQ(wide::readWide(path, &record), 1);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(record.codec)), u"Opus");
    EXPECT_EQ(record.durationMs, 1000u);
    EXPECT_EQ(record.bitrate, 1000u);
    EXPECT_EQ(record.sampleRate, 48000u);
    EXPECT_EQ(record.channels, 2u);
}

} // namespace

namespace {

// Tags behind 1.6 MiB of audio cost the reads of the file's start and its end, not of the
// Clusters between.
TEST_F(TrackInfoTest, MatroskaTagsPastTheAudioCostAFewReads)
{
    std::string path = writeFile("far.mka", tagsAtTheEnd(tagsOf({tag(untargeted(), {{"ARTIST", "A"}})}), 400));
    TrackInfoW record = wide::patternedRecord();
    doubles::resetPlatform();
    ASSERT_EQ(wide::readWide(path, &record), 1);
    EXPECT_LE(doubles::fileReads(), 8);
    EXPECT_LE(doubles::bytesDelivered(), 8u * kWindowSize);
}

} // namespace
