#pragma once
// CYuvtoRgb16VideoScaler: the YUV layouts or grey to RGB555 or RGB565, packed by truncation.
// Grey mode draws luma with the scaler's grey chroma pair (plain grey for 128, 128).
// Ownership and threads as CVideoScaler.
#include <vector>

#include "frames/CVideoScaler.h"

class CYuvtoRgb16VideoScaler : public CVideoScaler {
public:
    CYuvtoRgb16VideoScaler() = default;
    CYuvtoRgb16VideoScaler(const CYuvtoRgb16VideoScaler& other) = default;
    CYuvtoRgb16VideoScaler& operator=(const CYuvtoRgb16VideoScaler& other) = default;
    ~CYuvtoRgb16VideoScaler() override = default;

    void InitializeInputOffset() override;
    void InitializeTempData() override;
    void InitializeXMaps() override;
    void InitializeYMaps() override;
    void ColorScaleSelf() override;
    void GreyScaleScaleSelf() override;

private:
    void Draw(bool grey);

    CResizeMap mXMaps[3];
    CResizeMap mYMaps[3];
    unsigned char mInYOffset = 0, mInUOffset = 0, mInVOffset = 0;
    short mOutLine = 0;
    std::vector<unsigned char> mRow;
};
