#pragma once
// CBitmapFeeder: one picture buffer of a chosen size and pixel format in plain memory, which a
// producer fills frame by frame (the screen capture, the slide-show feeder) and a consumer reads
// (a source filter's pin copies it into each sample). The buffer is made on first use at the
// size and format of that moment, and again when the size or format changed since.
// Owns the buffer. One thread at a time (a source pin's streaming thread while it runs).
#include <vector>

#include "frames/EColorFormat.h"
#include "platform/win32/WinTypes.h"

class CBitmapFeeder {
public:
    CBitmapFeeder() = default;
    CBitmapFeeder(const CBitmapFeeder&) = delete;
    CBitmapFeeder& operator=(const CBitmapFeeder&) = delete;
    virtual ~CBitmapFeeder();

    virtual void SetBitmapWidth(unsigned short width) { mWidth = width; }
    virtual void SetBitmapHeight(unsigned short height) { mHeight = height; }
    // Rows top to bottom (a negative bitmap height).
    virtual void SetNegativeHeight(bool negative) { mNegativeHeight = negative; }
    virtual void SetColor(EColorFormat color) { mColor = color; }
    virtual unsigned short GetBitmapWidth() const { return mWidth; }
    virtual unsigned short GetBitmapHeight() const { return mHeight; }
    // The picture's bytes (GetBufferSize of them, contents undefined until filled), made on first
    // use; null for a picture of no bytes. Owned by the feeder until ResetBuffer.
    virtual unsigned char* GetBuffer();
    virtual void ResetBuffer();

    EColorFormat GetColor() const { return mColor; }
    bool GetNegativeHeight() const { return mNegativeHeight; }
    // 16 for RGB555 and RGB565, 24 for RGB24, 32 for every other colour.
    int GetColorDepth() const;
    // 0: computed from the depth and the (effective) bitmap size.
    void SetBufferSize(ULONG size) { mBufferSize = size; }
    ULONG GetBufferSize() const;

private:
    std::vector<unsigned char> mBuffer; // empty until made
    bool mMade = false;
    EColorFormat mColor = kColorRgb32;
    unsigned short mWidth = 0;
    unsigned short mHeight = 0;
    bool mNegativeHeight = false;
    ULONG mBufferSize = 0;
};
