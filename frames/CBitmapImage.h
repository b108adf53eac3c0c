#pragma once
// CBitmapImage: one picture buffer of a pixel format and size. The height may be negative (a
// top-down bitmap); its magnitude counts. Owns the buffer; a copy gets a buffer of its own with
// the same bytes. One thread at a time.
#include <cstddef>

#include "frames/EColorFormat.h"

class CBitmapImage {
public:
    // Allocates |height| x GetInputLineSize() bytes, not cleared. A picture whose rows do not fit
    // the 16-bit line size gets no buffer (GetBuffer answers null).
    CBitmapImage(EColorFormat color, short width, short height, short bitmapWidth);
    CBitmapImage(const CBitmapImage& other);
    CBitmapImage& operator=(const CBitmapImage& other);
    virtual ~CBitmapImage();

    // UColorSpace::GetLineSize of the colour at the bitmap width, or at the width when the bitmap
    // width is 0.
    short GetInputLineSize() const;

    EColorFormat GetColor() const { return mColor; }
    short GetWidth() const { return mWidth; }
    short GetHeight() const { return mHeight; }
    short GetBitmapWidth() const { return mBitmapWidth; }
    // Owned by the image; valid while it lives and is not assigned to.
    unsigned char* GetBuffer() const { return mBuffer; }
    // Bytes of the buffer (0 when there is none).
    size_t GetBufferSize() const { return mBuffer ? ComputeBufferSize() : 0; }

private:
    unsigned short GetRowPixels() const;
    size_t ComputeBufferSize() const;
    void Allocate();

    EColorFormat mColor;
    short mWidth;
    short mHeight;
    short mBitmapWidth;
    unsigned char* mBuffer = nullptr; // owned
};
