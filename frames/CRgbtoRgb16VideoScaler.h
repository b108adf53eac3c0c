#pragma once
// CRgbtoRgb16VideoScaler: 24- or 32-bit RGB to RGB555 or RGB565, packed by truncation.
// Grey mode draws as colour mode. Ownership and threads as CVideoScaler.
#include "frames/CVideoScaler.h"

class CRgbtoRgb16VideoScaler : public CVideoScaler {
public:
    CRgbtoRgb16VideoScaler() = default;
    CRgbtoRgb16VideoScaler(const CRgbtoRgb16VideoScaler& other) = default;
    CRgbtoRgb16VideoScaler& operator=(const CRgbtoRgb16VideoScaler& other) = default;
    ~CRgbtoRgb16VideoScaler() override = default;

    void InitializeInputOffset() override;
    void InitializeTempData() override;
    void InitializeXMaps() override;
    void InitializeYMaps() override;
    void ColorScaleSelf() override;

private:
    CResizeMap mXMap;
    CResizeMap mYMap;
    unsigned char mInBytes = 0;
    short mInLine = 0, mOutLine = 0;
    unsigned char mInR = 0, mInG = 0, mInB = 0;
};
