// APE tags at the end of a file: each key in any case, UTF-8 values and their first value,
// items the record does not use, versions 1 and 2, a header ahead of the items; sizes that lie.
#include "file_rows.h"

using namespace tags;

namespace {

// Puts audio ahead of the tag, so the tag has to be found from the end of the file. The count and
// version go to apeTag as given, which lets a row state a count its items do not bear out.
Bytes tagged(const Bytes &items, uint32_t count, uint32_t version = 2000, bool header = false)
{
    return join({audio(), apeTag(items, count, version, header)});
}

// An item is 8 bytes of size and flags, the key, a zero and the value. These six take 117 bytes,
// and the tag 149 with its 32-byte footer.
Bytes allSix()
{
    return join({apeItem("Title", "Title"), apeItem("Artist", "Artist"), apeItem("Album", "Album"),
                 apeItem("Year", "1999"), apeItem("Comment", "Comment"), apeItem("Genre", "Jazz")});
}

const Fields kAllSix = {"Title", "Artist", "Album", "1999", "Comment", "Jazz"};

const FileRow kApe[] = {
    {"AllSix", [] { return tagged(allSix(), 6); }, 1, kAllSix},
    {"Version1", [] { return tagged(allSix(), 6, 1000); }, 1, kAllSix},
    {"HeaderAheadOfTheItems", [] { return tagged(allSix(), 6, 2000, true); }, 1, kAllSix},
    {"KeysWithoutCase",
     [] { return tagged(join({apeItem("TITLE", "Upper"), apeItem("artist", "lower"), apeItem("aLbUm", "mixed")}), 3); },
     1, {"Upper", "lower", "mixed", "", "", ""}},
    {"Utf8ValuesAndTheFirstOfSeveral",
     [] { return tagged(join({apeItem("Title", "Caf\xC3\xA9"), apeItem("Artist", std::string("One\0Two", 7))}), 2); },
     1, {"Caf\xE9", "One", "", "", "", ""}},
    {"OtherItemsAndBinaryOnesArePassedOver",
     [] {
         // The binary Title lies ahead of the text one, so taking the first Title of any kind
         // would not give "Text title".
         return tagged(join({apeItem("Cover Art (Front)", std::string(3000, '\xFF'), kApeBinary),
                             apeItem("Title", "binary title", kApeBinary), apeItem("Track", "3"),
                             apeItem("Title", "Text title")}),
                       4);
     },
     1, {"Text title", "", "", "", "", ""}},
    {"GenreNumber", [] { return tagged(apeItem("Genre", "13"), 1); }, 1, {"", "", "", "", "", slot("Pop")}},
    {"KeyThatOnlyBeginsLikeOurs", [] { return tagged(apeItem("Titles", "no"), 1); }, 0, {}},
    {"Version3IsNotRead", [] { return tagged(allSix(), 6, 3000); }, 0, {}},
    {"FooterOnly", [] { return tagged(Bytes(), 0); }, 0, {}},
    // Damage: the items before it, or 0.
    {"CountLargerThanTheItems", [] { return tagged(apeItem("Title", "Counted"), 0xFFFFFFFFu); }, 1,
     {"Counted", "", "", "", "", ""}},
    {"CountSmallerThanTheItems", [] { return tagged(allSix(), 2); }, 1, {"Title", "Artist", "", "", "", ""}},
    {"ValueSizeBeyondTheTag",
     [] {
         Bytes items = join({apeItem("Title", "Before"), apeItem("Artist", "Liar")});
         // Back over the value (4), the key's zero (1), "Artist" (6) and size and flags (8) to the
         // low byte of the size: 4 becomes 127, more than the rest of the file holds.
         items[items.size() - 4 - 1 - 6 - 8] = 0x7F;
         return tagged(items, 2);
     },
     1, {"Before", "", "", "", "", ""}},
    {"KeyWithoutItsZero",
     [] { return tagged(join({apeItem("Title", "Before"), le32(1), le32(0), bytes("Artist")}), 2); }, 1,
     {"Before", "", "", "", "", ""}},
    {"TagSizeLargerThanTheFile",
     [] {
         Bytes file = apeTag(allSix(), 6);
         Bytes size = le32(0x7FFFFFFF);
         // The size field lies 12 bytes into the footer, the last 32 bytes of the file.
         std::copy(size.begin(), size.end(), file.end() - 32 + 12);
         return file;
     },
     0, {}},
    {"TagSizeSmallerThanTheFooter",
     [] {
         Bytes file = tagged(allSix(), 6);
         // The size counts the footer, so 32 is the least it can be; 31 is one below.
         file[file.size() - 32 + 12] = 31;
         file[file.size() - 32 + 13] = 0;
         return file;
     },
     0, {}},
    {"TagSizeCuttingIntoAnItem",
     [] {
         Bytes file = tagged(join({apeItem("Title", "Before"), apeItem("Artist", "Cut")}), 2);
         // The items now seem to start 8 bytes late, at the key "Title", whose letters are then
         // taken for a huge size.
         file[file.size() - 32 + 12] -= 8;
         return file;
     },
     0, {}},
};

TRACK_FILE_ROWS(Ape, kApe);

} // namespace
