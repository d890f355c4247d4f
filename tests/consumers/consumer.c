/* One host for every way into the release: Visual C++'s ABI (clang and lld-link against
 * the .lib files), CMake's find_package and pkg-config, each for x86 and x64. It calls
 * each library, through exports of every argument-list size the libraries have (0 to 24
 * bytes), so a call convention or a name that does not match shows as a failure or a
 * crash, and ends with the rig's "N passed, M failed" line. */
#include <keypoll.h>
#include <pixwell.h>
#include <readtrackinfo.h>

#ifdef _MSC_VER
#include "msvc/declarations.h"
#else
#include <stdio.h>
#include <string.h>
#endif

/* Both counters start at zero, change only in check() and are read by main for the summary and the
   exit status. A failed check ends nothing: later checks still run, so one run can report several
   failures. */
static int passed;
static int failed;

static void check(int ok, const char *what)
{
    if (ok) {
        ++passed;
    } else {
        ++failed;
        printf("FAIL %s\n", what);
    }
}

/* Enumerators are constant expressions in C, which static arrays such as block need for their
   size; a const int would not do. */
enum { kWidth = 640, kHeight = 480, kBlock = 4 };

static void useDisplay(HWND window)
{
    /* Static storage makes all 256 entries zero, so the palette starts black and only entry 1 is
       changed afterwards. */
    static PALETTEENTRY palette[256];
    static const PALETTEENTRY red = {255, 0, 0, 0};
    static const unsigned char block[kBlock * kBlock] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    /* Starts as black, so the red of 255 checked below can only come from DDGetColor filling it
       in. */
    PALETTEENTRY entry = {0, 0, 0, 0};
    unsigned char plot[kBlock * kBlock] = {0};
    const unsigned char *surface;

    /* Column 1 of row 2 in a block 4 wide is byte 2 * 4 + 1 = 9. The colour 0x1FF does not fit a
       byte, so 0xFF is expected there. */
    PutPixel8_safe(plot, kBlock, kBlock, 1, 2, 0x1FF);
    PutPixel8_safe(plot, kBlock, kBlock, kBlock, 0, 7);
    check(plot[2 * kBlock + 1] == 0xFF, "PutPixel8_safe stores the low byte of the colour");
    check(plot[0] == 0 && plot[kBlock - 1] == 0, "PutPixel8_safe leaves a point past the width alone");

    check(DDInit(window) == 0, "DDInit");
    check(DDSetGraphicsMode(kWidth, kHeight, 8) == 0, "DDSetGraphicsMode 640x480x8");
    check(DDPixelFormatInfo()->dwRGBBitCount == 8, "DDPixelFormatInfo reads 8 bits per pixel");
    DDSetPalette(palette);
    DDSetColor(1, &red);
    DDGetColor(1, &entry);
    check(entry.peRed == 255 && entry.peGreen == 0 && entry.peBlue == 0, "DDGetColor reads back DDSetColor's entry");

    DDWaitRetrace();
    check(DDLockSurface() == 0, "DDLockSurface");
    /* At 8 bits per pixel a row takes 640 bytes, but the pitch may be larger. Offsets into the
       surface therefore use the pitch, not kWidth. */
    check(DDGetSurfacePitch() >= kWidth, "DDGetSurfacePitch covers a row");
    surface = (const unsigned char *)DDGetSurfacePointer();
    check(surface != NULL, "DDGetSurfacePointer");
    /* A null pointer has already been counted as a failure; skipping the copies keeps the checks
       from reading through it, while the unlock and close still run. */
    if (surface) {
        DDCopyToSurface(8, 8, block, kBlock, kBlock);
        /* Starts at column 16, clear of the first block's columns 8 to 11, so neither copy can
           satisfy the other's check. With a pitch of 640 the bytes checked are 8 * 640 + 8 = 5128
           and 5136. */
        DDCopyToSurfaceMMX(16, 8, block, kBlock, kBlock);
        check(surface[8 * DDGetSurfacePitch() + 8] == 1, "DDCopyToSurface reaches the surface");
        check(surface[8 * DDGetSurfacePitch() + 16] == 1, "DDCopyToSurfaceMMX reaches the surface");
    }
    DDUnlockSurface();
    DDClose();
}

static void useInput(HWND window)
{
    check(DI_Init(window) == 0, "DI_Init");
    DI_GetKeyboard();
    /* These checks expect an idle keyboard and mouse: a key or button held during the run counts
       as a failure. */
    check(DI_KeyDown(KEYPOLL_KEY_ESCAPE) == 0, "DI_KeyDown: Escape is up");
    check(DI_GetKey() == -1, "DI_GetKey: no key is down");
    check(DI_GetMouse() != NULL, "DI_GetMouse");
    check(DI_GetMouseButtons() == 0, "DI_GetMouseButtons: no button is down");
    check(DI_GetJoystick() != NULL, "DI_GetJoystick");
    DI_Synchronize();
    DI_Release();
}

/* The 128-byte trailer: texts shorter than their field are zero-padded. */
struct Id3v1 {
    /* Every member is a char or an array of them, so there is no padding: 3 + 30 + 30 + 30 + 4 +
       30 + 1 = 128, and the struct can be written to the file as it stands. */
    char marker[3];
    char title[30];
    char artist[30];
    char album[30];
    char year[4];
    char comment[30];
    unsigned char genre;
};

/* A wide text equal to an ASCII one. */
static int sameText(const WCHAR *wide, const char *ascii)
{
    /* Stops at the first difference or at the end of the ASCII text, so the wide text is never
       read past its zero. The return then needs both at their end: "Rocks" against "Rock" leaves
       an s and fails. */
    while (*ascii && *wide == (WCHAR)*ascii) {
        ++wide;
        ++ascii;
    }
    return *wide == 0 && *ascii == 0;
}

static void useTrackInfo(void)
{
    static const char name[] = "consumer-track.mp3";
    static const struct Id3v1 tag = {{'T', 'A', 'G'}, "Every Way In", "The Consumers", "Release", {'2', '0', '2', '6'},
                                     "", 17};
    static const WCHAR wideName[] = L"consumer-track.mp3";
    /* Must start zeroed: ReadTrackInfo leaves the byte after each field as the host had it. The
       four digits of the year fill their field, so strcmp relies on that byte being zero. */
    static TrackInfo record;
    static TrackInfoW wideRecord;
    static TrackInfoW firstVersion;
    DWORD written = 0;
    DWORD at;
    HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);

    check(file != INVALID_HANDLE_VALUE && WriteFile(file, &tag, sizeof tag, &written, NULL) && written == sizeof tag,
          "writing the tag file");
    /* Opened with share mode 0, the file cannot be opened again until this handle is closed, so
       the close has to come before the first read. */
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    check(ReadTrackInfo(name, &record) == 1, "ReadTrackInfo reads the tag");
    check(strcmp(record.title, "Every Way In") == 0, "the title");
    check(strcmp(record.year, "2026") == 0, "the year");
    check(strcmp(record.genre, "Rock") == 0, "genre 17 by its name");
    check(ReadTrackInfo(NULL, &record) == 0, "ReadTrackInfo without a name");
    wideRecord.size = sizeof wideRecord;
    check(ReadTrackInfoW(wideName, &wideRecord) == 1, "ReadTrackInfoW reads the tag");
    check(sameText(wideRecord.title, "Every Way In"), "the wide title");
    check(wideRecord.year == 2026, "the year as a number");
    check(sameText(wideRecord.genre, "Rock"), "the wide genre");
    check(wideRecord.size == sizeof wideRecord, "the size kept");
    check(sizeof wideRecord == 5216 && (char *)&wideRecord.composer - (char *)&wideRecord == TRACKINFOW_FIRST_SIZE,
          "the record's layout");
    check(wideRecord.composer[0] == 0 && wideRecord.compilation == 0 && wideRecord.gains == 0,
          "no composer, compilation or gains in an ID3v1 tag");
    /* A host built with the first version's header. */
    for (at = 0; at < sizeof firstVersion; ++at)
        ((unsigned char *)&firstVersion)[at] = 0xEE;
    /* Set after the fill, which would otherwise leave 0xEEEEEEEE as the size. */
    firstVersion.size = TRACKINFOW_FIRST_SIZE;
    check(ReadTrackInfoW(wideName, &firstVersion) == 1 && firstVersion.year == 2026, "the first version's record");
    check(firstVersion.compilation == 0xEEEEEEEE, "nothing written past the first version's fields");
    DeleteFileA(name);
}

/* An ID3v2.3 tag whose one APIC frame holds a GIF's header as the front cover. */
static void usePicture(void)
{
    static const char name[] = "consumer-cover.mp3";
    static const WCHAR wideName[] = L"consumer-cover.mp3";
    /* The tag size 38 is the 10-byte frame header plus its 28-byte body. The body is 13 bytes of
       encoding, MIME type, picture type 3 and empty description, then 15 bytes of GIF, whose
       little-endian 2, 0 and 1, 0 give width 2 and height 1. */
    static const BYTE tag[] = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 38, 'A', 'P', 'I', 'C', 0, 0, 0, 28, 0, 0,
                               0, 'i', 'm', 'a', 'g', 'e', '/', 'g', 'i', 'f', 0, 3, 0, 'G', 'I', 'F', '8', '9',
                               'a', 2, 0, 1, 0, 0, 0, 0, 0, 0};
    static TrackPictureW picture;
    /* One byte more than the 15-byte picture, so it fits and is copied. */
    BYTE data[16];
    DWORD written = 0;
    HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);

    check(file != INVALID_HANDLE_VALUE && WriteFile(file, tag, sizeof tag, &written, NULL) && written == sizeof tag,
          "writing the picture file");
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    picture.size = sizeof picture;
    check(ReadTrackPictureW(wideName, 0, &picture, data, sizeof data) == 1, "ReadTrackPictureW reads the cover");
    check(picture.type == 3 && picture.count == 1, "one front cover");
    check(sameText(picture.mimeType, "image/gif"), "its MIME type");
    check(picture.width == 2 && picture.height == 1, "its size from the GIF header");
    check(picture.dataSize == 15 && data[0] == 'G' && data[5] == 'a' && data[6] == 2, "its bytes");
    /* Indexes start at 0, so with a count of 1 index 1 is the first one out of range. */
    check(ReadTrackPictureW(wideName, 1, &picture, data, sizeof data) == 0, "no second picture");
    DeleteFileA(name);
}

int main(void)
{
    HWND window = CreateWindowExA(0, "STATIC", "consumer", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, NULL, NULL,
                                  NULL, NULL);
    check(window != NULL, "the host's window");
    useTrackInfo();
    usePicture();
    useDisplay(window);
    useInput(window);
    DestroyWindow(window);
    printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
