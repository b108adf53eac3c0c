#pragma once
// CDibSection: the DIB section and the memory device context beside it that the DC feeder and
// the DC bitmap keep their pictures in. The section is left unselected: a user that draws
// selects it, and selects the previous object back.
// Owns the section, the memory context and a context of the desktop. One thread at a time.
#include "platform/user/Gdi.h"

class CDibSection {
public:
    CDibSection() = default;
    CDibSection(const CDibSection&) = delete;
    CDibSection& operator=(const CDibSection&) = delete;
    ~CDibSection();

    // Deletes what exists, then a memory context and a section of that header (and its masks);
    // false, with nothing kept, when the section cannot be made.
    bool Make(const BITMAPINFO* info);
    // Deletes the memory context and the section.
    void Delete();
    HBITMAP GetBitmap() const { return mSection; }
    HDC GetDc() const { return mDc; }
    HDC GetDesktopDc() const { return mDesktopDc; }
    unsigned char* GetBits() const { return mBits; }

private:
    HDC mDesktopDc = nullptr;       // owned: the desktop's, taken for the first section (it costs
                                    // a screen-sized surface), released at destruction
    HBITMAP mSection = nullptr;     // owned
    HDC mDc = nullptr;              // owned: compatible with the desktop's
    unsigned char* mBits = nullptr; // the section's, owned with it
};
