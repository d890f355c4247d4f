// MP4 metadata: the items of moov/udta/meta/ilst, meta with and without its version and flags,
// boxes passed over on the way, 64-bit and to-the-end sizes, gnre's number; sizes that lie.
#include "file_rows.h"

using namespace tags;

namespace {

Bytes allSixItems()
{
    return join({textItem(kName, "Title"), textItem(kArtistItem, "Artist"), textItem(kAlbumItem, "Album"),
                 textItem(kDay, "1999-12-31T08:00:00Z"), textItem(kCommentItem, "Comment"),
                 textItem(kGenreItem, "Jazz")});
}

const Fields kAllSix = {"Title", "Artist", "Album", "1999", "Comment", "Jazz"};

Bytes ilstMeta(const Bytes &items)
{
    return box("meta", join({Bytes(4, 0), box("ilst", items)}));
}

const FileRow kMp4[] = {
    {"AllSix", [] { return mp4(allSixItems()); }, 1, kAllSix},
    {"MetaWithoutVersionAndFlags", [] { return mp4(allSixItems(), false); }, 1, kAllSix},
    {"Utf8Texts", [] { return mp4(textItem(kName, "Ca plane \xC3\xA0 Paris")); }, 1,
     {"Ca plane \xE0 Paris", "", "", "", "", ""}},
    {"GenreNumberIsTheCodePlusOne", [] { return mp4(genreNumberItem(9)); }, 1, {"", "", "", "", "", slot("Jazz")}},
    {"GenreNumberBeyondTheTable", [] { return mp4(genreNumberItem(300)); }, 1, {"", "", "", "", "", slot("Unknown")}},
    {"GenreNumberZeroNamesNothing", [] { return mp4(genreNumberItem(0)); }, 0, {}},
    {"TheFirstOfGenreTextAndNumber", [] { return mp4(join({textItem(kGenreItem, "Text"), genreNumberItem(9)})); }, 1,
     {"", "", "", "", "", "Text"}},
    {"OtherItemsAndNamedOnesArePassedOver",
     [] {
         Bytes freeform = box("----", join({box("mean", bytes("com.apple.iTunes")), box("name", bytes("\xA9nam")),
                                            dataBox(kMp4Utf8, bytes("not the title"))}));
         return mp4(join({box("covr", dataBox(13, Bytes(5000, 0xD8))), freeform, textItem(kName, "Title")}));
     },
     1, {"Title", "", "", "", "", ""}},
    {"ItemWithABinaryValue", [] { return mp4(join({box(kName, dataBox(0, bytes("bin"))), textItem(kArtistItem, "A")})); },
     1, {"", "A", "", "", "", ""}},
    {"MoovAfterALargeMdat",
     [] {
         Bytes moov = box("moov", box("udta", ilstMeta(textItem(kName, "Late moov"))));
         return join({ftyp(), largeBox("mdat", 16 + 3000, Bytes(3000, 0)), moov});
     },
     1, {"Late moov", "", "", "", "", ""}},
    {"LastBoxRunsToTheEnd",
     [] { return join({ftyp(), be32(0), bytes("moov"), box("udta", ilstMeta(textItem(kName, "To the end")))}); }, 1,
     {"To the end", "", "", "", "", ""}},
    {"FirstBoxNotFtyp", [] { return join({box("free", Bytes(8, 0)), mp4(allSixItems())}); }, 0, {}},
    {"NoUdta", [] { return join({ftyp(), box("moov", ilstMeta(allSixItems()))}); }, 0, {}},
    // Damage: the items before it, or 0.
    {"ItemSizeBeyondTheList",
     [] {
         Bytes items = join({textItem(kName, "Before"), be32(4000), bytes(kArtistItem), dataBox(kMp4Utf8, bytes("A"))});
         return mp4(items);
     },
     1, {"Before", "", "", "", "", ""}},
    {"DataBoxBeyondItsItem",
     [] {
         Bytes data = dataBox(kMp4Utf8, bytes("Liar"));
         data[3] += 40;
         return mp4(join({textItem(kName, "Before"), box(kArtistItem, data)}));
     },
     1, {"Before", "", "", "", "", ""}},
    {"BoxSizeBelowItsHeader", [] { return join({ftyp(), be32(4), bytes("moov"), box("udta", ilstMeta(allSixItems()))}); },
     0, {}},
    {"LargeSizeBeyondTheFile",
     [] { return join({ftyp(), largeBox("moov", 0xFFFFFFFFFFull, box("udta", ilstMeta(allSixItems())))}); }, 0, {}},
    {"MoovSizeBeyondTheFile",
     [] {
         Bytes file = mp4(allSixItems());
         file.resize(file.size() - 320);
         return file;
     },
     0, {}},
};

TRACK_FILE_ROWS(Mp4, kMp4);

} // namespace
