// TrueAudio: "TTA1" after any ID3v2 tag; channels, rate and samples from its one header, the
// audio's bytes those between the header and the tags at the end.
#include "ape_formats_builders.h"
#include "audio_rows.h"

using namespace ape;

namespace {

Bytes padded(const Bytes &header, size_t total)
{
    Bytes file = header;
    file.resize(total, 0x44);
    return file;
}

const AudioRow kTrueAudioRows[] = {
    {"Stereo", [] { return padded(tta(2, 44100, 44100), 1000); }, TRUE, kTtaStream, kTta, 1000, 8, 44100, 2},
    {"SixChannels96k", [] { return padded(tta(6, 96000, 48000), 1000); }, TRUE, kTtaStream, kTta, 500, 16, 96000, 6},
    {"AfterAnId3v2Tag",
     [] { return join({tags::id3v2(3, tags::textFrame(3, "TIT2", "T")), padded(tta(2, 44100, 44100), 1000)}); }, TRUE,
     kTtaStream, kTta, 1000, 8, 44100, 2},
    {"BeforeAnApeTagAndATrailer",
     [] {
         return join({padded(tta(2, 44100, 44100), 1000), tags::apeTag(tags::apeItem("Title", "t"), 1, 2000, true),
                      makeTag()});
     },
     TRUE, kTtaStream, kTta, 1000, 8, 44100, 2},
    {"NoChannels", [] { return padded(tta(0, 44100, 44100), 1000); }, FALSE, kTtaStream, kNoCodec, 0, 0, 0, 0},
    {"RateZero", [] { return padded(tta(2, 0, 44100), 1000); }, FALSE, kTtaStream, kNoCodec, 0, 0, 0, 0},
    {"CutInsideTheHeader", [] { return padded(tta(2, 44100, 44100), 16); }, FALSE, kUnknownContainer, kNoCodec, 0, 0, 0, 0},
};

AUDIO_ROWS(TrueAudio, kTrueAudioRows);

} // namespace
