// ID3v2's relative volume adjustment frame, RVA2: an identification text ("track", "album"),
// then per channel its type, its adjustment in 1/512 dB (signed, big-endian), how many bits its
// peak has, and the peak in as many whole bytes as those bits need.
#pragma once

#include "records/gain_values.h"

// Offers the adjustment and peak of the master volume channel, else of the first channel, as
// the gain and peak of the track or album the frame's identification names; a frame naming
// neither offers nothing. The peak is scaled so that 2^(bits-1) is full scale, 1.0; a peak of
// 0 bits, or one that runs past the frame, is none.
void offerRva2(const BYTE *frame, DWORD length, SecondaryGains *gains);
