#pragma once
// CVideoConverter: turns one video frame into another. It takes a rectangle of an input picture
// of one pixel format and size and places it into a rectangle of an output picture of another
// format and size, the rest of the output blacked. The pixel work is done by the scalers it
// builds: one scaler, or two joined by an intermediate picture (the bridge) when a change of
// format family meets an enlargement, so that the family change runs at the smaller size.
// Settings are plain values that may change at any time; the scalers are built at the next
// frame after a change.
// Owns its scalers and the bridge buffer; the input and output pictures and the mask are the
// caller's (borrowed; valid during Convert). One thread at a time.
#include "frames/EColorFormat.h"
#include "platform/win32/WinTypes.h"

class CVideoScaler;

class CVideoConverter {
public:
    CVideoConverter();
    // Copies every setting; the copy builds scalers and a bridge of its own.
    CVideoConverter(const CVideoConverter& other);
    CVideoConverter& operator=(const CVideoConverter& other);
    virtual ~CVideoConverter();

    // Drops the scalers and the bridge buffer; the next Convert builds new ones.
    virtual void Reset();
    // Converts one frame: input of the input format and original size (borrowed for the call),
    // output of at least GetOutputBufferSize() bytes (borrowed). time is not used here. Without a
    // scaler that can draw this pair of formats the output is left as it is.
    virtual void Convert(unsigned char* input, unsigned char* output, double time);
    // Builds the scalers when none exist.
    virtual void Initialize();
    // Whether a bridge is needed, and its format and size: the per-axis minimum of the original
    // and target sizes, in the output format, when the families differ and the picture grows.
    virtual bool NeedBridge(EColorFormat& format, unsigned short& width, unsigned short& height);
    // Gives the flip to the first scaler.
    virtual void InitializeScalers();
    virtual void InitializeWithBridge(EColorFormat format, unsigned short width,
                                      unsigned short height);
    virtual void InitializeWithoutBridge();
    // Hand the input side or the output side of the settings to a scaler (borrowed; null is
    // ignored).
    virtual void CopyInputInfo(CVideoScaler* scaler);
    virtual void CopyOutputInfo(CVideoScaler* scaler);
    virtual void ScaleWithBridge(unsigned char* input, unsigned char* output);
    virtual void ScaleWithoutBridge(unsigned char* input, unsigned char* output);

    // Each setter does nothing for an unchanged value and otherwise stores it and calls Reset.
    // A new original size makes the whole input picture the rectangle, a new target size the
    // whole output picture: set a rectangle after the size.
    void SetOriginalWidth(unsigned short width);
    void SetOriginalHeight(unsigned short height);
    void SetInputX(unsigned short x);
    void SetInputY(unsigned short y);
    void SetInputWidth(unsigned short width);
    void SetInputHeight(unsigned short height);
    void SetInputImageWidth(unsigned short width);
    void SetInputImageHeight(unsigned short height);
    void SetTargetWidth(unsigned short width);
    void SetTargetHeight(unsigned short height);
    void SetOutputX(unsigned short x);
    void SetOutputY(unsigned short y);
    void SetOutputWidth(unsigned short width);
    void SetOutputHeight(unsigned short height);
    void SetOutputImageWidth(unsigned short width);
    void SetOutputImageHeight(unsigned short height);
    void SetInputColor(EColorFormat color);
    void SetOutputColor(EColorFormat color);
    // Colour, then original width and height.
    void SetInputFormat(EColorFormat color, unsigned short width, unsigned short height);
    // Colour, then target width and height.
    void SetOutputFormat(EColorFormat color, unsigned short width, unsigned short height);
    // Stored only: the flip is derived from them at the next frame.
    void SetInputTopDown(bool topDown) { mInputTopDown = topDown; }
    void SetOutputTopDown(bool topDown) { mOutputTopDown = topDown; }
    // A change drops the scalers and the bridge (directly, not through the virtual Reset).
    void SetFlip(bool flip);
    // One byte per pixel of the original picture, non-zero where output may be written;
    // borrowed, valid while frames are converted; null switches the mask off. No reset.
    void SetMask(unsigned char* mask) { mMask = mask; }

    unsigned short GetOriginalWidth() const { return mOriginalWidth; }
    unsigned short GetOriginalHeight() const { return mOriginalHeight; }
    unsigned short GetInputX() const { return mInputX; }
    unsigned short GetInputY() const { return mInputY; }
    unsigned short GetInputWidth() const { return mInputWidth; }
    unsigned short GetInputHeight() const { return mInputHeight; }
    unsigned short GetInputImageWidth() const { return mInputImageWidth; }
    unsigned short GetInputImageHeight() const { return mInputImageHeight; }
    unsigned short GetTargetWidth() const { return mTargetWidth; }
    unsigned short GetTargetHeight() const { return mTargetHeight; }
    unsigned short GetOutputX() const { return mOutputX; }
    unsigned short GetOutputY() const { return mOutputY; }
    unsigned short GetOutputWidth() const { return mOutputWidth; }
    unsigned short GetOutputHeight() const { return mOutputHeight; }
    unsigned short GetOutputImageWidth() const { return mOutputImageWidth; }
    unsigned short GetOutputImageHeight() const { return mOutputImageHeight; }
    EColorFormat GetInputColor() const { return mInputColor; }
    EColorFormat GetOutputColor() const { return mOutputColor; }
    bool GetInputTopDown() const { return mInputTopDown; }
    bool GetOutputTopDown() const { return mOutputTopDown; }
    bool GetFlip() const { return mFlip; }
    unsigned char* GetMask() const { return mMask; }
    // The scalers as built (owned by the converter; null before the first frame and after a
    // reset) and the bridge buffer.
    CVideoScaler* GetFirstScaler() const { return mFirstScaler; }
    CVideoScaler* GetSecondScaler() const { return mSecondScaler; }
    const unsigned char* GetBridge() const { return mBridge; }

    // Bytes of a picture of that format and size.
    static ULONG GetBufferSize(EColorFormat color, unsigned short width, unsigned short height);
    // GetBufferSize of the output colour at the output image size when both are non-zero, else
    // at the target size: what a caller allocates for the output picture.
    ULONG GetOutputBufferSize() const;
    // A new scaler for the two formats by their families; the caller owns it (null when memory
    // runs out).
    static CVideoScaler* BuildScaler(EColorFormat from, EColorFormat to);

protected:
    // Calls the virtual Reset, then builds the first scaler (and the second with a bridge).
    void BuildScalers(bool bridge, EColorFormat format);
    // What the base Reset does: deletes both scalers and frees the bridge buffer.
    void DropScalers();

    unsigned short mOriginalWidth = 0;
    unsigned short mOriginalHeight = 0;
    unsigned short mInputX = 0;
    unsigned short mInputY = 0;
    unsigned short mInputWidth = 0;
    unsigned short mInputHeight = 0;
    unsigned short mInputImageWidth = 0;
    unsigned short mInputImageHeight = 0;
    unsigned short mTargetWidth = 320;
    unsigned short mTargetHeight = 240;
    unsigned short mOutputX = 0;
    unsigned short mOutputY = 0;
    unsigned short mOutputWidth = 320;
    unsigned short mOutputHeight = 240;
    unsigned short mOutputImageWidth = 0;
    unsigned short mOutputImageHeight = 0;
    EColorFormat mInputColor = kColorNone;
    EColorFormat mOutputColor = kColorNone;
    bool mInputTopDown = true;
    bool mOutputTopDown = true;
    bool mFlip = false;
    CVideoScaler* mFirstScaler = nullptr;  // owned; reads the input
    CVideoScaler* mSecondScaler = nullptr; // owned; only with a bridge, writes the output
    unsigned char* mBridge = nullptr;      // owned intermediate picture
    unsigned char* mMask = nullptr;        // borrowed

private:
    void CopySettings(const CVideoConverter& other);
};
