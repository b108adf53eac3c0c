#pragma once
// CRgbtoYuvVideoScaler: 24- or 32-bit RGB to the YUV layouts (200, 201, 204, 205, 207, 208, 209)
// or grey (1000). Every output sample reads the one input pixel its plane's maps pick; chroma is
// never averaged. Grey mode writes luma and the constant grey pair (the effects rely on it).
// Ownership and threads as CVideoScaler.
#include "frames/CVideoScaler.h"

class CRgbtoYuvVideoScaler : public CVideoScaler {
public:
    CRgbtoYuvVideoScaler() = default;
    CRgbtoYuvVideoScaler(const CRgbtoYuvVideoScaler& other) = default;
    CRgbtoYuvVideoScaler& operator=(const CRgbtoYuvVideoScaler& other) = default;
    ~CRgbtoYuvVideoScaler() override = default;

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
    void Draw(bool grey);

    CResizeMap mXMaps[3]; // per output plane Y, U, V: input bytes per pixel across
    CResizeMap mYMaps[3]; // per output plane: input line size down
    unsigned char mInBytes = 0;
    short mInLine = 0;
    unsigned char mInR = 0, mInG = 0, mInB = 0;
};
