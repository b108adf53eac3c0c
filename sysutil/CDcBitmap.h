#pragma once
// CDcBitmap: a copy of a bitmap in a 32-bit DIB section (blue, green, red, unused; bottom-up rows
// for a positive height), with a memory device context beside it. The section is left
// unselected: a user that draws selects it.
// Owns the section and the contexts. One thread at a time.
#include "sysutil/CDibSection.h"

class CDcBitmap {
public:
    CDcBitmap() = default;
    CDcBitmap(const CDcBitmap&) = delete;
    CDcBitmap& operator=(const CDcBitmap&) = delete;
    virtual ~CDcBitmap();

    // Copies width x |height| pixels of source (borrowed for the call) from its top left into a
    // new section; a negative height gives top-down rows. Does nothing while a copy exists (true
    // then). False for a missing source, a zero size or a section that cannot be made.
    virtual bool CopyBitmap(HBITMAP source, int width, int height);
    // Deletes the memory context and the section.
    virtual void ResetBuffer() { mSection.Delete(); }
    // The section and the memory context (owned by the copy); null without a copy.
    virtual HBITMAP GetBitmap() const { return mSection.GetBitmap(); }
    virtual HDC GetDc() const { return mSection.GetDc(); }
    // The section's bits, width x |height| x 4 bytes; null without a copy.
    virtual unsigned char* GetBuffer() const { return mSection.GetBits(); }

private:
    CDibSection mSection;
};
