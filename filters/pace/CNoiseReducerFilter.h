#pragma once
// CNoiseReducerFilter: an in-place video filter that removes isolated bright or dark specks from
// the luma of each frame. Any type connects; a type without a video block passes untouched, and
// so does a sample shorter than the picture its type describes. Owns its noise reducer;
// samples on the upstream streaming thread, types on the graph's thread, under the base's locks.
#include "filters/base/CInPlaceVideoFilter.h"
#include "filters/pace/PaceFilterInterfaces.h"
#include "frames/CNoiceReducer.h"

class CNoiseReducerFilter : public CAnyTypeInPlaceFilter {
public:
    explicit CNoiseReducerFilter(LPUNKNOWN outer);
    virtual ~CNoiseReducerFilter();
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);

    HRESULT SetMediaType(PIN_DIRECTION direction, const CMediaType* type) override;
    HRESULT Transform(IMediaSample* sample) override;

private:
    // The picture's geometry onto the noise reducer; false for a type without a video block.
    bool ApplyGeometry(const AM_MEDIA_TYPE* type);

    CNoiceReducer mReducer;
    bool mHasPicture = false; // the current type describes a picture
    ULONG mPictureBytes = 0;  // what one picture of the current type occupies
};
