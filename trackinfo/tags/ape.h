// The APE tag (versions 1 and 2) whose footer ends the file, as Monkey's Audio, WavPack,
// Musepack and some MP3 files carry it.
#pragma once

#include "io/bounded_file.h"
#include "format.h"
#include "records/kept_texts.h"

const DWORD kApeFooterSize = 32;
// Keys are 2 to 255 ASCII characters and a terminating zero.
const DWORD kLongestKey = 255;
// An item's flags tell its kind: UTF-8 text, binary data, or a link.
const DWORD kApeItemKind = 0x6;
const DWORD kApeTextItem = 0x0;
const DWORD kApeBinaryItem = 0x2;

// The items of a tag, in order.
struct ApeItems {
    ULONGLONG at;
    ULONGLONG end;
    DWORD left;
};

struct ApeItem {
    DWORD flags;
    BYTE key[kLongestKey];
    DWORD keyLength;
    ULONGLONG valueAt;
    DWORD valueSize;
};

// The items of the tag whose footer (kApeFooterSize bytes) ends at `end`; FALSE when footer is
// no APE footer, or its tag does not fit before `end`.
BOOL findApeItems(BoundedFile *file, const BYTE *footer, ULONGLONG end, ApeItems *items);

// The next item, its key copied; FALSE after the last, or at one that runs past the items.
BOOL nextApeItem(BoundedFile *file, ApeItems *items, ApeItem *item);

// The footer of the tag a file may end with, before its ID3v1 trailer if it has one, and
// where the tag ends; FALSE when the file is too short for one.
BOOL findApeFooter(const TagPlace *place, BYTE *footer, ULONGLONG *end);

// Keeps the tag's texts when footer, the kApeFooterSize bytes that end at `end` (the file's
// end, or where an ID3v1 trailer begins), is an APE footer.
void readApe(BoundedFile *file, const BYTE *footer, ULONGLONG end, TagTexts *texts);
