// A small audio file with an ID3v1 tag, for runs that name no file of their own.
#pragma once

// Writes the sample and returns its path, or NULL when it cannot be written.
const char *writeSampleTrack();
