#pragma once
// The drawing shared by CRgbtoYuvVideoScaler and CRgb16toYuvVideoScaler (internal to frames/).
#include "frames/CVideoScaler.h"
#include "frames/ScalerKernels.h"

template <class Reader>
void CVideoScaler::DrawFromRgb(const Reader& read, const CResizeMap* xMaps, const CResizeMap* yMaps, bool grey,
    int offset420, int planes)
{
    using namespace ktframes;
    static constexpr EYuvComponent kComponent[3] = {EYuvComponent::kY, EYuvComponent::kCb, EYuvComponent::kCr};
    unsigned char* base = GetInputDataStart();
    for (int p = 0; p < planes; ++p) {
        STarget target;
        FillOutputPlane(p, target);
        if (grey && p > 0) {
            FillPlane(target, p == 1 ? mGreyU : mGreyV);
            continue;
        }
        SMaskGate gate;
        FillPlaneGate(gate, p, offset420);
        ConvertPlane(kComponent[p], MakeSource(base, xMaps[p], yMaps[p]), target, read, mMask ? &gate : nullptr);
    }
}
