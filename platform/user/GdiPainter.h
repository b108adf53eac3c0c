#pragma once
// CDcPainter: a QPainter set up for one drawing call on a DC -- Qt's painter of the paint
// event for a paint DC, else a painter opened on the DC's surface (the selected bitmap of a
// memory DC, the scratch surface of a window or screen DC). Applies the viewport origin and
// clip; a DIB section's bits are read before and written back after.
#include "platform/user/GdiObjects.h"

class CDcPainter {
public:
    explicit CDcPainter(HDC hdc);
    virtual ~CDcPainter();
    CDcPainter(const CDcPainter&) = delete;
    CDcPainter& operator=(const CDcPainter&) = delete;

    bool Ok() const { return mPainter != nullptr; }
    QPainter& Painter() { return *mPainter; }
    CDeviceContext& Dc() { return *mDc; }

    QPen Pen() const;     // the selected pen (with the DC pen colour for DC_PEN)
    QBrush Brush() const; // the selected brush
    QFont Font() const;   // the selected font
    void ApplyRop2();     // the DC's binary raster operation for pen drawing

private:
    CDeviceContext* mDc = nullptr;
    QPainter* mPainter = nullptr;
    QPainter mOwn;
    CGdiBitmap* mDib = nullptr;
};

// The surface a DC draws on, for reading pixels (blits, GetPixel); null when none can be read.
QImage* SurfaceOfDc(CDeviceContext& dc);
QBrush QtBrushOf(HBRUSH brush, COLORREF bkColor);
