/*
 * Copies the picture's layout from an accepted media type into the reducer, then lets Transform
 * run that reducer over the sample's own bytes, so the geometry has to be current before a sample
 * is touched.
 */
#include "filters/pace/CNoiseReducerFilter.h"

#include "filters/base/VideoTypeFields.h"

CNoiseReducerFilter::CNoiseReducerFilter(LPUNKNOWN outer)
    : CAnyTypeInPlaceFilter("Noise Reducer", outer, kClsidNoiseReducer)
{}

CNoiseReducerFilter::~CNoiseReducerFilter() = default;

CUnknown* CNoiseReducerFilter::CreateInstance(LPUNKNOWN outer, HRESULT* result)
{
    return CreateFilterObject<CNoiseReducerFilter>(outer, result);
}

bool CNoiseReducerFilter::ApplyGeometry(const AM_MEDIA_TYPE* type)
{
    SVideoPicture picture;
    if (!UVideoTypeFields::ReadPicture(type, picture))
        return false;
    UVideoTypeFields::DescribeInput(picture, mReducer);
    mPictureBytes = picture.bytes;
    return true;
}

HRESULT CNoiseReducerFilter::SetMediaType(PIN_DIRECTION direction, const CMediaType* type)
{
    HRESULT hr = CAnyTypeInPlaceFilter::SetMediaType(direction, type);
    if (FAILED(hr))
        return hr;
    mHasPicture = ApplyGeometry(type);
    return S_OK;
}

HRESULT CNoiseReducerFilter::Transform(IMediaSample* sample)
{
    AM_MEDIA_TYPE* attached = nullptr;
    // An attached type describes this sample's own bytes, so it is applied before the length check
    // and the pass. The copy lets the attached one be freed at once.
    if (sample->GetMediaType(&attached) == S_OK && attached != nullptr) {
        CMediaType changed(*attached);
        DeleteMediaType(attached);
        m_pInput->SetMediaType(&changed);
    }
    BYTE* data = nullptr;
    const LONG actual = sample->GetActualDataLength();
    // The pass walks the whole picture: a sample holding less is left as it is.
    if (!mHasPicture || FAILED(sample->GetPointer(&data)) || data == nullptr || actual < 0 ||
        static_cast<ULONG>(actual) < mPictureBytes)
        return S_OK;
    mReducer.SetInputData(data);
    mReducer.Process();
    // The buffer belongs to the sample, so the reducer keeps no pointer to it between calls.
    mReducer.SetInputData(nullptr);
    return S_OK;
}
