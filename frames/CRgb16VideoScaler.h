#pragma once
// CRgb16VideoScaler: RGB555 and RGB565 to RGB555 and RGB565. Same format: words copied (one row
// copy per row at the same width without a mask); across the two layouts the green field is
// widened (low bit 0) or narrowed. Grey mode draws as colour mode.
// Ownership and threads as CVideoScaler.
#include "frames/CVideoScaler.h"

class CRgb16VideoScaler : public CVideoScaler {
public:
    CRgb16VideoScaler() = default;
    CRgb16VideoScaler(const CRgb16VideoScaler& other) = default;
    CRgb16VideoScaler& operator=(const CRgb16VideoScaler& other) = default;
    ~CRgb16VideoScaler() override = default;

    void InitializeTempData() override;
    void InitializeXMaps() override;
    void InitializeYMaps() override;
    void ColorScaleSelf() override;

    void ColorScaleSelfRgb16Copy();
    void ColorScaleSelfRgb555toRgb565();
    void ColorScaleSelfRgb565toRgb555();

private:
    template <class Fn>
    void Walk(Fn fn);

    CResizeMap mXMap;
    CResizeMap mYMap;
    short mInLine = 0, mOutLine = 0;
};
