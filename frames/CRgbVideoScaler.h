#pragma once
// CRgbVideoScaler: 24- and 32-bit RGB (103 to 107) to 24- and 32-bit RGB. The fourth byte of a
// 32-bit output is never written. Same format and width without a mask: one row copy per row.
// Grey mode draws as colour mode. Ownership and threads as CVideoScaler.
#include "frames/CVideoScaler.h"

class CRgbVideoScaler : public CVideoScaler {
public:
    CRgbVideoScaler() = default;
    CRgbVideoScaler(const CRgbVideoScaler& other) = default;
    CRgbVideoScaler& operator=(const CRgbVideoScaler& other) = default;
    ~CRgbVideoScaler() override = default;

    void InitializeInputOffset() override;
    void InitializeOutputOffset() override;
    void InitializeTempData() override;
    void InitializeXMaps() override;
    void InitializeYMaps() override;
    void ColorScaleSelf() override;

private:
    CResizeMap mXMap; // input bytes per pixel across; one map serves the three channels
    CResizeMap mYMap; // input line size down (negative under flip)
    unsigned char mInBytes = 0, mOutBytes = 0;
    short mInLine = 0, mOutLine = 0;
    unsigned char mInR = 0, mInG = 0, mInB = 0;
    unsigned char mOutR = 0, mOutG = 0, mOutB = 0;
};
