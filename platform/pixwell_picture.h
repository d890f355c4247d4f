/* Where Pixwell shows the frame in a host's window, for Keypoll and for any host or tool.
 *
 * While Pixwell shows a picture in a window (windowed=1 or 2), the window carries a property
 * named "PixwellPicture" (SetPropA) whose value is the address of this record, kept up to date
 * as the window is resized or switched by Alt+Enter; DDClose, a new DDInit and the window's
 * destruction take the property away. Full screen there is none. The record lives in Pixwell's
 * own memory: read it on the host's thread, between two calls of Pixwell, and keep no pointer.
 *
 * A reader takes a record whose size field is not sizeof(PixwellPicture), or any size below
 * 1, for no record at all: a later version grows the record and changes its size. */
#ifndef PIXWELL_PICTURE_H
#define PIXWELL_PICTURE_H

#include <windows.h>

#define PIXWELL_PICTURE_PROPERTY "PixwellPicture"

typedef struct PixwellPicture {
    DWORD size;                 /* sizeof(PixwellPicture): 28 */
    LONG frameWidth;            /* the frame the host draws, in pixels */
    LONG frameHeight;
    LONG left, top;             /* the picture's top-left corner in the window's client area */
    LONG width, height;         /* the picture's size in client pixels, bars excluded */
} PixwellPicture;

#endif
