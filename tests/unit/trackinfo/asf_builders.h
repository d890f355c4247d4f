// Hand-made ASF files from the container's public description: objects of a GUID and a 64-bit
// little-endian size, a header of them, the texts and attributes the tags are read from, and
// the properties' objects.
#pragma once

#include "audio_builders.h"

namespace asf {

using audio::le16;
using audio::le64;
using tags::join;
using tags::le32;

// The GUIDs as they lie in the file.
const Bytes kHeader = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
const Bytes kData = {0x36, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
const Bytes kFileProperties = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                               0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
const Bytes kStreamProperties = {0x91, 0x07, 0xDC, 0xB7, 0xB7, 0xA9, 0xCF, 0x11,
                                 0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
const Bytes kContentDescription = {0x33, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                   0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
const Bytes kExtendedContentDescription = {0x40, 0xA4, 0xD0, 0xD2, 0x07, 0xE3, 0xD2, 0x11,
                                           0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50};
const Bytes kHeaderExtension = {0xB5, 0x03, 0xBF, 0x5F, 0x2E, 0xA9, 0xCF, 0x11,
                                0x8E, 0xE3, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
const Bytes kMetadata = {0xEA, 0xCB, 0xF8, 0xC5, 0xAF, 0x5B, 0x77, 0x48, 0x84, 0x67, 0xAA, 0x8C, 0x44, 0xFA, 0x4C, 0xCA};
const Bytes kMetadataLibrary = {0x94, 0x1C, 0x23, 0x44, 0x98, 0x94, 0xD1, 0x49,
                                0xA1, 0x41, 0x1D, 0x13, 0x4E, 0x45, 0x70, 0x54};
const Bytes kAudioMedia = {0x40, 0x9E, 0x69, 0xF8, 0x4D, 0x5B, 0xCF, 0x11, 0xA8, 0xFD, 0x00, 0x80, 0x5F, 0x5C, 0x44, 0x2B};
const Bytes kVideoMedia = {0xC0, 0xEF, 0x19, 0xBC, 0x4D, 0x5B, 0xCF, 0x11, 0xA8, 0xFD, 0x00, 0x80, 0x5F, 0x5C, 0x44, 0x2B};

const uint64_t kItsOwnSize = ~0ull - 1;

// An object of its own size, or of the size declared.
inline Bytes object(const Bytes &guid, const Bytes &content, uint64_t declared = kItsOwnSize)
{
    return join({guid, le64(declared == kItsOwnSize ? 24 + content.size() : declared), content});
}

// File Properties: the play duration in 100-ns units and the preroll in milliseconds.
inline Bytes fileProperties(uint64_t playDuration, uint64_t prerollMs)
{
    return object(kFileProperties, join({Bytes(16, 0x5A), le64(0), le64(0), le64(1), le64(playDuration),
                                          le64(playDuration), le64(prerollMs), le32(2), le32(2972), le32(2972),
                                          le32(128000)}));
}

// Stream Properties of the type given, with a WAVEFORMATEX of cbSize 0 as its data unless
// other data is given.
inline Bytes streamProperties(const Bytes &type, const Bytes &data)
{
    return object(kStreamProperties, join({type, Bytes(16, 0), le64(0), le32((uint32_t)data.size()), le32(0), le16(1),
                                            le32(0), data}));
}

inline Bytes waveFormat(uint16_t tag, uint16_t channels, uint32_t rate, uint32_t averageBytes)
{
    return join({le16(tag), le16(channels), le32(rate), le32(averageBytes), le16(2972), le16(16), le16(0)});
}

inline Bytes audioStream(uint16_t tag, uint16_t channels, uint32_t rate, uint32_t averageBytes)
{
    return streamProperties(kAudioMedia, waveFormat(tag, channels, rate, averageBytes));
}

// A text with its terminator, as the format stores every text.
inline Bytes text(const std::u16string &value)
{
    return join({tags::utf16le(value, false), {0, 0}});
}

// The five texts: title, author, copyright, description, rating.
inline Bytes contentDescription(const std::u16string &title, const std::u16string &author,
                                const std::u16string &description, const std::u16string &copyright = u"")
{
    const Bytes texts[] = {text(title), text(author), text(copyright), text(description), text(u"")};
    Bytes counts, all;
    for (const Bytes &one : texts) {
        counts = join({counts, le16((uint16_t)one.size())});
        all = join({all, one});
    }
    return object(kContentDescription, join({counts, all}));
}

enum Type : uint16_t { kUnicode = 0, kByteArray = 1, kBool = 2, kDword = 3, kQword = 4, kWord = 5, kGuid = 6 };

struct Attribute {
    std::u16string name;
    uint16_t type;
    Bytes value;
};

inline Attribute unicode(const std::u16string &name, const std::u16string &value)
{
    return {name, kUnicode, text(value)};
}

inline Attribute dword(const std::u16string &name, uint32_t value)
{
    return {name, kDword, le32(value)};
}

inline Attribute typed(const std::u16string &name, uint16_t type, const Bytes &value)
{
    return {name, type, value};
}

// A WM/Picture value: the type, the byte count (the picture's own unless declared), the MIME
// type and description, then the picture's bytes.
inline Attribute picture(BYTE type, const std::u16string &mime, const std::u16string &description, const Bytes &data,
                         uint64_t declared = kItsOwnSize)
{
    const uint32_t size = declared == kItsOwnSize ? (uint32_t)data.size() : (uint32_t)declared;
    return {u"WM/Picture", kByteArray, join({{type}, le32(size), text(mime), text(description), data})};
}

// The Extended Content Description's descriptors, counted as given (or by their number).
inline Bytes extendedContent(std::initializer_list<Attribute> attributes, int count = -1)
{
    Bytes all = le16(count < 0 ? (uint16_t)attributes.size() : (uint16_t)count);
    for (const Attribute &a : attributes) {
        const Bytes name = text(a.name);
        all = join({all, le16((uint16_t)name.size()), name, le16(a.type), le16((uint16_t)a.value.size()), a.value});
    }
    return object(kExtendedContentDescription, all);
}

// A Metadata or Metadata Library object's records, for stream 1; valueSize overrides the
// byte count of the last record's value.
inline Bytes metadata(const Bytes &guid, std::initializer_list<Attribute> attributes, uint64_t valueSize = kItsOwnSize)
{
    Bytes all = le16((uint16_t)attributes.size());
    size_t left = attributes.size();
    for (const Attribute &a : attributes) {
        const Bytes name = text(a.name);
        const uint32_t size = --left == 0 && valueSize != kItsOwnSize ? (uint32_t)valueSize : (uint32_t)a.value.size();
        all = join({all, le16(0), le16(1), le16((uint16_t)name.size()), le16(a.type), le32(size), name, a.value});
    }
    return object(guid, all);
}

// The Header Extension of the objects given; dataSize overrides their stated size.
inline Bytes headerExtension(const Bytes &objects, uint64_t dataSize = kItsOwnSize)
{
    const uint32_t size = dataSize == kItsOwnSize ? (uint32_t)objects.size() : (uint32_t)dataSize;
    return object(kHeaderExtension, join({Bytes(16, 0x11), le16(6), le32(size), objects}));
}

// The Header Object of the objects given, counted as given (or by the caller's count).
inline Bytes header(const Bytes &objects, uint32_t count, uint64_t declared = kItsOwnSize)
{
    return object(kHeader, join({le32(count), {1, 2}, objects}), declared);
}

inline Bytes dataObject(size_t packetBytes)
{
    return object(kData, join({Bytes(16, 0x5A), le64(1), le16(0x0101), Bytes(packetBytes, 0x82)}));
}

// 5.34 s of stereo WMA 2 at 44100 Hz and 128 kbit/s after a preroll of 3 s.
inline Bytes plainProperties()
{
    return join({fileProperties(83400000, 3000), audioStream(0x161, 2, 44100, 16000)});
}

// A header of the properties and the objects given, counted right, then packets.
inline Bytes file(std::initializer_list<Bytes> objects, size_t packetBytes = 2972)
{
    return join({header(join({plainProperties(), join(objects)}), 2 + (uint32_t)objects.size()), dataObject(packetBytes)});
}

} // namespace asf
