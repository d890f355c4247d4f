// Matroska files byte by byte, from the format's public description: EBML elements of IDs and
// variable-length sizes (of any length, unknown, or stating more than they hold), and the
// Segment's parts the reader looks at.
#pragma once

#include "audio_builders.h"

#include <string.h>
#include <vector>

namespace mkv {

using tags::bytes;
using tags::join;

const uint32_t kEbmlHeader = 0x1A45DFA3, kDocType = 0x4282, kSegment = 0x18538067, kSeekHead = 0x114D9B74,
               kSeek = 0x4DBB, kSeekId = 0x53AB, kSeekPosition = 0x53AC, kInfo = 0x1549A966,
               kTimecodeScale = 0x2AD7B1, kDuration = 0x4489, kTitle = 0x7BA9, kTracks = 0x1654AE6B,
               kTrackEntry = 0xAE, kTrackNumber = 0xD7, kTrackType = 0x83, kTrackUid = 0x73C5, kCodecId = 0x86,
               kAudio = 0xE1, kSamplingFrequency = 0xB5, kChannels = 0x9F, kTags = 0x1254C367, kTagEntry = 0x7373,
               kTargets = 0x63C0, kTargetTypeValue = 0x68CA, kTargetType = 0x63CA, kTagTrackUid = 0x63C5,
               kTagChapterUid = 0x63C4, kSimpleTag = 0x67C8, kTagName = 0x45A3, kTagString = 0x4487,
               kCluster = 0x1F43B675, kTimecode = 0xE7, kSimpleBlock = 0xA3, kVoid = 0xEC,
               kAttachments = 0x1941A469, kAttachedFile = 0x61A7, kFileName = 0x466E, kFileMediaType = 0x4660,
               kFileDescription = 0x467E, kFileData = 0x465C, kFileUid = 0x46AE;

const uint64_t kAudioUid = 0x1122334455667788ull;
const uint64_t kVideoUid = 77;

inline Bytes id(uint32_t value)
{
    Bytes out;
    for (int shift = 24; shift >= 0; shift -= 8)
        if ((value >> shift) || !out.empty())
            out.push_back((BYTE)(value >> shift));
    return out;
}

// A size in `length` bytes (0: the fewest that hold it); all ones is "unknown".
inline Bytes size(uint64_t value, int length = 0)
{
    if (length == 0)
        for (length = 1; length < 8 && value >= (1ull << (7 * length)) - 1; ++length) {
        }
    Bytes out(length);
    for (int i = length - 1; i >= 0; --i, value >>= 8)
        out[i] = (BYTE)value;
    out[0] |= (BYTE)(0x80 >> (length - 1));
    return out;
}

inline Bytes unknownSize(int length = 1)
{
    Bytes out(length, 0xFF);
    out[0] = (BYTE)(0xFF >> (length - 1));
    return out;
}

inline Bytes element(uint32_t elementId, const Bytes &content, int sizeLength = 0)
{
    return join({id(elementId), size(content.size(), sizeLength), content});
}

// An element whose size states `declared` bytes whatever it holds.
inline Bytes stating(uint32_t elementId, uint64_t declared, const Bytes &content)
{
    return join({id(elementId), size(declared, 8), content});
}

inline Bytes unknownSized(uint32_t elementId, const Bytes &content)
{
    return join({id(elementId), unknownSize(), content});
}

inline Bytes number(uint32_t elementId, uint64_t value, int length = 0)
{
    Bytes out;
    for (int i = length ? length - 1 : 7; i >= 0; --i)
        if (length || (value >> (8 * i)) || !out.empty() || i == 0)
            out.push_back((BYTE)(value >> (8 * i)));
    return element(elementId, out);
}

inline Bytes text(uint32_t elementId, const std::string &value)
{
    return element(elementId, bytes(value));
}

inline Bytes float8(uint32_t elementId, double value)
{
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    return element(elementId, join({tags::be32((uint32_t)(bits >> 32)), tags::be32((uint32_t)bits)}));
}

inline Bytes float4(uint32_t elementId, float value)
{
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    return element(elementId, tags::be32(bits));
}

// As mkvmerge writes it: EBML version 1, IDs of up to 4 bytes, sizes of up to 8, the DocType
// and its version 4, readable from version 2.
inline Bytes header(const std::string &docType = "matroska")
{
    return element(kEbmlHeader, join({number(0x4286, 1), number(0x42F7, 1), number(0x42F2, 4), number(0x42F3, 8),
                                      text(kDocType, docType), number(0x4287, 4), number(0x4285, 2)}));
}

inline Bytes info(double durationMs, const std::string &title = "", uint64_t scale = 1000000)
{
    return element(kInfo, join({number(kTimecodeScale, scale), float8(kDuration, durationMs * 1000000 / scale),
                                title.empty() ? Bytes() : text(kTitle, title)}));
}

inline Bytes trackEntry(const std::string &codecId, double rate, uint64_t channels, uint64_t uid = kAudioUid,
                        uint64_t type = 2)
{
    const Bytes audio = element(kAudio, join({float8(kSamplingFrequency, rate), number(kChannels, channels)}));
    return element(kTrackEntry, join({number(kTrackNumber, 1), number(kTrackUid, uid), number(kTrackType, type),
                                      text(kCodecId, codecId), audio}));
}

inline Bytes tracks(const Bytes &entries)
{
    return element(kTracks, entries);
}

inline Bytes stereoOpus()
{
    return tracks(trackEntry("A_OPUS", 48000, 2));
}

inline Bytes simpleTag(const std::string &name, const std::string &value)
{
    return element(kSimpleTag, join({text(kTagName, name), text(kTagString, value)}));
}

// The Targets of a tag the way most muxers write the file's metadata: empty.
inline Bytes untargeted()
{
    return element(kTargets, Bytes());
}

inline Bytes targetType(uint64_t value)
{
    return element(kTargets, number(kTargetTypeValue, value));
}

inline Bytes targetTrack(uint64_t uid)
{
    return element(kTargets, number(kTagTrackUid, uid));
}

inline Bytes tag(const Bytes &targets, std::initializer_list<std::pair<const char *, const char *>> texts)
{
    Bytes content = targets;
    for (const auto &t : texts)
        content = join({content, simpleTag(t.first, t.second)});
    return element(kTagEntry, content);
}

inline Bytes tagsOf(std::initializer_list<Bytes> tagList)
{
    return element(kTags, join(tagList));
}

// An attachment as mkvpropedit writes one: its description, name and media type, its bytes
// (given whole, so that a test can make them state more than they hold), then its UID.
inline Bytes attachedFileWith(const std::string &name, const std::string &mediaType, const std::string &description,
                              const Bytes &dataElement)
{
    return element(kAttachedFile, join({description.empty() ? Bytes() : text(kFileDescription, description),
                                        text(kFileName, name), text(kFileMediaType, mediaType), dataElement,
                                        number(kFileUid, 0x0123456789ABCDEFull)}));
}

inline Bytes attachedFile(const std::string &name, const std::string &mediaType, const std::string &description,
                          const Bytes &data)
{
    return attachedFileWith(name, mediaType, description, element(kFileData, data));
}

inline Bytes attachmentsOf(std::initializer_list<Bytes> files)
{
    return element(kAttachments, join(files));
}

// A cluster of one block of `payload` bytes.
inline Bytes cluster(size_t payload)
{
    return element(kCluster, join({number(kTimecode, 0), element(kSimpleBlock, Bytes(payload, 0x5A))}));
}

inline Bytes clusterOfUnknownSize(size_t payload)
{
    return unknownSized(kCluster, join({number(kTimecode, 0), element(kSimpleBlock, Bytes(payload, 0x5A))}));
}

// A Seek entry; its position always takes eight bytes, so a SeekHead's size never depends on
// where its entries point.
inline Bytes seek(uint32_t elementId, uint64_t position)
{
    return element(kSeek, join({element(kSeekId, id(elementId)), number(kSeekPosition, position, 8)}));
}

inline Bytes seekHeadOf(const std::vector<Bytes> &seeks)
{
    Bytes content;
    for (const Bytes &s : seeks)
        content = join({content, s});
    return element(kSeekHead, content);
}

inline uint32_t idOf(const Bytes &part)
{
    return (uint32_t)part[0] << 24 | part[1] << 16 | part[2] << 8 | part[3];
}

// A SeekHead pointing at every Info, Tracks, Tags and Attachments among the children, then the children.
inline Bytes seekedContent(const std::vector<Bytes> &children)
{
    std::vector<size_t> pointed;
    for (size_t i = 0; i < children.size(); ++i) {
        const uint32_t partId = children[i].size() >= 4 ? idOf(children[i]) : 0;
        if (partId == kInfo || partId == kTracks || partId == kTags || partId == kAttachments)
            pointed.push_back(i);
    }
    const size_t seekHeadSize = seekHeadOf(std::vector<Bytes>(pointed.size(), seek(kInfo, 0))).size();
    std::vector<Bytes> seeks;
    Bytes content;
    for (size_t i = 0; i < children.size(); ++i) {
        for (size_t p : pointed)
            if (p == i)
                seeks.push_back(seek(idOf(children[i]), seekHeadSize + content.size()));
        content = join({content, children[i]});
    }
    return join({seekHeadOf(seeks), content});
}

inline Bytes segment(const Bytes &content)
{
    return element(kSegment, content, 8);
}

inline Bytes file(const Bytes &content, const std::string &docType = "matroska")
{
    return join({header(docType), segment(content)});
}

inline Bytes clusters(int count, size_t payload)
{
    Bytes all;
    const Bytes one = cluster(payload);
    for (int i = 0; i < count; ++i)
        all.insert(all.end(), one.begin(), one.end());
    return all;
}

// A file as mkvmerge lays one out: a SeekHead, the Info and Tracks, the audio, then the Tags.
inline Bytes tagsAtTheEnd(const Bytes &tags, int clusterCount = 1)
{
    return file(seekedContent({info(2500, ""), stereoOpus(), clusters(clusterCount, 4096), tags}));
}

} // namespace mkv
