/*
 * Turns compressed audio samples into 16-bit PCM for the transform filter that hosts it. The
 * host's connected input type determines the one output format, which the type offer, the type
 * check and the buffer size all derive from. Once Open has made the decoder, Receive feeds it and
 * DeliverSamples passes on whatever blocks are ready; Drain does the same after marking the end.
 * mFirst carries the start of a new stretch of sound over to the next delivery.
 */
#include "platform/dshow/SysAudioDecoder.h"

#include <algorithm>
#include <cstring>

#include "platform/dshow/DShowResults.h"
#include "platform/dshow/SysDecoderCodecs.h"
#include "platform/dshow/SysMediaTypes.h"
#include "platform/dshow/SysPcmDelivery.h"
#include "platform/dshow/SysSetAllocator.h"

CSysAudioDecoding::CSysAudioDecoding(CTransformFilter* host, REFCLSID codecClass)
    : mHost(host), mCodecClass(codecClass)
{}

CSysAudioDecoding::~CSysAudioDecoding() = default;

bool CSysAudioDecoding::OutputFormat(av::PcmFormat* format) const
{
    av::StreamInfo stream;
    // Without a connected, readable input there is no format: the result is false and format is
    // left untouched.
    if (!mHost->InputPin() || !mHost->InputPin()->IsConnected() ||
        !SysMediaTypeToStream(mHost->InputPin()->CurrentMediaType(), &stream))
        return false;
    format->formatTag = av::kWaveFormatPcm;
    format->sampleRate = stream.sampleRate;
    format->channels = stream.channels;
    format->bitsPerSample = 16;
    return true;
}

HRESULT CSysAudioDecoding::CheckInputType(const CMediaType* input)
{
    av::StreamInfo stream;
    if (input->majortype != MEDIATYPE_Audio || !SysMediaTypeToStream(*input, &stream))
        return VFW_E_TYPE_NOT_ACCEPTED;
    const AVCodecID codec = av::AudioCodecFromTag(stream.formatTag, stream.bitsPerSample);
    // Two separate conditions: a stream FFmpeg can decode is still refused when its codec is not
    // one of this class's.
    return av::AudioDecoder::CanDecode(stream) && SysDecoderTakesCodec(mCodecClass, codec)
               ? S_OK
               : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CSysAudioDecoding::CheckTransform(const CMediaType*, const CMediaType* output)
{
    av::PcmFormat format;
    av::StreamInfo out;
    // The input argument is ignored; the output is compared with the connected input, so every
    // output is refused until there is one.
    if (!OutputFormat(&format) || output->majortype != MEDIATYPE_Audio ||
        !SysMediaTypeToStream(*output, &out))
        return VFW_E_TYPE_NOT_ACCEPTED;
    const bool same = out.formatTag == av::kWaveFormatPcm && out.sampleRate == format.sampleRate &&
                      out.channels == format.channels && out.bitsPerSample == 16 &&
                      out.blockAlign == format.BlockAlign();
    return same ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CSysAudioDecoding::GetMediaType(int position, CMediaType* type)
{
    if (position < 0)
        return E_INVALIDARG;
    av::PcmFormat format;
    if (!OutputFormat(&format))
        return E_UNEXPECTED;
    // Checked after the format, so an unconnected input gives E_UNEXPECTED even for positions past
    // the end.
    if (position > 0)
        return VFW_S_NO_MORE_ITEMS;
    SysPcmMediaType(format, type);
    return S_OK;
}

HRESULT CSysAudioDecoding::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request)
{
    av::PcmFormat format;
    if (!OutputFormat(&format))
        return E_UNEXPECTED;
    // A quarter of a second, whole blocks.
    const LONG block = format.BlockAlign();
    // Dividing before multiplying keeps whole blocks: 11025 Hz mono gives 2756 blocks of 2 bytes,
    // 5512 bytes. A rate below 4 would give 0, so one block is the least.
    const LONG size = std::max<LONG>(block, (format.sampleRate / 4) * block);
    return SysSetAllocator(allocator, *request, 4, size, block);
}

HRESULT CSysAudioDecoding::OpenDecoder()
{
    av::StreamInfo stream;
    if (!SysMediaTypeToStream(mHost->InputPin()->CurrentMediaType(), &stream))
        return VFW_E_TYPE_NOT_ACCEPTED;
    mDecoder = av::AudioDecoder::Open(stream, true);
    mFirst = true;
    return mDecoder ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CSysAudioDecoding::Open() { return OpenDecoder(); }

void CSysAudioDecoding::Close() { mDecoder.reset(); }

HRESULT CSysAudioDecoding::DeliverSamples()
{
    // One input sample may yield no block or several, so the decoder is emptied before more is
    // sent.
    for (;;) {
        int64_t start = 0, stop = 0;
        const av::AudioDecoder::Receive got = mDecoder->ReceiveSamples(&mBlock, &start, &stop);
        if (got == av::AudioDecoder::Receive::Error) {
            mHost->NotifyEvent(EC_ERRORABORT, E_FAIL, 0);
            return E_FAIL;
        }
        if (got != av::AudioDecoder::Receive::Samples)
            return S_OK;
        const HRESULT hr =
            SysDeliverPcm(mHost, mBlock.data(), mBlock.size(), mDecoder->Output(), start, &mFirst);
        // S_FALSE from downstream ends the loop too, and the caller gets that code unchanged.
        if (hr != S_OK)
            return hr;
    }
}

HRESULT CSysAudioDecoding::Receive(IMediaSample* sample)
{
    if (!mDecoder)
        return VFW_E_WRONG_STATE;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    REFERENCE_TIME start = av::kNoTime, stop = av::kNoTime;
    SysSampleTimes(sample, &start, &stop);
    // Set before decoding, so the next block delivered counts as the first again.
    if (sample->IsDiscontinuity() == S_OK)
        mFirst = true;
    mDecoder->Send(data, static_cast<size_t>(std::max<LONG>(sample->GetActualDataLength(), 0)),
                   start, stop);
    return DeliverSamples();
}

void CSysAudioDecoding::Drain()
{
    if (mDecoder) {
        mDecoder->SendEnd();
        // The result can be dropped: a decoding error has already been raised as an event inside.
        DeliverSamples();
    }
}
