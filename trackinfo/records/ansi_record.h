// The kept texts of a tag into the host's ANSI record, converted to the system's code page.
#pragma once

#include "records/kept_texts.h"

#include <readtrackinfo.h>

// Fills the six fields and answers TRUE; answers FALSE with the record untouched when the
// texts carry none of them or a conversion fails.
BOOL fillAnsiRecord(const TagTexts *texts, TrackInfo *record);
