// The kept texts of a file's tags and its audio's properties into the host's wide record.
#pragma once

#include "audio_properties.h"
#include "records/kept_texts.h"

#include <readtrackinfo.h>

// Writes every field after size: texts, numbers read from their texts, and the properties.
// Texts kept in the ANSI code page have to be widened first (widenAnsiText).
// Writes the first version's fields alone, TRACKINFOW_FIRST_SIZE bytes.
void fillWideRecord(const TagTexts *texts, const AudioProperties *properties, TrackInfoW *record);

// Writes the fields the record gained after codec.
void fillGrownWideRecord(const TagTexts *texts, TrackInfoW *record);
