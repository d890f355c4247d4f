// The kept texts of a tag into the host's record.
#pragma once

#include "tag_texts.h"

#include <readtrackinfo.h>

// Fills the six fields and answers TRUE; answers FALSE with the record untouched when the
// texts carry none of them or a conversion fails.
BOOL fillFromTexts(const TagTexts *texts, TrackInfo *record);
