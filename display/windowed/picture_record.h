// The picture's place published on the host's window (platform/pixwell_picture.h), so that
// Keypoll, or the host, can turn the desktop's cursor into frame pixels. Nothing is linked
// between the libraries: a reader that finds no record, or one of another size, does as before.
#pragma once

#include <windows.h>

#include "picture_layout.h"

// Attaches the record to the window, or brings it up to date.
void publishPicture(HWND window, int frameWidth, int frameHeight, const PictureLayout &layout);
// Takes it away again, once: the picture is gone from the window.
void withdrawPicture(HWND window);
