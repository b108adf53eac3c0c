#pragma once
// CDcBitmapFeeder: a CBitmapFeeder whose picture buffer is a DIB section with a memory device
// context beside it, so that GDI can draw into the picture and blit from it. 16-bit pictures
// carry their colour masks (5-6-5 for RGB565, 5-5-5 otherwise). The section is not selected into
// the context: a user that draws selects it, and selects the previous object back.
// Owns the section and the contexts. One thread at a time.
#include "sysutil/CBitmapFeeder.h"
#include "sysutil/CDibSection.h"

class CDcBitmapFeeder : public CBitmapFeeder {
public:
    CDcBitmapFeeder() = default;
    ~CDcBitmapFeeder() override;

    // The section's bits (GetBufferSize of them, contents undefined until filled), made on first
    // use and again when the width, height or colour depth changed since; null for a zero size
    // or when the section cannot be made. Owned by the feeder until ResetBuffer.
    unsigned char* GetBuffer() override;
    // Deletes the memory context and the section; the explicit buffer size is back to 0.
    void ResetBuffer() override;
    // The section and the memory context (owned by the feeder); null before GetBuffer.
    virtual HBITMAP GetBitmap() { return mSection.GetBitmap(); }
    virtual HDC GetDc() { return mSection.GetDc(); }

private:
    CDibSection mSection;
    // The geometry the section was made at.
    unsigned short mMadeWidth = 0;
    unsigned short mMadeHeight = 0;
    int mMadeDepth = 0;
};
