#pragma once
// UYuvScaleSteps: the choice of drawing step by output YUV layout, shared by the scalers that
// write YUV (from YUV and from RGB). Each such scaler offers the same step members; this picks
// the one for the output layout. No state; called on the scaler's own thread.
#include "frames/EColorFormat.h"

namespace UYuvScaleSteps {

// Runs the colour (`grey` false) or grey-mode step of `scaler` (borrowed) for `output`;
// nothing for a layout the scaler does not write.
template <class TScaler>
void Run(TScaler& scaler, EColorFormat output, bool grey)
{
    switch (output) {
    case kColorGrey:
        scaler.ScaleSelfY();
        return;
    case kColorAyuv:
        grey ? scaler.GreyScaleScaleSelfYuv444() : scaler.ColorScaleSelfYuv444();
        return;
    case kColorUyvy:
    case kColorYuy2:
    case kColorYvyu:
        grey ? scaler.GreyScaleScaleSelfYuv422() : scaler.ColorScaleSelfYuv422();
        return;
    case kColorIyuv:
    case kColorYv12:
        grey ? scaler.GreyScaleScaleSelfYuv420Planar() : scaler.ColorScaleSelfYuv420Planar();
        return;
    case kColorYvu9:
        grey ? scaler.GreyScaleScaleSelfYuv9Planar() : scaler.ColorScaleSelfYuv9Planar();
        return;
    default:
        return;
    }
}

} // namespace UYuvScaleSteps
