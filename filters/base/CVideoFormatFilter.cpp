/*
 * Negotiates video types, keeps the converter's geometry in step with them and turns input frames
 * into output frames. While pins connect, GetMediaType proposes, CheckTransform judges,
 * SetMediaType copies each side's picture layout onto mConverter and DecideBufferSize sizes the
 * output buffers. While streaming, Receive either forwards the sample or lets the base class call
 * Transform. CreateConverter has to run before the first connection, or SetMediaType has nowhere
 * to put the geometry. The Apply methods and InputPictureBytes expect their caller to hold
 * mConverterLock.
 */
#include "filters/base/CVideoFormatFilter.h"

#include <cstdlib>
#include <new>

#include "filters/base/VideoTypeFields.h"
#include "frames/UColorSpace.h"
#include "graph/base/UDirectShowUtils.h"

CVideoFormatFilter::CVideoFormatFilter(LPCTSTR name, LPUNKNOWN outer, REFCLSID clsid)
    : CTransformFilter(name, outer, clsid)
{}

CVideoFormatFilter::~CVideoFormatFilter() { delete mConverter; }

HRESULT CVideoFormatFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    if (riid == kIidOutputColorSettings)
        return GetInterface(static_cast<IOutputColorSettings*>(this), ppv);
    return CTransformFilter::NonDelegatingQueryInterface(riid, ppv);
}

void CVideoFormatFilter::CreateConverter() {}
bool CVideoFormatFilter::CheckOutputSize(const CMediaType*, const CMediaType*) { return true; }
void CVideoFormatFilter::AdjustOutputType(CMediaType*) {}
void CVideoFormatFilter::ApplyInputType(const CMediaType*) {}
bool CVideoFormatFilter::AllowsPassThrough() { return true; }

HRESULT CVideoFormatFilter::SetOutputColor(EColorFormat color)
{
    CAutoLock lock(&mConverterLock);
    // Without a converter the colour is dropped although the answer is S_OK. A stored colour takes
    // effect through later CheckTransform, GetMediaType and DecideBufferSize calls; the connected
    // type stays as it is.
    if (mConverter != nullptr)
        mOutputColor = color;
    return S_OK;
}

HRESULT CVideoFormatFilter::GetOutputColor(EColorFormat* color)
{
    CAutoLock lock(&mConverterLock);
    if (mConverter != nullptr && color != nullptr)
        *color = mOutputColor;
    return S_OK;
}

HRESULT CVideoFormatFilter::CheckInputType(const CMediaType* input)
{
    if (UVideoTypeFields::HasVideoFormat(input) &&
        UDirectShowUtils::GetColorFormat(input) != kColorNone)
        return S_OK;
    return E_FAIL;
}

HRESULT CVideoFormatFilter::CheckTransform(const CMediaType* input, const CMediaType* output)
{
    HRESULT hr = CheckInputType(input);
    if (FAILED(hr))
        return hr;
    if (!UVideoTypeFields::HasVideoFormat(output))
        return E_FAIL;
    CAutoLock lock(&mConverterLock);
    if (!CheckOutputSize(input, output))
        return E_FAIL;
    const EColorFormat color = UDirectShowUtils::GetColorFormat(output);
    // With kColorNone set, any recognised output colour passes; with a colour set, only that one
    // does.
    if (mOutputColor == kColorNone ? color == kColorNone : color != mOutputColor)
        return E_FAIL;
    return S_OK;
}

HRESULT CVideoFormatFilter::DecideBufferSize(IMemAllocator* allocator,
                                             ALLOCATOR_PROPERTIES* request)
{
    if (!m_pInput->IsConnected())
        return E_UNEXPECTED;
    CheckPointer(allocator, E_POINTER);
    CheckPointer(request, E_POINTER);
    SVideoTypeFields fields;
    const CMediaType& output = m_pOutput->CurrentMediaType();
    if (!UVideoTypeFields::Read(&output, fields))
        return E_FAIL;
    const LONG width = fields.header->biWidth;
    const LONG height = std::labs(fields.header->biHeight);
    EColorFormat wanted;
    {
        // Copied out so that the lock is free again before the allocator is called.
        CAutoLock lock(&mConverterLock);
        wanted = mOutputColor;
    }
    // The wanted colour's rows (4 bytes a pixel when automatic), but never less than the
    // connected colour's whole picture: planar layouts need more than their luma rows.
    ULONG size = static_cast<ULONG>(std::labs(
        static_cast<LONG>(UColorSpace::GetLineSize(wanted, UVideoTypeFields::ClampSize(width))) *
        height));
    const ULONG picture = CVideoConverter::GetBufferSize(UDirectShowUtils::GetColorFormat(&output),
                                                         UVideoTypeFields::ClampSize(width),
                                                         UVideoTypeFields::ClampSize(height));
    // For an automatic 320 by 240 output, 4 bytes a pixel give 1280 * 240 = 307200 bytes; the
    // picture's own need replaces that only when larger.
    if (picture > size)
        size = picture;
    request->cBuffers = 1;
    request->cbBuffer = static_cast<LONG>(size);
    if (request->cbAlign < 1)
        request->cbAlign = 1;
    ALLOCATOR_PROPERTIES actual{};
    HRESULT hr = allocator->SetProperties(request, &actual);
    if (FAILED(hr))
        return hr;
    // SetProperties may succeed with less than was asked, and Transform would then drop frames for
    // want of space.
    if (actual.cBuffers < request->cBuffers || actual.cbBuffer < request->cbBuffer)
        return E_FAIL;
    return S_OK;
}

HRESULT CVideoFormatFilter::GetMediaType(int position, CMediaType* type)
{
    if (position < 0)
        return E_INVALIDARG;
    if (!m_pInput->IsConnected())
        return E_UNEXPECTED;
    CheckPointer(type, E_POINTER);
    *type = m_pInput->CurrentMediaType();
    type->SetTemporalCompression(FALSE);
    CAutoLock lock(&mConverterLock);
    const unsigned short width = mConverter ? mConverter->GetTargetWidth() : 320;
    const unsigned short height = mConverter ? mConverter->GetTargetHeight() : 240;
    // A refused position ends the enumeration with VFW_S_NO_MORE_ITEMS, a success code, so a
    // caller testing only FAILED would use an unfinished type.
    if (!UDirectShowUtils::ModifyColorType(position, type, mOutputColor, width, height))
        return VFW_S_NO_MORE_ITEMS;
    AdjustOutputType(type);
    return S_OK;
}

HRESULT CVideoFormatFilter::SetMediaType(PIN_DIRECTION direction, const CMediaType* type)
{
    // The base goes first, so a type it refuses never reaches the converter.
    HRESULT hr = CTransformFilter::SetMediaType(direction, type);
    if (FAILED(hr))
        return hr;
    CAutoLock lock(&mConverterLock);
    if (direction == PINDIR_OUTPUT) {
        ApplyOutputGeometry(type);
    } else {
        ApplyInputType(type);
        ApplyInputGeometry(type);
    }
    return S_OK;
}

void CVideoFormatFilter::ApplyInputGeometry(const AM_MEDIA_TYPE* type)
{
    SVideoPicture picture;
    if (mConverter == nullptr || !UVideoTypeFields::ReadPicture(type, picture))
        return;
    mConverter->SetInputFormat(picture.color, picture.width, picture.height);
    mConverter->SetInputImageWidth(picture.imageWidth);
    mConverter->SetInputImageHeight(picture.imageHeight);
    mConverter->SetInputTopDown(picture.topDown);
}

void CVideoFormatFilter::ApplyOutputGeometry(const AM_MEDIA_TYPE* type)
{
    SVideoPicture picture;
    if (mConverter == nullptr || !UVideoTypeFields::ReadPicture(type, picture))
        return;
    mConverter->SetOutputFormat(picture.color, picture.width, picture.height);
    mConverter->SetOutputImageWidth(picture.imageWidth);
    mConverter->SetOutputImageHeight(picture.imageHeight);
    mConverter->SetOutputTopDown(picture.topDown);
}

bool CVideoFormatFilter::IsIdentityConversion()
{
    CAutoLock lock(&mConverterLock);
    CVideoConverter* c = mConverter;
    // Two kColorNone sides would compare equal, hence the separate test for an unknown colour.
    if (c == nullptr || c->GetMask() != nullptr || c->GetInputColor() != c->GetOutputColor() ||
        c->GetInputColor() == kColorNone || c->GetInputTopDown() != c->GetOutputTopDown())
        return false;
    // The rectangles as the next frame would use them (the automatic converter derives them
    // from its ratios and mode here).
    c->SetFlip(false);
    // Initialize refreshes the rectangles that the getters below return, so it must precede them.
    // It changes the converter, which is why even this question needs the lock.
    c->Initialize();
    const unsigned short width = c->GetOriginalWidth();
    const unsigned short height = c->GetOriginalHeight();
    // For a 640 by 480 original, the target and both rectangles must be 640 by 480 with the
    // rectangles at 0, 0; an input rectangle starting at x = 8 is a crop and needs conversion.
    return width == c->GetTargetWidth() && height == c->GetTargetHeight() &&
           c->GetInputImageWidth() == c->GetOutputImageWidth() &&
           c->GetInputImageHeight() == c->GetOutputImageHeight() && c->GetInputX() == 0 &&
           c->GetInputY() == 0 && c->GetInputWidth() == width && c->GetInputHeight() == height &&
           c->GetOutputX() == 0 && c->GetOutputY() == 0 && c->GetOutputWidth() == width &&
           c->GetOutputHeight() == height;
}

// Needs a converter. An image size of 0 falls back to the original size: image width 0 with
// original width 320 counts as 320.
ULONG CVideoFormatFilter::InputPictureBytes() const
{
    const unsigned short width = mConverter->GetInputImageWidth() ? mConverter->GetInputImageWidth()
                                                                  : mConverter->GetOriginalWidth();
    const unsigned short height = mConverter->GetInputImageHeight()
                                      ? mConverter->GetInputImageHeight()
                                      : mConverter->GetOriginalHeight();
    return CVideoConverter::GetBufferSize(mConverter->GetInputColor(), width, height);
}

void CVideoFormatFilter::TakeSampleTypes(IMediaSample* input, IMediaSample* output)
{
    AM_MEDIA_TYPE* type = nullptr;
    // GetMediaType answers S_OK only for a sample that carries a type. The block belongs to the
    // caller, so it is copied and freed before the pin takes the copy.
    if (input != nullptr && input->GetMediaType(&type) == S_OK && type != nullptr) {
        CMediaType changed(*type);
        DeleteMediaType(type);
        m_pInput->SetMediaType(&changed);
    }
    type = nullptr;
    if (output != nullptr && output->GetMediaType(&type) == S_OK && type != nullptr) {
        CMediaType changed(*type);
        DeleteMediaType(type);
        m_pOutput->SetMediaType(&changed);
    }
}

HRESULT CVideoFormatFilter::Receive(IMediaSample* sample)
{
    // A sample marked AM_SAMPLE_TYPECHANGED goes to the base, because Transform must first apply
    // the new type; comparing the old geometry could forward a picture that needs conversion.
    AM_SAMPLE2_PROPERTIES* props = m_pInput->SampleProps();
    // A picture the conversion would leave as it is goes on as it is: no output buffer, no copy.
    if (props->dwStreamId == AM_STREAM_MEDIA && !(props->dwSampleFlags & AM_SAMPLE_TYPECHANGED) &&
        AllowsPassThrough() && IsIdentityConversion()) {
        // Cleared as after a converted frame, so the base does not report the next frame as
        // following a dropped one.
        m_bSampleSkipped = FALSE;
        return m_pOutput->Deliver(sample);
    }
    return CTransformFilter::Receive(sample);
}

HRESULT CVideoFormatFilter::Transform(IMediaSample* input, IMediaSample* output)
{
    // Comes before the lock and the size checks, since a new type alters the geometry they rely on
    // and SetMediaType takes the lock itself.
    TakeSampleTypes(input, output);
    CAutoLock lock(&mConverterLock);
    if (mConverter == nullptr)
        return S_OK;
    BYTE* from = nullptr;
    BYTE* to = nullptr;
    // S_FALSE makes the base drop this sample and go on streaming; a failure code would be handed
    // upstream.
    if (FAILED(input->GetPointer(&from)) || FAILED(output->GetPointer(&to)) || !from || !to)
        return S_FALSE;
    // The converter reads a whole input picture and writes a whole output picture: a sample
    // too short for either is dropped rather than read or written past its end.
    const ULONG needed = mConverter->GetOutputBufferSize();
    const LONG actual = input->GetActualDataLength();
    // The signs are tested first because a cast turns -1 into 4294967295, which would pass as long
    // enough.
    if (actual < 0 || static_cast<ULONG>(actual) < InputPictureBytes() || output->GetSize() < 0 ||
        static_cast<ULONG>(output->GetSize()) < needed)
        return S_FALSE;
    REFERENCE_TIME start = 0;
    REFERENCE_TIME stop = 0;
    input->GetTime(&start, &stop);
    mConverter->Convert(from, to, static_cast<double>(start) * 1e-7);
    // The picture's real size, not the whole buffer.
    output->SetActualDataLength(static_cast<LONG>(needed));
    return S_OK;
}
