/*
 * Decodes compressed video samples into uncompressed pictures for the transform filter that hosts
 * it. At connection the input type is checked and output types are offered in order of preference;
 * one shared reading of the output type then decides acceptance, buffer size and decoder set-up,
 * so the three cannot disagree. While streaming, each sample goes into the decoder, and the
 * pictures that are ready are written straight into downstream buffers and delivered. The decoder
 * exists only between Open and Close; samples outside that span are refused.
 */
#include "platform/dshow/SysVideoDecoder.h"

#include <algorithm>

#include "platform/dshow/DShowResults.h"
#include "platform/dshow/SysDecoderCodecs.h"
#include "platform/dshow/SysMediaTypes.h"
#include "platform/dshow/SysSetAllocator.h"

namespace {

// ReadOutput fills this only when it returns true, so after a refusal it still holds the defaults.
struct OutputChoice {
    av::RawVideo layout = av::RawVideo::None;
    bool bottomUp = false;
    int width = 0, height = 0;
};

// What an output type asks for; false when it is nothing the decoder can fill at the input's size.
bool ReadOutput(const CMediaType& input, const CMediaType& output, OutputChoice* choice)
{
    av::StreamInfo in, out;
    if (!SysMediaTypeToStream(input, &in) || !SysMediaTypeToStream(output, &out))
        return false;
    if (output.majortype != MEDIATYPE_Video || out.rawVideo == av::RawVideo::None ||
        !av::CanConvertTo(out.rawVideo))
        return false;
    // OpenDecoder passes on no output size, so a type that asks for scaling has to be refused
    // here.
    if (out.width != in.width || out.height != in.height)
        return false;
    av::PictureLayout layout;
    if (!av::ComputePictureLayout(out.rawVideo, out.width, out.height, &layout))
        return false;
    // A biSizeImage of 0 leaves the size unstated and passes. With a layout.size of 153600, both 0
    // and 153600 are accepted and 153599 is refused.
    const BITMAPINFOHEADER* header = MediaTypeBitmapHeader(output);
    if (!header || (header->biSizeImage != 0 && header->biSizeImage < layout.size))
        return false; // a buffer shorter than the picture would be overrun
    choice->layout = out.rawVideo;
    choice->bottomUp = out.bottomUp;
    choice->width = out.width;
    choice->height = out.height;
    return true;
}

// Whether the stream's codec codes its pictures in 4:2:0: always for these, and for MPEG-2 in
// the main profile that program streams carry (a rare 4:2:2 one is still converted correctly).
bool CodesIn420(const av::StreamInfo& stream)
{
    // The answer changes only the order in which layouts are offered, so a codec not listed here
    // still gets the planar ones, just later.
    switch (av::VideoCodecFromFourCC(stream.fourCC)) {
    case AV_CODEC_ID_MPEG1VIDEO:
    case AV_CODEC_ID_MPEG2VIDEO:
    case AV_CODEC_ID_MPEG4:
    case AV_CODEC_ID_MSMPEG4V1:
    case AV_CODEC_ID_MSMPEG4V2:
    case AV_CODEC_ID_MSMPEG4V3:
    case AV_CODEC_ID_WMV1:
    case AV_CODEC_ID_WMV2:
        return true;
    default:
        return false;
    }
}

} // namespace

const std::vector<av::RawVideo>& CSysVideoDecoding::OutputLayouts()
{
    static const std::vector<av::RawVideo> layouts = {
        av::RawVideo::Yuy2, av::RawVideo::Rgb32, av::RawVideo::Rgb24,  av::RawVideo::Uyvy,
        av::RawVideo::Yv12, av::RawVideo::Iyuv,  av::RawVideo::Rgb565, av::RawVideo::Rgb555,
    };
    return layouts;
}

// The planar-first list is built once from OutputLayouts, skipping the two already placed: IYUV,
// YV12, YUY2, RGB32, RGB24, UYVY, RGB565, RGB555. Both lists are function statics, so the returned
// reference stays valid.
const std::vector<av::RawVideo>& CSysVideoDecoding::OutputLayoutsFor(const av::StreamInfo& stream)
{
    // A 4:2:0 picture goes out as it is decoded, planar 4:2:0 first, so that a 4:2:0 encoder
    // downstream (DV PAL, MPEG) takes it without two conversions through YUY2.
    static const std::vector<av::RawVideo> planarFirst = [] {
        std::vector<av::RawVideo> layouts = {av::RawVideo::Iyuv, av::RawVideo::Yv12};
        for (av::RawVideo layout : OutputLayouts())
            if (layout != av::RawVideo::Iyuv && layout != av::RawVideo::Yv12)
                layouts.push_back(layout);
        return layouts;
    }();
    return CodesIn420(stream) ? planarFirst : OutputLayouts();
}

CSysVideoDecoding::CSysVideoDecoding(CTransformFilter* host, REFCLSID codecClass)
    : mHost(host), mCodecClass(codecClass)
{}

CSysVideoDecoding::~CSysVideoDecoding() = default;

HRESULT CSysVideoDecoding::CheckInputType(const CMediaType* input)
{
    av::StreamInfo stream;
    if (input->majortype != MEDIATYPE_Video || !SysMediaTypeToStream(*input, &stream))
        return VFW_E_TYPE_NOT_ACCEPTED;
    if (stream.rawVideo != av::RawVideo::None)
        return VFW_E_TYPE_NOT_ACCEPTED; // nothing to decode
    // Both tests must pass: the codec can be decoded at all, and it belongs to the class this
    // object was created as.
    return av::VideoDecoder::CanDecode(stream) &&
                   SysDecoderTakesCodec(mCodecClass, av::VideoCodecFromFourCC(stream.fourCC))
               ? S_OK
               : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CSysVideoDecoding::CheckTransform(const CMediaType* input, const CMediaType* output)
{
    OutputChoice choice;
    return ReadOutput(*input, *output, &choice) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CSysVideoDecoding::GetMediaType(int position, CMediaType* type)
{
    if (!mHost->InputPin() || !mHost->InputPin()->IsConnected())
        return E_UNEXPECTED;
    if (position < 0)
        return E_INVALIDARG;
    av::StreamInfo stream;
    if (!SysMediaTypeToStream(mHost->InputPin()->CurrentMediaType(), &stream))
        return E_UNEXPECTED;
    // Duration of one picture: at a rate of 25/1 it is kUnitsPerSecond / 25. An unknown rate gives
    // 0 and avoids a division by zero.
    const REFERENCE_TIME frameTime =
        stream.rateNumerator > 0
            ? av::kUnitsPerSecond * stream.rateDenominator / stream.rateNumerator
            : 0;
    // Counts only layouts that can be produced, so positions have no gaps: if the first layout is
    // skipped, position 0 yields the second.
    int index = 0;
    for (av::RawVideo layout : OutputLayoutsFor(stream)) {
        CMediaType candidate;
        if (!av::CanConvertTo(layout) ||
            !SysRawVideoMediaType(layout, stream.width, stream.height, frameTime, &candidate))
            continue;
        if (index++ == position)
            return type->Set(candidate);
    }
    return VFW_S_NO_MORE_ITEMS;
}

HRESULT CSysVideoDecoding::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request)
{
    OutputChoice choice;
    if (!ReadOutput(mHost->InputPin()->CurrentMediaType(), mHost->OutputPin()->CurrentMediaType(),
                    &choice))
        return E_UNEXPECTED;
    // ReadOutput has already computed this layout for the same size, so the result needs no second
    // check.
    av::PictureLayout layout;
    av::ComputePictureLayout(choice.layout, choice.width, choice.height, &layout);
    return SysSetAllocator(allocator, *request, 2, static_cast<LONG>(layout.size),
                           static_cast<LONG>(layout.size));
}

HRESULT CSysVideoDecoding::OpenDecoder()
{
    OutputChoice choice;
    av::StreamInfo stream;
    if (!ReadOutput(mHost->InputPin()->CurrentMediaType(), mHost->OutputPin()->CurrentMediaType(),
                    &choice) ||
        !SysMediaTypeToStream(mHost->InputPin()->CurrentMediaType(), &stream))
        return VFW_E_TYPE_NOT_ACCEPTED;
    mDecoder = av::VideoDecoder::Open(stream, choice.layout, choice.bottomUp);
    // The first picture after opening is marked as a discontinuity.
    mFirst = true;
    return mDecoder ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CSysVideoDecoding::Open() { return OpenDecoder(); }

// From here on IsOpen is false, Receive answers VFW_E_WRONG_STATE and Drain does nothing.
void CSysVideoDecoding::Close() { mDecoder.reset(); }

HRESULT CSysVideoDecoding::DeliverPictures()
{
    // The buffer is fetched before asking for a picture because the decoder writes right into it.
    // Each run therefore ends with one buffer handed back unused, when the decoder has nothing
    // more to give.
    for (;;) {
        IMediaSample* out = nullptr;
        HRESULT hr = mHost->OutputPin()->GetDeliveryBuffer(&out, nullptr, nullptr, 0);
        if (FAILED(hr))
            return hr;
        BYTE* buffer = nullptr;
        out->GetPointer(&buffer);
        int64_t start = 0, stop = 0;
        const av::VideoDecoder::Receive got = mDecoder->ReceivePicture(
            buffer, static_cast<size_t>(std::max<LONG>(out->GetSize(), 0)), &start, &stop);
        if (got != av::VideoDecoder::Receive::Picture) {
            out->Release();
            if (got == av::VideoDecoder::Receive::Error) {
                // The graph is told as well as the caller, since Drain discards the result of this
                // method.
                mHost->NotifyEvent(EC_ERRORABORT, VFW_E_BUFFER_OVERFLOW, 0);
                return VFW_E_BUFFER_OVERFLOW;
            }
            return S_OK;
        }
        out->SetActualDataLength(static_cast<LONG>(mDecoder->PictureSize()));
        REFERENCE_TIME s = start, e = stop;
        out->SetTime(&s, &e);
        out->SetSyncPoint(TRUE);
        out->SetDiscontinuity(mFirst ? TRUE : FALSE);
        mFirst = false;
        hr = mHost->OutputPin()->Deliver(out);
        out->Release();
        // Any answer but S_OK ends the loop, including the success code S_FALSE, with which a
        // downstream pin says it wants no more samples.
        if (hr != S_OK)
            return hr;
    }
}

HRESULT CSysVideoDecoding::Receive(IMediaSample* sample)
{
    if (!mDecoder)
        return VFW_E_WRONG_STATE;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    // Starts from kNoTime rather than 0, since 0 is a valid stream time.
    REFERENCE_TIME start = av::kNoTime, stop = av::kNoTime;
    SysSampleTimes(sample, &start, &stop);
    // The mark is kept until a picture comes out, because this sample may yield none.
    if (sample->IsDiscontinuity() == S_OK)
        mFirst = true;
    // A packet the decoder refuses (damaged data) is dropped; the stream goes on.
    mDecoder->Send(data, static_cast<size_t>(std::max<LONG>(sample->GetActualDataLength(), 0)),
                   start, stop, sample->IsSyncPoint() == S_OK);
    return DeliverPictures();
}

void CSysVideoDecoding::Drain()
{
    // Signalling the end makes the decoder give up pictures it still holds back; they are
    // delivered before this returns.
    if (mDecoder) {
        mDecoder->SendEnd();
        DeliverPictures();
    }
}
