/*
 * Ties the format of a pin to its bitmap feeder. CheckMediaType admits only RGB types with a
 * complete video header; a type set on the pin or carried by a sample then goes through
 * ApplyTypeToFeeder, the one place here that writes to the feeder. Buffer sizes come from the
 * first type the pin proposes.
 */
#include "filters/base/CBitmapSourceStream.h"

#include <cstdlib>

#include "graph/base/UDirectShowUtils.h"
#include "sysutil/CBitmapFeeder.h"

HRESULT DecideFirstTypeBufferSize(CSourceStream* pin, IMemAllocator* allocator,
                                  ALLOCATOR_PROPERTIES* request)
{
    if (allocator == nullptr || request == nullptr)
        return E_POINTER;
    CMediaType first;
    // Compared with S_OK exactly, because the answer for "no more types" is a success code as
    // well.
    if (pin->GetMediaType(0, &first) != S_OK)
        return E_FAIL;
    request->cBuffers = 1;
    request->cbBuffer = static_cast<LONG>(first.GetSampleSize());
    ALLOCATOR_PROPERTIES granted{};
    // An allocator can succeed and still grant less than was asked, so the granted size is checked
    // too.
    if (FAILED(allocator->SetProperties(request, &granted)) || granted.cbBuffer < request->cbBuffer)
        return E_FAIL;
    return S_OK;
}

CBitmapSourceStream::CBitmapSourceStream(LPCTSTR objectName, HRESULT* result, CSource* filter,
                                         LPCWSTR pinName)
    : CSourceStream(objectName, result, filter, pinName)
{}

CBitmapSourceStream::~CBitmapSourceStream() = default;

HRESULT CBitmapSourceStream::CheckMediaType(const CMediaType* type)
{
    if (type == nullptr || !IsEqualGUID(*type->FormatType(), FORMAT_VideoInfo) ||
        type->Format() == nullptr || type->FormatLength() < sizeof(VIDEOINFOHEADER))
        return E_FAIL;
    switch (UDirectShowUtils::GetColorFormat(type)) {
    case kColorRgb555:
    case kColorRgb565:
    case kColorRgb24:
    case kColorArgb32:
    case kColorRgb32:
        return S_OK;
    default:
        return E_FAIL;
    }
}

void CBitmapSourceStream::ApplyTypeToFeeder(const AM_MEDIA_TYPE* type)
{
    CBitmapFeeder* feeder = GetBitmapFeeder();
    // Checked again here because a type arriving with a sample has not gone through
    // CheckMediaType. A type that fails leaves the feeder as it was.
    if (feeder == nullptr || type == nullptr || !IsEqualGUID(type->formattype, FORMAT_VideoInfo) ||
        type->pbFormat == nullptr || type->cbFormat < sizeof(VIDEOINFOHEADER))
        return;
    const BITMAPINFOHEADER& header =
        reinterpret_cast<const VIDEOINFOHEADER*>(type->pbFormat)->bmiHeader;
    feeder->SetColor(UDirectShowUtils::GetColorFormat(type));
    feeder->SetBitmapWidth(static_cast<unsigned short>(header.biWidth));
    // In a bitmap header a negative height means rows from top to bottom. -240 becomes a height of
    // 240 with the negative flag set.
    feeder->SetBitmapHeight(static_cast<unsigned short>(std::abs(header.biHeight)));
    feeder->SetNegativeHeight(header.biHeight < 0);
}

HRESULT CBitmapSourceStream::SetMediaType(const CMediaType* type)
{
    const HRESULT result = CSourceStream::SetMediaType(type);
    // The feeder follows only a type that the base has accepted, so a refused one can't change it.
    if (SUCCEEDED(result))
        ApplyTypeToFeeder(type);
    return result;
}

void CBitmapSourceStream::TakeSampleType(IMediaSample* sample)
{
    AM_MEDIA_TYPE* changed = nullptr;
    // A sample without a type change answers S_FALSE, which is a success code too, so only S_OK
    // counts.
    if (sample->GetMediaType(&changed) == S_OK && changed != nullptr) {
        ApplyTypeToFeeder(changed);
        // The sample hands out an allocated copy that the caller must free, and only after the
        // feeder has read it.
        DeleteMediaType(changed);
    }
}

HRESULT CBitmapSourceStream::DecideBufferSize(IMemAllocator* allocator,
                                              ALLOCATOR_PROPERTIES* request)
{
    return DecideFirstTypeBufferSize(this, allocator, request);
}

HRESULT CBitmapSourceStream::Notify(IBaseFilter*, Quality) { return S_OK; }

// Types are proposed by index through the other overload; a call to this one fails.
HRESULT CBitmapSourceStream::GetMediaType(CMediaType*) { return E_UNEXPECTED; }
