#pragma once
// CYuvVideoScaler: between the YUV layouts (200, 201, 204, 205, 207, 208, 209) and grey (1000).
// Each output plane is resampled from the same plane of the input (grey input supplies the grey
// chroma pair); chroma is never averaged. Same packed format and width without a mask: one row
// copy per row. Grey mode: luma, with the grey pair as chroma.
// Ownership and threads as CVideoScaler.
#include "frames/CVideoScaler.h"

class CYuvVideoScaler : public CVideoScaler {
public:
    CYuvVideoScaler() = default;
    CYuvVideoScaler(const CYuvVideoScaler& other) = default;
    CYuvVideoScaler& operator=(const CYuvVideoScaler& other) = default;
    ~CYuvVideoScaler() override = default;

    void InitializeInputOffset() override;
    void InitializeOutputOffset() override;
    void InitializeTempData() override;
    void InitializeXMaps() override;
    void InitializeYMaps() override;
    void ColorScaleSelf() override;
    void GreyScaleScaleSelf() override;

    // Drawing steps by output layout.
    void ScaleSelfY();
    void ColorScaleSelfYuv444();
    void ColorScaleSelfYuv422();
    void ColorScaleSelfYuv420Planar();
    void ColorScaleSelfYuv9Planar();
    void GreyScaleScaleSelfYuv444();
    void GreyScaleScaleSelfYuv422();
    void GreyScaleScaleSelfYuv420Planar();
    void GreyScaleScaleSelfYuv9Planar();

private:
    void Draw(bool grey, int planes);
    bool CopyRows();
    bool PackRows(unsigned char* const* bases);

    CResizeMap mXMaps[3]; // per plane Y, U, V: input plane bytes per pixel across
    CResizeMap mYMaps[3]; // per plane: input plane line size down
    unsigned char mInYOffset = 0, mInUOffset = 0, mInVOffset = 0;
};
