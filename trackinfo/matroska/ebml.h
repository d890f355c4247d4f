// EBML, the binary markup Matroska is written in: each element an ID and a size, both of
// variable length (the ID keeps its length marker, as the format's documents write it), then
// its content. A size of all ones means "unknown": the element runs to its parent's end, or
// until an element that cannot be its child begins. Every size is checked against the parent
// the element lies in before anything in it is read.
#pragma once

#include "io/bounded_file.h"

// No ID is longer than four bytes, no size longer than eight.
const DWORD kLongestId = 4;
const DWORD kLongestSize = 8;

// An element's ID, its size and where its content begins, from the first bytes of it.
struct ElementHeader {
    DWORD id;
    DWORD length;
    ULONGLONG size;
    BOOL unknownSize;
};

// The header of the `count` bytes at `bytes`; FALSE when it is not well formed or not all there.
BOOL parseElementHeader(const BYTE *bytes, DWORD count, ElementHeader *header);

struct Element {
    DWORD id;
    ULONGLONG data;
    // Where the content ends; the parent's end for an unknown size.
    ULONGLONG end;
    BOOL unknownSize;
};

// The element at `at` within [at, parentEnd). FALSE when its header is not well formed or
// does not fit, or its stated size runs past the parent.
BOOL readElement(BoundedFile *file, ULONGLONG at, ULONGLONG parentEnd, Element *element);

// What to do with a child of a given ID; a table of these, ended by an ID of 0, is how each
// part of the file says which of its children matter.
typedef void (*ElementHandler)(BoundedFile *file, const Element &element, void *state);
struct ElementRule {
    DWORD id;
    ElementHandler handle;
};

// Hands each child of [at, end) to the rule for its ID, in the file's order, until a child is
// not well formed or *stop (when given) turns TRUE. A child of unknown size ends the walk
// after its rule has seen it: nothing tells where the next one begins.
void walkChildren(BoundedFile *file, ULONGLONG at, ULONGLONG end, const ElementRule *rules, void *state,
                  const BOOL *stop = NULL);

// An unsigned integer of up to eight bytes; FALSE for a longer one or one that cannot be read.
BOOL readUnsigned(BoundedFile *file, const Element &element, ULONGLONG *value);
// A float of four or eight bytes (none: 0); FALSE for another size or one that cannot be read.
BOOL readFloat(BoundedFile *file, const Element &element, double *value);
// Whether the element's text is `text`, less any zeros that pad it, compared without case.
BOOL textIs(BoundedFile *file, const Element &element, const char *text);
