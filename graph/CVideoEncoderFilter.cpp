/*
 * Runs a video codec as an inline filter with one video input and one video output. Create builds
 * the filter, then takes the codec's optional interfaces and applies the stored quality; Release
 * gives them back before the base lets the filter go.
 */
#include "graph/CVideoEncoderFilter.h"

CVideoEncoderFilter::CVideoEncoderFilter(CDirectShowGraph* graph, const char* name) : CInlineFilter(graph, name)
{
    MakePins("Video In", GUID_NULL, "Video Out", GUID_NULL);
}

CVideoEncoderFilter::~CVideoEncoderFilter()
{
    CVideoEncoderFilter::Release();
}

bool CVideoEncoderFilter::Create()
{
    if (!CDirectShowFilter::Create())
        return false;
    mFilter->SetSyncSource(nullptr);
    TakeCodecInterfaces();
    return true;
}

void CVideoEncoderFilter::TakeCodecInterfaces()
{
    void* object = nullptr;
    if (SUCCEEDED(mFilter->QueryInterface(kIidVfwCompressDialogs, &object)))
        mCompressDialogs = static_cast<IUnknown*>(object);
    IPin* output = mOutputPin->GetPin();
    object = nullptr;
    if (output != nullptr && SUCCEEDED(output->QueryInterface(IID_IAMVideoCompression, &object)))
        mVideoCompression = static_cast<IAMVideoCompression*>(object);
    // put_Quality takes 0.0 to 1.0 and mQuality counts in hundredths, so 75 becomes 0.75.
    if (mVideoCompression != nullptr)
        mVideoCompression->put_Quality(mQuality * 0.01);
}

void CVideoEncoderFilter::Release()
{
    SafeRelease(&mCompressDialogs);
    SafeRelease(&mVideoCompression);
    CInlineFilter::Release();
}

bool CVideoEncoderFilter::IsDv()
{
    return false;
}
