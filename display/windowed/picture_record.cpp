#include "picture_record.h"

#include "platform/pixwell_picture.h"

namespace {

// One picture is shown at a time. The record lives as long as the library, as the window
// procedure lent to the window does.
PixwellPicture record;

} // namespace

void publishPicture(HWND window, int frameWidth, int frameHeight, const PictureLayout &layout)
{
    record.size = sizeof record;
    record.frameWidth = frameWidth;
    record.frameHeight = frameHeight;
    record.left = layout.x;
    record.top = layout.y;
    record.width = layout.width;
    record.height = layout.height;
    SetPropA(window, PIXWELL_PICTURE_PROPERTY, &record);
}

void withdrawPicture(HWND window)
{
    if (!record.size)
        return;
    RemovePropA(window, PIXWELL_PICTURE_PROPERTY);
    // A reader still holding the address now finds a record of no known size.
    record = PixwellPicture();
}
