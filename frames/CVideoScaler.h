#pragma once
// CVideoScaler: the abstract per-frame pixel converter. It reads the input rectangle (described
// by its CVideoProcessor base), resamples it through nearest-lower index maps into the output
// rectangle of another size and possibly another format, blacks the rest of the target picture
// once per buffer, and honours a per-pixel write mask and a grey mode.
// Concrete families: CRgbVideoScaler, CRgb16VideoScaler, CRgb16toRgbVideoScaler,
// CRgbtoRgb16VideoScaler (RGB to RGB); CRgbtoYuvVideoScaler, CRgb16toYuvVideoScaler,
// CYuvtoRgbVideoScaler, CYuvtoRgb16VideoScaler (across the families); CYuvVideoScaler (YUV).
// Owns its maps and its mask copy; the pictures are borrowed (valid during Scale).
// One thread at a time. Whoever creates a scaler deletes it through the virtual destructor.
//
// Protocol: input side (CVideoProcessor setters), output side (setters below), then per frame
// SetInputData, SetOutputData, optionally SetMask, and Scale. Any change of an input or output
// setting drops the prepared maps; they are rebuilt at the next Scale.
#include "frames/CResizeMap.h"
#include "frames/CVideoProcessor.h"

struct SMaskGate;
namespace ktframes {
struct STarget;
}

class CVideoScaler : public CVideoProcessor {
public:
    CVideoScaler() = default;
    CVideoScaler(const CVideoScaler& other) = default;
    CVideoScaler& operator=(const CVideoScaler& other) = default;
    ~CVideoScaler() override = default;

    // A new pointer clears the blacked flag (borrowed).
    void SetInputData(unsigned char* data) override;
    // Clears the prepared and the blacked flag.
    void ResetFlags() override;
    // Prepares when needed, blacks the borders when needed, then draws. Draws nothing at all
    // when a row of the input or the output is too long for the 16-bit line sizes, or when the
    // input is in a format without a layout (0, 100, 202, 203, 206).
    virtual void Scale();

    // Preparation: InitializeInputOffset, InitializeOutputOffset, InitializeTempData,
    // InitializeXMaps, InitializeYMaps.
    virtual void Initialize();
    virtual void InitializeInputOffset() {}
    virtual void InitializeOutputOffset() {}
    virtual void InitializeTempData() {}
    virtual void InitializeXMaps();
    virtual void InitializeYMaps();
    // Blacks the four bands of the target picture that the output rectangle leaves free;
    // nothing while a mask is set.
    virtual void Black();
    virtual void BlackRect(unsigned short x, unsigned short y, unsigned short width,
                           unsigned short height);
    virtual void ScaleSelf();
    // Required: draws the output rectangle.
    virtual void ColorScaleSelf() = 0;
    // Optional: the grey drawing; by default the colour drawing.
    virtual void GreyScaleScaleSelf() { ColorScaleSelf(); }

    // Output side. Each setter does nothing when the value is unchanged.
    // A new target size makes the whole target picture the output rectangle.
    void SetTargetWidth(unsigned short width);
    void SetTargetHeight(unsigned short height);
    // Stored with bit 0 cleared: the rectangle starts on an even column.
    void SetOutputX(unsigned short x);
    void SetOutputY(unsigned short y);
    void SetOutputWidth(unsigned short width);
    void SetOutputHeight(unsigned short height);
    void SetOutputImageWidth(short width);
    void SetOutputImageHeight(short height);
    void SetOutputColor(EColorFormat color);
    // Borrowed; a new pointer clears the blacked flag.
    void SetOutputData(unsigned char* data);
    void SetGreyU(unsigned char u) { mGreyU = u; }
    void SetGreyV(unsigned char v) { mGreyV = v; }

    unsigned short GetTargetWidth() const { return mTargetWidth; }
    unsigned short GetTargetHeight() const { return mTargetHeight; }
    unsigned short GetOutputX() const { return mOutputX; }
    unsigned short GetOutputY() const { return mOutputY; }
    unsigned short GetOutputWidth() const { return mOutputWidth; }
    unsigned short GetOutputHeight() const { return mOutputHeight; }
    short GetOutputImageWidth() const { return mOutputImageWidth; }
    short GetOutputImageHeight() const { return mOutputImageHeight; }
    EColorFormat GetOutputColor() const { return mOutputColor; }
    unsigned char* GetOutputData() const { return mOutputData; }
    unsigned char GetGreyU() const { return mGreyU; }
    unsigned char GetGreyV() const { return mGreyV; }
    bool GetPrepared() const { return mPrepared; }
    bool GetBlacked() const { return mBlacked; }

    // 1 for 100, 2 for 101 and 102, 3 for 103, else 4.
    unsigned char GetOutputBytePerPixel() const;
    // UColorSpace::GetLineSize of the output format at the output row length.
    short GetOutputLineSize() const;
    unsigned short GetOutputYWidth() const { return mOutputWidth; }
    unsigned short GetOutputYHeight() const { return mOutputHeight; }
    unsigned short GetOutputUWidth() const;
    unsigned short GetOutputUHeight() const;
    unsigned short GetOutputVWidth() const { return GetOutputUWidth(); }
    unsigned short GetOutputVHeight() const { return GetOutputUHeight(); }
    unsigned char GetOutputYBytePerPixel() const;
    unsigned char GetOutputUBytePerPixel() const;
    unsigned char GetOutputVBytePerPixel() const { return GetOutputUBytePerPixel(); }
    short GetOutputYLineSize() const;
    short GetOutputULineSize() const;
    short GetOutputVLineSize() const { return GetOutputULineSize(); }
    // Start of the output rectangle: RGB (mirrored inside the target under flip) and per plane.
    unsigned char* GetOutputDataStart() const;
    unsigned char* GetOutputYDataStart() const;
    unsigned char* GetOutputUDataStart() const;
    unsigned char* GetOutputVDataStart() const;
    // Row r of the target picture, counted from the buffer start.
    unsigned char* GetOutputLine(unsigned short r) const;
    unsigned char* GetOutputYLine(unsigned short r) const;
    unsigned char* GetOutputULine(unsigned short r) const;
    unsigned char* GetOutputVLine(unsigned short r) const;

    // Whether output pixel (x, y) of the rectangle may be written (true without a mask).
    bool GetMask(unsigned short x, unsigned short y) const;

    // Whether every row of the output fits the 16-bit line sizes.
    bool OutputLineSizesFit() const;

protected:
    unsigned short GetOutputRowPixels() const
    {
        return mOutputImageWidth > 0 ? static_cast<unsigned short>(mOutputImageWidth)
                                     : mTargetWidth;
    }
    // Buffer row of the first row of the output rectangle (mirrored for RGB under flip).
    unsigned short GetOutputFirstRow() const;
    unsigned char* GetOutputUPlane() const;
    unsigned char* GetOutputVPlane() const;
    // The gate for samples (i, j) of a plane: pixel (i * stepX + offsetX, j * stepY).
    void FillMaskGate(SMaskGate& gate, int stepX, int offsetX, int stepY) const;

    // YUV and grey outputs, plane p = 0 (Y), 1 (U), 2 (V). Number of planes drawn: 1 for grey,
    // 3 for the YUV layouts, 0 for anything else.
    int GetOutputPlaneCount() const;
    // Plane p as drawn: rectangle start with the component offset, line, sample step, and the
    // samples and rows that the drawing covers (whole pairs and blocks only).
    void FillOutputPlane(int p, ktframes::STarget& target) const;
    // Length across and down of the plane's maps (the output plane size of the rectangle).
    unsigned short GetOutputPlaneWidth(int p) const;
    unsigned short GetOutputPlaneHeight(int p) const;
    // The gate of plane p: luma by its own pixel; chroma by the first pixel of its pair or
    // block, or by pixel (2u + offset420, 2v) in 4:2:0.
    void FillPlaneGate(SMaskGate& gate, int p, int offset420) const;
    // The RGB-to-YUV drawing of both RGB input families: planes 0 to planes - 1 of the output,
    // each sample computed from the input pixel that plane p's maps pick; in grey mode the
    // chroma planes get the grey pair. Defined in RgbToYuvDrawing.h.
    template <class Reader>
    void DrawFromRgb(const Reader& read, const CResizeMap* xMaps, const CResizeMap* yMaps,
                     bool grey, int offset420, int planes);

    unsigned short mTargetWidth = 0;
    unsigned short mTargetHeight = 0;
    unsigned short mOutputX = 0;
    unsigned short mOutputY = 0;
    unsigned short mOutputWidth = 0;
    unsigned short mOutputHeight = 0;
    short mOutputImageWidth = 0;
    short mOutputImageHeight = 0;
    unsigned char mYOffset = 0;
    unsigned char mUOffset = 0;
    unsigned char mVOffset = 0;
    EColorFormat mOutputColor = kColorNone;
    unsigned char* mOutputData = nullptr; // borrowed
    bool mPrepared = false;
    bool mBlacked = false;
    CMemoryMap mXMaskMap;
    CMemoryMap mYMaskMap;
};
