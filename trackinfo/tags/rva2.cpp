#include "tags/rva2.h"

#include "io/byte_order.h"

namespace {

const BYTE kMasterVolume = 1;
// A channel's type, adjustment and peak bits come before its peak.
const DWORD kChannelHeaderBytes = 4;
const double kAdjustmentUnitsPerDb = 512.0;

struct Channel {
    BOOL found;
    double gain;
    BOOL hasPeak;
    double peak;
};

// The identification is Latin-1, ending with a zero.
TagField identifiedGain(const BYTE *frame, DWORD length, DWORD *channelsAt)
{
    const char *const names[] = {"TRACK", "ALBUM"};
    const TagField fields[] = {kTrackGain, kAlbumGain};
    DWORD end = 0;
    while (end < length && frame[end] != 0)
        ++end;
    if (end == length)
        return kFieldCount;
    *channelsAt = end + 1;
    for (int i = 0; i < 2; ++i) {
        DWORD at = 0;
        while (at < end && names[i][at] && upperAscii(frame[at]) == (BYTE)names[i][at])
            ++at;
        if (at == end && !names[i][at])
            return fields[i];
    }
    return kFieldCount;
}

// The channel at `at`; FALSE when its header runs past the frame. *next is where the channel
// after it would begin, past the frame's end when its peak runs past.
BOOL readChannel(const BYTE *frame, DWORD length, DWORD at, BYTE *type, Channel *channel, DWORD *next)
{
    if (kChannelHeaderBytes > length - at)
        return FALSE;
    const BYTE *header = frame + at;
    *type = header[0];
    channel->found = TRUE;
    channel->gain = (short)(header[1] << 8 | header[2]) / kAdjustmentUnitsPerDb;
    const DWORD bits = header[3];
    const DWORD peakBytes = (bits + 7) / 8;
    const DWORD peakAt = at + kChannelHeaderBytes;
    *next = peakAt + peakBytes;
    channel->hasPeak = bits > 0 && peakBytes <= length - peakAt;
    channel->peak = 0;
    if (!channel->hasPeak)
        return TRUE;
    double peak = 0;
    for (DWORD i = 0; i < peakBytes; ++i)
        peak = peak * 256 + frame[peakAt + i];
    double fullScale = 1;
    for (DWORD i = 1; i < bits; ++i)
        fullScale *= 2;
    channel->peak = peak / fullScale;
    return TRUE;
}

} // namespace

void offerRva2(const BYTE *frame, DWORD length, SecondaryGains *gains)
{
    DWORD at = 0;
    const TagField gainField = identifiedGain(frame, length, &at);
    if (gainField == kFieldCount)
        return;
    Channel chosen = {};
    Channel channel;
    BYTE type;
    DWORD next;
    while (at < length && readChannel(frame, length, at, &type, &channel, &next)) {
        if (!chosen.found || type == kMasterVolume)
            chosen = channel;
        if (type == kMasterVolume || next > length)
            break;
        at = next;
    }
    if (!chosen.found)
        return;
    offerGain(gains, gainField, chosen.gain);
    if (chosen.hasPeak)
        offerGain(gains, gainField == kTrackGain ? kTrackPeak : kAlbumPeak, chosen.peak);
}
