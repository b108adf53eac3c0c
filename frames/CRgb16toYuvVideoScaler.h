#pragma once
// CRgb16toYuvVideoScaler: RGB555 or RGB565 to the YUV layouts or grey, as CRgbtoYuvVideoScaler
// after expanding each 16-bit word; 4:2:0 chroma is gated by pixel (2u + 1, 2v).
// Ownership and threads as CVideoScaler.
#include "frames/CVideoScaler.h"

class CRgb16toYuvVideoScaler : public CVideoScaler {
public:
    CRgb16toYuvVideoScaler() = default;
    CRgb16toYuvVideoScaler(const CRgb16toYuvVideoScaler& other) = default;
    CRgb16toYuvVideoScaler& operator=(const CRgb16toYuvVideoScaler& other) = default;
    ~CRgb16toYuvVideoScaler() override = default;

    void InitializeOutputOffset() override;
    void InitializeTempData() override;
    void InitializeXMaps() override;
    void InitializeYMaps() override;
    void ColorScaleSelf() override;
    void GreyScaleScaleSelf() override;

private:
    void Draw(bool grey);

    CResizeMap mXMaps[3];
    CResizeMap mYMaps[3];
    short mInLine = 0;
};
