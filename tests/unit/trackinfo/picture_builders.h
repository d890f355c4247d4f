// Pictures as tags hold them: image headers that tell a size, and the frames, blocks, items and
// comments that carry them, for the tests of ReadTrackPictureW.
#pragma once

#include "wide_rows.h"

#include <string>

namespace pictures {

using namespace tags;

inline Bytes le16(uint32_t value)
{
    return {(BYTE)value, (BYTE)(value >> 8)};
}

inline Bytes be16(uint32_t value)
{
    return {(BYTE)(value >> 8), (BYTE)value};
}

// Bytes after an image's header, so that the pictures differ and run on.
inline Bytes body(size_t size, BYTE seed)
{
    Bytes out(size);
    for (size_t i = 0; i < size; ++i)
        out[i] = (BYTE)(i * 13 + seed);
    return out;
}

inline Bytes png(uint32_t width, uint32_t height, size_t bodySize = 40)
{
    return join({{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, be32(13), bytes("IHDR"), be32(width), be32(height),
                 {8, 2, 0, 0, 0}, body(bodySize, 1)});
}

// A JPEG whose frame header comes after an APP0 and a quantisation table.
inline Bytes jpeg(uint32_t width, uint32_t height, size_t bodySize = 40)
{
    Bytes app0 = join({{0xFF, 0xE0}, be16(16), bytes(std::string("JFIF\0", 5)), Bytes(9, 1)});
    Bytes dqt = join({{0xFF, 0xDB}, be16(67), Bytes(65, 2)});
    Bytes sof = join({{0xFF, 0xC0}, be16(11), {8}, be16(height), be16(width), {1, 1, 0x11, 0}});
    return join({{0xFF, 0xD8}, app0, dqt, sof, {0xFF, 0xDA}, body(bodySize, 3)});
}

inline Bytes gif(uint32_t width, uint32_t height)
{
    return join({bytes("GIF89a"), le16(width), le16(height), body(20, 5)});
}

// The version 3 information header; a negative height stores rows top down.
inline Bytes bmp(int32_t width, int32_t height)
{
    return join({bytes("BM"), le32(70), le32(0), le32(54), le32(40), le32((uint32_t)width), le32((uint32_t)height),
                 body(30, 7)});
}

// An APIC frame's body (a PIC one's in version 2, whose format is three letters).
inline Bytes apicBody(int version, const std::string &mime, BYTE type, const Bytes &description, const Bytes &data,
                      Encoding encoding = kLatin1)
{
    const Bytes terminator = encoding == kUtf16 || encoding == kUtf16Be ? Bytes{0, 0} : Bytes{0};
    Bytes format = version == 2 ? bytes(mime) : join({bytes(mime), {0}});
    return join({{(BYTE)encoding}, format, {type}, description, terminator, data});
}

inline Bytes apic(int version, const std::string &mime, BYTE type, const std::string &description, const Bytes &data)
{
    return frame(version, version == 2 ? "PIC" : "APIC", apicBody(version, mime, type, bytes(description), data));
}

inline Bytes flacPicture(uint32_t type, const std::string &mime, const std::string &description, const Bytes &data)
{
    return join({be32(type), be32((uint32_t)mime.size()), bytes(mime), be32((uint32_t)description.size()),
                 bytes(description), be32(1), be32(1), be32(24), be32(0), be32((uint32_t)data.size()), data});
}

inline std::string base64(const Bytes &in)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        uint32_t group = (uint32_t)in[i] << 16 | (i + 1 < in.size() ? in[i + 1] << 8 : 0) | (i + 2 < in.size() ? in[i + 2] : 0);
        out += digits[group >> 18];
        out += digits[(group >> 12) & 63];
        out += i + 1 < in.size() ? digits[(group >> 6) & 63] : '=';
        out += i + 2 < in.size() ? digits[group & 63] : '=';
    }
    return out;
}

inline Bytes apeCover(const std::string &key, const std::string &description, const Bytes &data)
{
    Bytes value = join({bytes(description), {0}, data});
    return join({le32((uint32_t)value.size()), le32(kApeBinary), bytes(key), {0}, value});
}

inline int readPicture(const std::string &path, DWORD index, TrackPictureW *picture, void *data, DWORD capacity)
{
    const std::u16string name = wide::wideName(path);
    return ReadTrackPictureW(reinterpret_cast<const WCHAR *>(name.c_str()), index, picture, data, capacity);
}

inline TrackPictureW patternedPicture(DWORD size = sizeof(TrackPictureW))
{
    TrackPictureW picture;
    memset(&picture, kUntouched, sizeof picture);
    picture.size = size;
    return picture;
}

inline std::u16string text(const WCHAR *field)
{
    return std::u16string(reinterpret_cast<const char16_t *>(field));
}

} // namespace pictures
