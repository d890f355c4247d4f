#include "audio_properties.h"

BOOL readAudioProperties(BoundedFile *, AudioProperties *properties)
{
    AudioProperties none = {};
    *properties = none;
    return FALSE;
}
