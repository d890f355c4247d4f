// Hand-made tags of every format, byte by byte from the formats' public descriptions, and the
// record a file has to give, so that each test row reads as the tag it describes.
#pragma once

#include "trackinfo_fixture.h"

#include <initializer_list>
#include <string>

namespace tags {

inline Bytes bytes(const std::string &text)
{
    return Bytes(text.begin(), text.end());
}

inline Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline Bytes be32(uint32_t value)
{
    return {(BYTE)(value >> 24), (BYTE)(value >> 16), (BYTE)(value >> 8), (BYTE)value};
}

inline Bytes le32(uint32_t value)
{
    return {(BYTE)value, (BYTE)(value >> 8), (BYTE)(value >> 16), (BYTE)(value >> 24)};
}

inline Bytes syncsafe(uint32_t value)
{
    return {(BYTE)((value >> 21) & 0x7F), (BYTE)((value >> 14) & 0x7F), (BYTE)((value >> 7) & 0x7F),
            (BYTE)(value & 0x7F)};
}

// UTF-16 texts from char16_t literals, with or without a byte order mark.
inline Bytes utf16le(const std::u16string &text, bool mark = true)
{
    Bytes out = mark ? Bytes{0xFF, 0xFE} : Bytes();
    for (char16_t unit : text) {
        out.push_back((BYTE)unit);
        out.push_back((BYTE)(unit >> 8));
    }
    return out;
}

inline Bytes utf16be(const std::u16string &text, bool mark = false)
{
    Bytes out = mark ? Bytes{0xFE, 0xFF} : Bytes();
    for (char16_t unit : text) {
        out.push_back((BYTE)(unit >> 8));
        out.push_back((BYTE)unit);
    }
    return out;
}

// Bytes that are no tag of any kind, at either end.
inline Bytes audio(size_t size = 300)
{
    Bytes out(size);
    for (size_t i = 0; i < size; ++i)
        out[i] = (BYTE)(i * 7 + 1);
    return out;
}

// ID3v2 ------------------------------------------------------------------------------------

enum Encoding : BYTE { kLatin1 = 0, kUtf16 = 1, kUtf16Be = 2, kUtf8 = 3 };

// A frame of version 2, 3 or 4; flags is the format flag byte (the second one).
inline Bytes frame(int version, const std::string &id, const Bytes &body, BYTE flags = 0)
{
    if (version == 2) {
        uint32_t size = (uint32_t)body.size();
        return join({bytes(id), {(BYTE)(size >> 16), (BYTE)(size >> 8), (BYTE)size}, body});
    }
    Bytes size = version == 4 ? syncsafe((uint32_t)body.size()) : be32((uint32_t)body.size());
    return join({bytes(id), size, {0, flags}, body});
}

inline Bytes textBody(Encoding encoding, const Bytes &text)
{
    return join({{(BYTE)encoding}, text});
}

inline Bytes commentBody(Encoding encoding, const std::string &language, const Bytes &description, const Bytes &text)
{
    return join({{(BYTE)encoding}, bytes(language), description, text});
}

// Tag header flags.
const BYTE kUnsynchronised = 0x80;
const BYTE kExtended = 0x40;
const BYTE kFooter = 0x10;

inline Bytes id3v2(int version, const Bytes &frames, BYTE flags = 0, size_t padding = 0)
{
    Bytes body = frames;
    body.resize(body.size() + padding, 0);
    Bytes tag = join({bytes("ID3"), {(BYTE)version, 0, flags}, syncsafe((uint32_t)body.size()), body});
    if (flags & kFooter && version == 4)
        tag = join({tag, bytes("3DI"), {(BYTE)version, 0, flags}, syncsafe((uint32_t)body.size())});
    return tag;
}

// The scheme that keeps a false frame sync out of a tag: a zero after each 0xFF that a zero
// or a byte of 0xE0 and above follows, and after a last 0xFF.
inline Bytes unsynchronise(const Bytes &in)
{
    Bytes out;
    for (size_t i = 0; i < in.size(); ++i) {
        out.push_back(in[i]);
        if (in[i] == 0xFF && (i + 1 == in.size() || in[i + 1] == 0 || in[i + 1] >= 0xE0))
            out.push_back(0);
    }
    return out;
}

// A text frame of the title, artist, ... in the frame names of version 3 and 4.
inline Bytes textFrame(int version, const std::string &id, const std::string &latin1)
{
    return frame(version, id, textBody(kLatin1, bytes(latin1)));
}

// APE --------------------------------------------------------------------------------------

const uint32_t kApeBinary = 0x2;

inline Bytes apeItem(const std::string &key, const std::string &value, uint32_t flags = 0)
{
    return join({le32((uint32_t)value.size()), le32(flags), bytes(key), {0}, bytes(value)});
}

// Items, then the footer; a header ahead of them when asked.
inline Bytes apeTag(const Bytes &items, uint32_t count, uint32_t version = 2000, bool header = false)
{
    const uint32_t size = (uint32_t)items.size() + 32;
    auto block = [&](uint32_t flags) {
        return join({bytes("APETAGEX"), le32(version), le32(size), le32(count), le32(flags), Bytes(8, 0)});
    };
    const uint32_t kHasHeader = 0x80000000u;
    const uint32_t kIsHeader = 0x20000000u;
    return join({header ? block(kHasHeader | kIsHeader) : Bytes(), items, block(header ? kHasHeader : 0)});
}

// Vorbis comments, FLAC and Ogg -------------------------------------------------------------

inline Bytes vorbisComment(std::initializer_list<std::string> comments, const std::string &vendor = "handmade")
{
    Bytes out = join({le32((uint32_t)vendor.size()), bytes(vendor), le32((uint32_t)comments.size())});
    for (const std::string &comment : comments)
        out = join({out, le32((uint32_t)comment.size()), bytes(comment)});
    return out;
}

const BYTE kStreamInfo = 0;
const BYTE kPadding = 1;
const BYTE kVorbisComment = 4;
const BYTE kPicture = 6;

inline Bytes flacBlock(BYTE type, const Bytes &data, bool last = false)
{
    uint32_t size = (uint32_t)data.size();
    return join({{(BYTE)(type | (last ? 0x80 : 0)), (BYTE)(size >> 16), (BYTE)(size >> 8), (BYTE)size}, data});
}

inline Bytes flac(std::initializer_list<Bytes> blocks)
{
    Bytes out = join({bytes("fLaC"), flacBlock(kStreamInfo, Bytes(34, 0))});
    for (const Bytes &block : blocks)
        out = join({out, block});
    return join({out, audio()});
}

inline Bytes oggPage(uint32_t serial, BYTE headerType, const Bytes &lacing, const Bytes &data)
{
    return join({bytes("OggS"), {0, headerType}, Bytes(8, 0), le32(serial), le32(0), le32(0),
                 {(BYTE)lacing.size()}, lacing, data});
}

const BYTE kContinued = 0x01;
const BYTE kFirst = 0x02;

// The packets laid into pages of at most segmentsPerPage lacing values each.
inline Bytes oggStream(uint32_t serial, std::initializer_list<Bytes> packets, size_t segmentsPerPage = 255)
{
    Bytes out, lacing, data;
    bool first = true, continued = false;
    auto flush = [&](bool nextContinues) {
        out = join({out, oggPage(serial, (BYTE)((first ? kFirst : 0) | (continued ? kContinued : 0)), lacing, data)});
        first = false;
        continued = nextContinues;
        lacing.clear();
        data.clear();
    };
    for (const Bytes &packet : packets) {
        size_t at = 0;
        for (;;) {
            size_t segment = packet.size() - at < 255 ? packet.size() - at : 255;
            if (lacing.size() == segmentsPerPage)
                flush(at > 0);
            lacing.push_back((BYTE)segment);
            data.insert(data.end(), packet.begin() + at, packet.begin() + at + segment);
            at += segment;
            if (segment < 255)
                break;
        }
        if (&packet == packets.begin())
            flush(false);
    }
    if (!lacing.empty())
        flush(false);
    return out;
}

inline Bytes vorbisIdentification()
{
    return join({bytes("\x01vorbis"), Bytes(23, 1)});
}

inline Bytes vorbisCommentPacket(const Bytes &comment)
{
    return join({bytes("\x03vorbis"), comment, {1}});
}

inline Bytes opusHead()
{
    return join({bytes("OpusHead"), {1, 2, 0, 0, 0x80, 0xBB, 0, 0, 0, 0, 0}});
}

inline Bytes opusTags(const Bytes &comment)
{
    return join({bytes("OpusTags"), comment});
}

// MP4 --------------------------------------------------------------------------------------

inline Bytes box(const std::string &type, const Bytes &payload)
{
    return join({be32((uint32_t)(8 + payload.size())), bytes(type), payload});
}

inline Bytes largeBox(const std::string &type, uint64_t size, const Bytes &payload)
{
    return join({be32(1), bytes(type), be32((uint32_t)(size >> 32)), be32((uint32_t)size), payload});
}

const uint32_t kMp4Utf8 = 1;
const uint32_t kMp4Implicit = 0;

inline Bytes dataBox(uint32_t kind, const Bytes &value)
{
    return box("data", join({be32(kind), be32(0), value}));
}

inline Bytes textItem(const std::string &type, const std::string &utf8)
{
    return box(type, dataBox(kMp4Utf8, bytes(utf8)));
}

inline Bytes genreNumberItem(uint16_t number)
{
    return box("gnre", dataBox(kMp4Implicit, {(BYTE)(number >> 8), (BYTE)number}));
}

const char kName[] = "\xA9nam";
const char kArtistItem[] = "\xA9" "ART";
const char kAlbumItem[] = "\xA9" "alb";
const char kDay[] = "\xA9" "day";
const char kCommentItem[] = "\xA9" "cmt";
const char kGenreItem[] = "\xA9gen";

inline Bytes ftyp()
{
    return box("ftyp", bytes(std::string("M4A \0\0\0\0M4A mp42", 16)));
}

// ftyp, then moov/udta/meta/ilst holding the items; meta as a full box unless asked otherwise.
inline Bytes mp4(const Bytes &items, bool fullMeta = true)
{
    Bytes hdlr = box("hdlr", join({Bytes(8, 0), bytes("mdirappl"), Bytes(9, 0)}));
    Bytes meta = box("meta", join({fullMeta ? Bytes(4, 0) : Bytes(), hdlr, box("ilst", items)}));
    Bytes moov = box("moov", join({box("mvhd", Bytes(100, 0)), box("udta", meta)}));
    return join({ftyp(), moov, box("mdat", audio())});
}

// RIFF WAVE ---------------------------------------------------------------------------------

inline Bytes riffChunk(const std::string &id, const Bytes &data)
{
    Bytes chunk = join({bytes(id), le32((uint32_t)data.size()), data});
    if (data.size() & 1)
        chunk.push_back(0);
    return chunk;
}

// The texts of an INFO list end with a zero, as writers store them.
inline Bytes infoList(std::initializer_list<std::pair<std::string, std::string>> items)
{
    Bytes list = bytes("INFO");
    for (const auto &item : items)
        list = join({list, riffChunk(item.first, join({bytes(item.second), {0}}))});
    return riffChunk("LIST", list);
}

inline Bytes wav(const Bytes &chunks)
{
    Bytes fmt = riffChunk("fmt ", join({{1, 0, 2, 0}, le32(44100), le32(176400), {4, 0, 16, 0}}));
    Bytes body = join({bytes("WAVE"), fmt, chunks, riffChunk("data", audio(400))});
    return join({bytes("RIFF"), le32((uint32_t)body.size()), body});
}

// The record ---------------------------------------------------------------------------------

// The six fields a file should give, as bytes of the record's code page; a field too long for
// the record is given cut. A genre slot is given by slot().
struct Fields {
    std::string title, artist, album, year, comment, genre;
};

// The genre field as the table fills it: the name, its zero, spaces to 30 bytes.
inline std::string slot(const std::string &name)
{
    std::string field = name + '\0';
    return field + std::string(30 - field.size(), ' ');
}

// Each field's text at its offset, then a zero when it is shorter than the field; every other
// byte as the host left it.
inline Bytes recordOf(const Fields &fields)
{
    Bytes record(sizeof(TrackInfo), kUntouched);
    const struct {
        const std::string *text;
        size_t at, width;
    } places[] = {{&fields.title, 0, 30},  {&fields.artist, 31, 30},  {&fields.album, 62, 30},
                  {&fields.year, 93, 4},   {&fields.comment, 98, 30}, {&fields.genre, 129, 30}};
    for (const auto &place : places) {
        memcpy(&record[place.at], place.text->data(), place.text->size());
        if (place.text->size() < place.width)
            record[place.at + place.text->size()] = 0;
    }
    return record;
}

} // namespace tags
