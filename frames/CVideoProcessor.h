#pragma once
// CVideoProcessor: the description of an input picture that every frame algorithm reads (format,
// whole size, processed rectangle, buffer row length, row order, data) and the addressing of its
// pixels and of its Y, U and V planes for every layout. A grey (1000) picture supplies the
// constant chroma pair held here.
// Owns a copy of the mask; the picture is borrowed (valid while a frame is processed).
// One thread at a time.
#include "frames/EColorFormat.h"
#include "platform/win32/WinTypes.h"

class CVideoProcessor {
public:
    CVideoProcessor() = default;
    CVideoProcessor(const CVideoProcessor& other);
    CVideoProcessor& operator=(const CVideoProcessor& other);
    virtual ~CVideoProcessor();

    // Borrowed; valid while a frame is processed.
    virtual void SetInputData(unsigned char* data);
    // Drops the state derived from the input and output settings. Every input setter calls it,
    // so that a subclass never works through maps or offsets made for other settings.
    virtual void ResetFlags();

    // A new original size makes the whole picture the rectangle and drops the mask copy.
    void SetOriginalWidth(unsigned short width);
    void SetOriginalHeight(unsigned short height);
    void SetInputX(unsigned short x);
    void SetInputY(unsigned short y);
    void SetInputWidth(unsigned short width);
    void SetInputHeight(unsigned short height);
    void SetInputImageWidth(unsigned short width);
    void SetInputImageHeight(unsigned short height);
    void SetInputColor(EColorFormat color);
    void SetFlip(bool flip);
    void SetColor(bool color) { mColor = color; }
    // Copies original width x original height bytes from mask (caller keeps its buffer); null
    // switches the mask off.
    void SetMask(const unsigned char* mask);
    void ResetMask();

    unsigned short GetOriginalWidth() const { return mOriginalWidth; }
    unsigned short GetOriginalHeight() const { return mOriginalHeight; }
    unsigned short GetInputX() const { return mInputX; }
    unsigned short GetInputY() const { return mInputY; }
    unsigned short GetInputWidth() const { return mInputWidth; }
    unsigned short GetInputHeight() const { return mInputHeight; }
    unsigned short GetInputImageWidth() const { return mInputImageWidth; }
    unsigned short GetInputImageHeight() const { return mInputImageHeight; }
    EColorFormat GetInputColor() const { return mInputColor; }
    unsigned char* GetInputData() const { return mInputData; }
    bool GetFlip() const { return mFlip; }
    bool GetColor() const { return mColor; }
    const unsigned char* GetMaskData() const { return mMask; }
    // 255 (-1) under flip, else 1.
    unsigned char GetSign() const { return mFlip ? 255 : 1; }
    // -v under flip, else v.
    short AddSign(unsigned short v) const;

    unsigned char GetInputBytePerPixel() const;
    short GetInputLineSize() const;
    short GetInputProcessingAreaLineSize() const;
    unsigned char* GetInputDataStart() const;
    const unsigned char* GetMaskDataStart() const;

    unsigned short GetInputYWidth() const { return mInputWidth; }
    unsigned short GetInputYHeight() const { return mInputHeight; }
    unsigned short GetInputUWidth() const;
    unsigned short GetInputUHeight() const;
    unsigned short GetInputVWidth() const { return GetInputUWidth(); }
    unsigned short GetInputVHeight() const { return GetInputUHeight(); }
    unsigned char GetInputYBytePerPixel() const;
    unsigned char GetInputUBytePerPixel() const;
    unsigned char GetInputVBytePerPixel() const { return GetInputUBytePerPixel(); }
    short GetInputYLineSize() const;
    short GetInputULineSize() const;
    short GetInputVLineSize() const { return GetInputULineSize(); }
    unsigned char* GetInputYDataStart() const;
    unsigned char* GetInputUDataStart() const;
    unsigned char* GetInputVDataStart() const;

    // Whether every row of the input, as this format is addressed, fits the 16-bit line sizes.
    // A picture too wide for them is refused by the algorithms instead of being overrun.
    bool InputLineSizesFit() const;

protected:
    // The row length in pixels of the input buffer: image width, or the original width.
    unsigned short GetInputRowPixels() const
    {
        return mInputImageWidth ? mInputImageWidth : mOriginalWidth;
    }
    // Unsigned line size of the Y plane (or of the packed picture) without the 16-bit limit.
    LONG GetFullInputYLineSize() const;
    // Memory row of processing row 0 relative to the input rectangle's row y (see flip).
    LONG GetStartRow() const;
    // Plane start of the first chroma plane in planar layouts: U for 207, V for 208 and 209.
    unsigned char* GetPlanarChromaStart(bool u) const;
    int FlippedChromaRow(int k) const;

    unsigned char mGreyU = 128;
    unsigned char mGreyV = 128;
    unsigned short mOriginalWidth = 0;
    unsigned short mOriginalHeight = 0;
    unsigned short mInputX = 0;
    unsigned short mInputY = 0;
    unsigned short mInputWidth = 0;
    unsigned short mInputHeight = 0;
    unsigned short mInputImageWidth = 0;
    unsigned short mInputImageHeight = 0;
    EColorFormat mInputColor = kColorNone;
    unsigned char* mInputData = nullptr; // borrowed
    bool mFlip = false;
    bool mColor = true;
    unsigned char* mMask = nullptr; // owned copy, original width x original height bytes
};
