#pragma once
// CRgb16toRgbVideoScaler: RGB555 or RGB565 to 24- or 32-bit RGB; each 5- or 6-bit component
// lands in the top bits of its byte (low bits 0). Grey mode draws as colour mode.
// Ownership and threads as CVideoScaler.
#include "frames/CVideoScaler.h"

class CRgb16toRgbVideoScaler : public CVideoScaler {
public:
    CRgb16toRgbVideoScaler() = default;
    CRgb16toRgbVideoScaler(const CRgb16toRgbVideoScaler& other) = default;
    CRgb16toRgbVideoScaler& operator=(const CRgb16toRgbVideoScaler& other) = default;
    ~CRgb16toRgbVideoScaler() override = default;

    void InitializeOutputOffset() override;
    void InitializeTempData() override;
    void InitializeXMaps() override;
    void InitializeYMaps() override;
    void ColorScaleSelf() override;

private:
    CResizeMap mXMap;
    CResizeMap mYMap;
    short mInLine = 0, mOutLine = 0;
    unsigned char mOutBytes = 0;
    unsigned char mOutR = 0, mOutG = 0, mOutB = 0;
};
