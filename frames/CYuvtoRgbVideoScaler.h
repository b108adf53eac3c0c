#pragma once
// CYuvtoRgbVideoScaler: the YUV layouts or grey to 24- or 32-bit RGB. Each output pixel reads
// its own luma sample and the chroma sample its plane maps pick; the fourth byte of a 32-bit
// output is never written. Grey drawing (grey mode, or a grey input): luma with the scaler's
// grey chroma pair, which is plain grey for the default pair 128, 128 and keeps a tint (sepia)
// for another pair. Ownership and threads as CVideoScaler.
#include <cstdint>
#include <vector>

#include "frames/CVideoScaler.h"

class CYuvtoRgbVideoScaler : public CVideoScaler {
public:
    CYuvtoRgbVideoScaler() = default;
    CYuvtoRgbVideoScaler(const CYuvtoRgbVideoScaler& other) = default;
    CYuvtoRgbVideoScaler& operator=(const CYuvtoRgbVideoScaler& other) = default;
    ~CYuvtoRgbVideoScaler() override = default;

    void InitializeInputOffset() override;
    void InitializeOutputOffset() override;
    void InitializeTempData() override;
    void InitializeXMaps() override;
    void InitializeYMaps() override;
    void ColorScaleSelf() override;
    void GreyScaleScaleSelf() override;

    // Luma with the grey chroma pair.
    virtual void ScaleSelfYtoRgb();
    // Luma and chroma of the picture.
    virtual void ColorScaleSelfYuvtoRgb();

private:
    void Draw(bool grey);

    CResizeMap mXMaps[3]; // per input plane Y, U, V: plane bytes per pixel across
    CResizeMap mYMaps[3]; // per input plane: plane line size down
    unsigned char mInYOffset = 0, mInUOffset = 0, mInVOffset = 0;
    unsigned char mOutBytes = 0;
    short mOutLine = 0;
    unsigned char mOutR = 0, mOutG = 0, mOutB = 0;
    std::vector<unsigned char> mRow; // three output rows of gathered Y, U, V samples
    std::vector<uint32_t> mPixels;   // one output row of converted pixels
};
