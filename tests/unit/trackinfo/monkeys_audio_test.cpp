// Monkey's Audio: "MAC " and a version, after any ID3v2 tag. From 3.98 on the header follows a
// descriptor whose size it states; before it, one older header whose blocks per frame follow
// from the version and compression level. The length is the whole frames and the final one's
// blocks over the rate; headers that are cut or state no rate or channels are refused.
#include "ape_formats_builders.h"
#include "audio_rows.h"

using namespace ape;

namespace {

const uint32_t kBlocks3950 = 73728 * 4;
const uint16_t kExtraHigh = 4000;
const uint16_t kHigh = 3000;

// The header, then stand-in frames to `total` bytes.
Bytes padded(const Bytes &header, size_t total)
{
    Bytes file = header;
    file.resize(total, 0x33);
    return file;
}

Bytes cut(Bytes file, size_t length)
{
    file.resize(length);
    return file;
}

const AudioRow kMonkeysAudioRows[] = {
    {"OneFrame", [] { return padded(macNew(3990, kBlocks3950, 44100, 1, 2, 44100), 1000); }, TRUE,
     kMonkeysAudioStream, kMonkeysAudio, 1000, 8, 44100, 2},
    {"ThreeFramesMono48k", [] { return padded(macNew(3990, kBlocks3950, 100000, 3, 1, 48000), 10000); }, TRUE,
     kMonkeysAudioStream, kMonkeysAudio, 14371, 6, 48000, 1},
    {"DescriptorLongerThanItsFields", [] { return padded(macNew(3990, kBlocks3950, 44100, 1, 2, 44100, 64), 1000); },
     TRUE, kMonkeysAudioStream, kMonkeysAudio, 1000, 8, 44100, 2},
    {"AfterAnId3v2Tag",
     [] {
         return join({tags::id3v2(3, tags::textFrame(3, "TIT2", "T")),
                      padded(macNew(3990, kBlocks3950, 44100, 1, 2, 44100), 1000)});
     },
     TRUE, kMonkeysAudioStream, kMonkeysAudio, 1000, 8, 44100, 2},
    // The older header: two frames of the version's and level's size, the second empty.
    {"Old3970", [] { return padded(macOld(3970, kHigh, 2, 44100, 2, 0), 1000); }, TRUE, kMonkeysAudioStream,
     kMonkeysAudio, 6687, 1, 44100, 2},
    {"Old3920", [] { return padded(macOld(3920, kHigh, 2, 44100, 2, 0), 1000); }, TRUE, kMonkeysAudioStream,
     kMonkeysAudio, 1672, 5, 44100, 2},
    {"Old3810ExtraHigh", [] { return padded(macOld(3810, kExtraHigh, 2, 44100, 2, 0), 1000); }, TRUE,
     kMonkeysAudioStream, kMonkeysAudio, 1672, 5, 44100, 2},
    {"Old3810High", [] { return padded(macOld(3810, kHigh, 2, 44100, 2, 0), 1000); }, TRUE, kMonkeysAudioStream,
     kMonkeysAudio, 209, 38, 44100, 2},
    {"Old3700ExtraHigh", [] { return padded(macOld(3700, kExtraHigh, 1, 22050, 2, 0), 1000); }, TRUE,
     kMonkeysAudioStream, kMonkeysAudio, 418, 19, 22050, 1},
    {"NoFrames", [] { return padded(macNew(3990, kBlocks3950, 0, 0, 2, 44100), 1000); }, TRUE, kMonkeysAudioStream,
     kMonkeysAudio, 0, 0, 44100, 2},
    // Damaged headers: the format is known, its figures are not.
    {"RateZero", [] { return padded(macNew(3990, kBlocks3950, 44100, 1, 2, 0), 1000); }, FALSE, kMonkeysAudioStream,
     kNoCodec, 0, 0, 0, 0},
    {"NoChannels", [] { return padded(macOld(3970, kHigh, 0, 44100, 1, 100), 1000); }, FALSE, kMonkeysAudioStream,
     kNoCodec, 0, 0, 0, 0},
    {"DescriptorShorterThanItsFields",
     [] { return padded(macNew(3990, kBlocks3950, 44100, 1, 2, 44100, 40), 1000); }, FALSE, kMonkeysAudioStream,
     kNoCodec, 0, 0, 0, 0},
    {"DescriptorPastTheFile",
     [] {
         Bytes file = padded(macNew(3990, kBlocks3950, 44100, 1, 2, 44100), 1000);
         file[10] = 0x80;
         return file;
     },
     FALSE, kMonkeysAudioStream, kNoCodec, 0, 0, 0, 0},
    {"CutInsideTheHeader", [] { return cut(macNew(3990, kBlocks3950, 44100, 1, 2, 44100), 70); }, FALSE,
     kMonkeysAudioStream, kNoCodec, 0, 0, 0, 0},
    {"CutInsideTheOldHeader", [] { return cut(macOld(3970, kHigh, 2, 44100, 1, 100), 20); }, FALSE,
     kMonkeysAudioStream, kNoCodec, 0, 0, 0, 0},
};

AUDIO_ROWS(MonkeysAudio, kMonkeysAudioRows);

} // namespace
