#include "filters/pace/CNoiseReducerFilter.h"

#include <cstdlib>

#include "filters/base/VideoTypeFields.h"
#include "frames/CVideoConverter.h"
#include "graph/base/UDirectShowUtils.h"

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
    SVideoTypeFields fields;
    if (!UVideoTypeFields::Read(type, fields))
        return false;
    unsigned short width = 0;
    unsigned short height = 0;
    UVideoTypeFields::GetPictureSize(type, width, height);
    const EColorFormat color = UDirectShowUtils::GetColorFormat(type);
    const unsigned short imageWidth = UVideoTypeFields::ClampSize(fields.header->biWidth);
    const unsigned short imageHeight =
        UVideoTypeFields::ClampSize(std::labs(fields.header->biHeight));
    mReducer.SetInputColor(color);
    mReducer.SetOriginalWidth(width);
    mReducer.SetOriginalHeight(height);
    mReducer.SetInputWidth(width);
    mReducer.SetInputHeight(height);
    mReducer.SetInputImageWidth(imageWidth);
    mReducer.SetInputImageHeight(imageHeight);
    mPictureBytes = CVideoConverter::GetBufferSize(color, imageWidth ? imageWidth : width,
                                                   imageHeight ? imageHeight : height);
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
    mReducer.SetInputData(nullptr);
    return S_OK;
}
