// ReplayGain's four values as the tags give them. Texts such as "-6.48 dB" or "0.988547" are
// read here, never by the C runtime, whose decimal mark follows whatever locale the host set.
// Some tags give values in binary besides their texts (ID3v2's RVA2, Opus's R128 gains): those
// count only for the values the same tag's texts lack.
#pragma once

#include "records/kept_texts.h"

inline BOOL isGainField(TagField field)
{
    return field >= kTrackGain && field <= kAlbumPeak;
}

BOOL wantsAnyGain(const TagTexts *texts);

// The field that REPLAYGAIN_TRACK_GAIN and its siblings name, compared without case; else
// kFieldCount. The one place for tags that name the values so (ID3v2 TXXX, MP4 freeform
// items, ASF attributes).
TagField replayGainField(const BYTE *name, DWORD length);

// A decimal number with an optional sign and decimal point, spaces around it, and optionally
// the unit "dB" after it; FALSE for any other text.
BOOL readDecimal(const char *text, DWORD length, double *value);

// For keepText: a gain field's text is carried as its number, and not at all when it is none.
void settleGainText(TagTexts *texts, TagField field);

// The binary values of one tag, held until its texts are all read.
struct SecondaryGains {
    DWORD held;
    float values[kGainCount];
};

// The first value offered for each field counts.
void offerGain(SecondaryGains *gains, TagField field, double value);
// Gives the held values to the fields the tag's texts left wanted.
void takeSecondaryGains(TagTexts *texts, const SecondaryGains *gains);
