/*
 * Agrees on an RGB output for the connected input, then converts each picture with one converter
 * held while streaming. The input type is vetted first, and the offers copy its size and frame
 * rate; an output type is accepted only at that same size. StartStreaming builds the converter
 * from the two connected types, Transform needs it for every sample, and StopStreaming drops it.
 */
#include "platform/dshow/SysColourConverter.h"

#include <algorithm>

#include "platform/dshow/DShowResults.h"
#include "platform/dshow/SysMediaTypes.h"
#include "platform/dshow/SysSetAllocator.h"

namespace {

// The order is the order of offer, as GetMediaType uses the position as an index here.
// CheckTransform accepts the same set, so an entry added here is both offered and accepted.
const av::RawVideo kOutputs[] = {av::RawVideo::Rgb32, av::RawVideo::Rgb24, av::RawVideo::Rgb565,
                                 av::RawVideo::Rgb555};

bool IsOutputLayout(av::RawVideo id)
{
    return std::find(std::begin(kOutputs), std::end(kOutputs), id) != std::end(kOutputs);
}

} // namespace

CUnknown* CSysColourConverter::CreateInstance(LPUNKNOWN outer, HRESULT* result)
{
    return new CSysColourConverter(outer, result);
}

CSysColourConverter::CSysColourConverter(LPUNKNOWN outer, HRESULT* result)
    : CTransformFilter("Colour space converter", outer, CLSID_Colour)
{
    if (result)
        *result = S_OK;
}

CSysColourConverter::~CSysColourConverter() = default;

HRESULT CSysColourConverter::CheckInputType(const CMediaType* input)
{
    av::StreamInfo stream;
    if (input->majortype != MEDIATYPE_Video || !SysMediaTypeToStream(*input, &stream))
        return VFW_E_TYPE_NOT_ACCEPTED;
    av::PictureLayout layout;
    // The layout itself is not kept; computing it proves that the format and dimensions describe a
    // picture. The test for None comes first and turns away types without a raw video format.
    return stream.rawVideo != av::RawVideo::None && av::CanConvertFrom(stream.rawVideo) &&
                   av::ComputePictureLayout(stream.rawVideo, stream.width, stream.height, &layout)
               ? S_OK
               : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CSysColourConverter::CheckTransform(const CMediaType* input, const CMediaType* output)
{
    av::StreamInfo in, out;
    if (!SysMediaTypeToStream(*input, &in) || !SysMediaTypeToStream(*output, &out))
        return VFW_E_TYPE_NOT_ACCEPTED;
    // The converter changes the pixel format only, so a type asking for another width or height is
    // refused.
    if (output->majortype != MEDIATYPE_Video || !IsOutputLayout(out.rawVideo) ||
        out.width != in.width || out.height != in.height)
        return VFW_E_TYPE_NOT_ACCEPTED;
    av::PictureLayout layout;
    // An image size of zero counts as not stated and passes. A stated size must hold the whole
    // picture: where the layout needs 307200 bytes, 307200 passes and 300000 does not.
    const BITMAPINFOHEADER* header = MediaTypeBitmapHeader(*output);
    if (!header || !av::ComputePictureLayout(out.rawVideo, out.width, out.height, &layout) ||
        (header->biSizeImage != 0 && header->biSizeImage < layout.size))
        return VFW_E_TYPE_NOT_ACCEPTED;
    return S_OK;
}

HRESULT CSysColourConverter::GetMediaType(int position, CMediaType* type)
{
    // The offers take their size from the input type, so there are none before the input pin is
    // connected.
    if (!m_pInput || !m_pInput->IsConnected())
        return E_UNEXPECTED;
    if (position < 0)
        return E_INVALIDARG;
    // Positions 0 to 3 are valid. The end of the list is reported with a success code, so a caller
    // must tell it apart from S_OK.
    if (position >= static_cast<int>(std::size(kOutputs)))
        return VFW_S_NO_MORE_ITEMS;
    av::StreamInfo in;
    if (!SysMediaTypeToStream(m_pInput->CurrentMediaType(), &in))
        return E_UNEXPECTED;
    // The frame time is the inverse of the rate: 30000/1001 gives 1001/30000 of a second,
    // multiplied first to keep precision. An unknown rate gives 0 and avoids dividing by zero.
    const REFERENCE_TIME frameTime =
        in.rateNumerator > 0 ? av::kUnitsPerSecond * in.rateDenominator / in.rateNumerator : 0;
    return SysRawVideoMediaType(kOutputs[position], in.width, in.height, frameTime, type)
               ? S_OK
               : E_UNEXPECTED;
}

HRESULT CSysColourConverter::DecideBufferSize(IMemAllocator* allocator,
                                              ALLOCATOR_PROPERTIES* request)
{
    // The size follows from the output type already agreed on, not from the input, whose pixels
    // may take a different number of bytes.
    av::StreamInfo out;
    av::PictureLayout layout;
    if (!SysMediaTypeToStream(m_pOutput->CurrentMediaType(), &out) ||
        !av::ComputePictureLayout(out.rawVideo, out.width, out.height, &layout))
        return E_UNEXPECTED;
    return SysSetAllocator(allocator, *request, 2, static_cast<LONG>(layout.size),
                           static_cast<LONG>(layout.size));
}

HRESULT CSysColourConverter::StartStreaming()
{
    CAutoLock lock(&m_csReceive);
    av::StreamInfo in, out;
    if (!SysMediaTypeToStream(m_pInput->CurrentMediaType(), &in) ||
        !SysMediaTypeToStream(m_pOutput->CurrentMediaType(), &out))
        return VFW_E_TYPE_NOT_ACCEPTED;
    // Each side passes its own row order, so a bottom-up picture can become a top-down one or the
    // reverse.
    mConverter = av::PictureConverter::Open(in.rawVideo, in.bottomUp, out.rawVideo, out.bottomUp,
                                            in.width, in.height);
    return mConverter ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CSysColourConverter::StopStreaming()
{
    // The lock keeps the converter from being destroyed while a Transform is still using it.
    CAutoLock lock(&m_csReceive);
    mConverter.reset();
    return S_OK;
}

HRESULT CSysColourConverter::Transform(IMediaSample* in, IMediaSample* out)
{
    if (!mConverter)
        return VFW_E_WRONG_STATE;
    BYTE* source = nullptr;
    BYTE* target = nullptr;
    in->GetPointer(&source);
    out->GetPointer(&target);
    // The input counts the bytes delivered, the output its full capacity. Negative lengths become
    // 0 before the cast, since -1 as a size_t would pass for an enormous buffer.
    if (!mConverter->Convert(source,
                             static_cast<size_t>(std::max<LONG>(in->GetActualDataLength(), 0)),
                             target, static_cast<size_t>(std::max<LONG>(out->GetSize(), 0)))) {
        // A picture shorter than its format says, or a buffer too short for the output.
        NotifyEvent(EC_ERRORABORT, VFW_E_BUFFER_OVERFLOW, 0);
        return VFW_E_BUFFER_OVERFLOW;
    }
    // The buffer may be larger than the picture, so the length is set to what was written.
    out->SetActualDataLength(static_cast<LONG>(mConverter->OutputSize()));
    return S_OK;
}
