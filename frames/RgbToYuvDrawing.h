#pragma once
// The drawing shared by CRgbtoYuvVideoScaler and CRgb16toYuvVideoScaler (internal to frames/).
#include "frames/CVideoScaler.h"
#include "frames/ScalerKernels.h"

template <class Reader>
void CVideoScaler::DrawFromRgb(const Reader& read, const CResizeMap* xMaps, const CResizeMap* yMaps,
                               bool grey, int offset420, int planes)
{
    using namespace ktframes;
    static constexpr EYuvComponent kComponent[3] = {EYuvComponent::kY, EYuvComponent::kCb,
                                                    EYuvComponent::kCr};
    unsigned char* base = GetInputDataStart();
    STarget targets[3];
    SMaskGate gates[3];
    SSource sources[3];
    bool sameRows = true;
    for (int p = 0; p < planes; ++p) {
        FillOutputPlane(p, targets[p]);
        FillPlaneGate(gates[p], p, offset420);
        sources[p] = MakeSource(base, xMaps[p], yMaps[p]);
        sameRows = sameRows && targets[p].height == targets[0].height;
    }
    for (int p = 1; p < planes && grey; ++p)
        FillPlane(targets[p], p == 1 ? mGreyU : mGreyV);
    const int computed = grey ? std::min(planes, 1) : planes;
    // Planes of one height read the same input rows: take them row by row while the row is
    // still in the cache.
    const int rows = targets[0].height;
    const int band = sameRows ? 1 : rows;
    for (int j = 0; j < rows; j += band)
        for (int p = 0; p < computed; ++p) {
            const int end = sameRows ? j + 1 : targets[p].height;
            ConvertPlane(kComponent[p], sources[p], targets[p], read, mMask ? &gates[p] : nullptr,
                         sameRows ? j : 0, end);
        }
}
