/*
 * Turns an audio stream, PCM or encoded, into the PCM format agreed on the output pin.
 * StartStreaming builds the chain from the two connected types: a decoder only for input that is
 * not PCM, and a sample converter only when the formats differ. Receive feeds samples through the
 * decoder to Pass, which converts, stamps and delivers them. EndOfStream drains decoder and
 * converter, in that order, before it passes the end on.
 */
#include "platform/dshow/SysAcmWrapper.h"

#include <algorithm>

#include "platform/dshow/DShowResults.h"
#include "platform/dshow/SysMediaTypes.h"
#include "platform/dshow/SysPcmDelivery.h"
#include "platform/dshow/SysSetAllocator.h"

namespace {

// The tag alone is not enough: the bit depth must also map to a sample format the converter knows.
bool IsPcm(const av::StreamInfo& stream)
{
    return (stream.formatTag == av::kWaveFormatPcm ||
            stream.formatTag == av::kWaveFormatIeeeFloat) &&
           av::SampleFormatOfPcm(stream.formatTag, stream.bitsPerSample) != AV_SAMPLE_FMT_NONE;
}

av::PcmFormat PcmOf(const av::StreamInfo& stream)
{
    av::PcmFormat format;
    format.formatTag = stream.formatTag;
    format.sampleRate = stream.sampleRate;
    format.channels = stream.channels;
    format.bitsPerSample = stream.bitsPerSample;
    return format;
}

bool SameFormat(const av::PcmFormat& a, const av::PcmFormat& b)
{
    return a.formatTag == b.formatTag && a.sampleRate == b.sampleRate && a.channels == b.channels &&
           a.bitsPerSample == b.bitsPerSample;
}

} // namespace

CUnknown* CSysAcmWrapper::CreateInstance(LPUNKNOWN outer, HRESULT* result)
{
    return new CSysAcmWrapper(outer, result);
}

CSysAcmWrapper::CSysAcmWrapper(LPUNKNOWN outer, HRESULT* result)
    : CTransformFilter("ACM wrapper", outer, CLSID_ACMWrapper)
{
    if (result)
        *result = S_OK;
}

CSysAcmWrapper::~CSysAcmWrapper() = default;

HRESULT CSysAcmWrapper::CheckInputType(const CMediaType* input)
{
    av::StreamInfo stream;
    if (input->majortype != MEDIATYPE_Audio || !SysMediaTypeToStream(*input, &stream))
        return VFW_E_TYPE_NOT_ACCEPTED;
    if (stream.channels > 16)
        return VFW_E_TYPE_NOT_ACCEPTED;
    // PCM needs no decoder; other input is accepted only if one can be opened for it.
    return IsPcm(stream) || av::AudioDecoder::CanDecode(stream) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

// The output types in order of preference. First comes the input's own format, or 16-bit PCM at
// its rate and channels when it is encoded, which avoids a rate or channel change. Then follow 7
// rates by 2 depths by 2 channel counts, 28 formats, without a repeat of the first. Without a
// connected input the list is empty.
std::vector<av::PcmFormat> CSysAcmWrapper::OutputFormats() const
{
    std::vector<av::PcmFormat> formats;
    av::StreamInfo in;
    if (!m_pInput || !m_pInput->IsConnected() ||
        !SysMediaTypeToStream(m_pInput->CurrentMediaType(), &in))
        return formats;
    av::PcmFormat native =
        IsPcm(in) ? PcmOf(in) : av::PcmFormat{av::kWaveFormatPcm, in.sampleRate, in.channels, 16};
    formats.push_back(native);
    for (int rate : {48000, 44100, 32000, 22050, 16000, 11025, 8000})
        for (int bits : {16, 8})
            for (int channels : {2, 1}) {
                // Bits go outside channels, so 48000 Hz starts with 16-bit stereo, 16-bit mono,
                // 8-bit stereo.
                const av::PcmFormat one{av::kWaveFormatPcm, rate, channels, bits};
                if (!SameFormat(one, native))
                    formats.push_back(one);
            }
    return formats;
}

HRESULT CSysAcmWrapper::GetMediaType(int position, CMediaType* type)
{
    if (position < 0)
        return E_INVALIDARG;
    const std::vector<av::PcmFormat> formats = OutputFormats();
    if (formats.empty())
        return E_UNEXPECTED;
    if (position >= static_cast<int>(formats.size()))
        return VFW_S_NO_MORE_ITEMS;
    SysPcmMediaType(formats[static_cast<size_t>(position)], type);
    return S_OK;
}

HRESULT CSysAcmWrapper::CheckTransform(const CMediaType*, const CMediaType* output)
{
    av::StreamInfo out;
    if (output->majortype != MEDIATYPE_Audio || !SysMediaTypeToStream(*output, &out) || !IsPcm(out))
        return VFW_E_TYPE_NOT_ACCEPTED;
    // Stereo at 16 bits must have blocks of 2 * 16 / 8 = 4 bytes, as the buffer sizes and times
    // rely on it.
    if (out.blockAlign != out.channels * out.bitsPerSample / 8 || out.channels > 16)
        return VFW_E_TYPE_NOT_ACCEPTED; // a block size that does not fit the samples
    return S_OK;
}

HRESULT CSysAcmWrapper::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request)
{
    av::StreamInfo out;
    if (!SysMediaTypeToStream(m_pOutput->CurrentMediaType(), &out))
        return E_UNEXPECTED;
    const LONG block = std::max(out.blockAlign, 1);
    // Room for a quarter of a second, in whole blocks: 48000 Hz with 4-byte blocks gives 12000 * 4
    // = 48000 bytes. The lower bound of one block covers a rate below 4.
    return SysSetAllocator(allocator, *request, 4,
                           std::max<LONG>(block, out.sampleRate / 4 * block), block);
}

HRESULT CSysAcmWrapper::StartStreaming()
{
    CAutoLock lock(&m_csReceive);
    av::StreamInfo in, out;
    if (!SysMediaTypeToStream(m_pInput->CurrentMediaType(), &in) ||
        !SysMediaTypeToStream(m_pOutput->CurrentMediaType(), &out))
        return VFW_E_TYPE_NOT_ACCEPTED;
    // Holds for PCM input only; for encoded input the decoder's real output replaces it below.
    av::PcmFormat from = PcmOf(in);
    mDecoder.reset();
    if (!IsPcm(in)) {
        mDecoder = av::AudioDecoder::Open(in, true);
        if (!mDecoder)
            return VFW_E_TYPE_NOT_ACCEPTED;
        from = mDecoder->Output();
    }
    mOutput = PcmOf(out);
    mConverter.reset();
    if (!SameFormat(from, mOutput)) {
        mConverter = av::SampleConverter::Open(from, mOutput);
        if (!mConverter)
            return VFW_E_TYPE_NOT_ACCEPTED;
    }
    // Makes the first Pass of this run take its start time from the data.
    mNextTime = av::kNoTime;
    mFirst = true;
    return S_OK;
}

HRESULT CSysAcmWrapper::StopStreaming()
{
    // EndOfStream takes the same lock, so it cannot be using the decoder or converter while they
    // are dropped.
    CAutoLock lock(&m_csReceive);
    mDecoder.reset();
    mConverter.reset();
    return S_OK;
}

// Converts one piece if needed, delivers it and moves the stream time on. Null data means flush:
// the converter gives out what it still holds. Only the first piece's start time is used, or 0 if
// it has none; later times are counted from the bytes delivered, so the output has no gaps or
// overlaps.
HRESULT CSysAcmWrapper::Pass(const uint8_t* data, size_t size, int64_t start)
{
    if (mNextTime == av::kNoTime)
        mNextTime = start != av::kNoTime ? start : 0;
    const uint8_t* out = data;
    size_t outSize = size;
    if (mConverter) {
        if (data && !mConverter->Convert(data, size, &mConverted)) {
            NotifyEvent(EC_ERRORABORT, VFW_E_INVALIDMEDIATYPE, 0);
            return VFW_E_INVALIDMEDIATYPE; // not whole sample frames
        }
        if (!data)
            mConverter->Flush(&mConverted);
        out = mConverted.data();
        outSize = mConverted.size();
    }
    // A rate change may hold back all of a short piece until more arrives.
    if (outSize == 0)
        return S_OK;
    const HRESULT hr = SysDeliverPcm(this, out, outSize, mOutput, mNextTime, &mFirst);
    const int64_t perSecond =
        static_cast<int64_t>(mOutput.sampleRate) * std::max(mOutput.BlockAlign(), 1);
    // At 192000 bytes per second, 48000 bytes advance the time by a quarter of kUnitsPerSecond.
    // Multiplying first keeps the fraction that an early division would lose.
    mNextTime += static_cast<int64_t>(outSize) * av::kUnitsPerSecond / perSecond;
    return hr;
}

HRESULT CSysAcmWrapper::Receive(IMediaSample* sample)
{
    // Data of other streams is taken and dropped, not passed on as sound.
    if (m_pInput->SampleProps()->dwStreamId != AM_STREAM_MEDIA)
        return S_OK;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    const size_t size = static_cast<size_t>(std::max<LONG>(sample->GetActualDataLength(), 0));
    REFERENCE_TIME start = av::kNoTime, stop = av::kNoTime;
    if (FAILED(sample->GetTime(&start, &stop)))
        start = av::kNoTime;
    if (!mDecoder) {
        const size_t block = static_cast<size_t>(std::max(
            m_pInput->CurrentMediaType().pbFormat
                ? reinterpret_cast<const WAVEFORMATEX*>(m_pInput->CurrentMediaType().pbFormat)
                      ->nBlockAlign
                : 1,
            1));
        // Cut to whole blocks, since the converter refuses partial ones: 1003 bytes with 4-byte
        // blocks pass on 1000.
        return Pass(data, size / block * block, start);
    }
    mDecoder->Send(data, size, start, av::kNoTime);
    // One input sample may complete no block, one or several, so blocks are fetched until the
    // decoder has no more to give.
    for (;;) {
        int64_t blockStart = 0, blockStop = 0;
        const av::AudioDecoder::Receive got =
            mDecoder->ReceiveSamples(&mBlock, &blockStart, &blockStop);
        if (got == av::AudioDecoder::Receive::Error) {
            NotifyEvent(EC_ERRORABORT, E_FAIL, 0);
            return E_FAIL;
        }
        if (got != av::AudioDecoder::Receive::Samples)
            return S_OK;
        const HRESULT hr = Pass(mBlock.data(), mBlock.size(), blockStart);
        // Anything but S_OK, S_FALSE included, means downstream wants no more, and the result goes
        // back to the sender.
        if (hr != S_OK)
            return hr;
    }
}

HRESULT CSysAcmWrapper::EndOfStream()
{
    {
        CAutoLock lock(&m_csReceive);
        if (mDecoder) {
            // Tells the decoder that no input follows, so it releases the blocks it was still
            // holding.
            mDecoder->SendEnd();
            int64_t start = 0, stop = 0;
            while (mDecoder->ReceiveSamples(&mBlock, &start, &stop) ==
                   av::AudioDecoder::Receive::Samples)
                if (Pass(mBlock.data(), mBlock.size(), start) != S_OK)
                    break;
        }
        if (mConverter)
            Pass(nullptr, 0, av::kNoTime); // what the rate change held back
    }
    // Called after the held-back sound is delivered, as nothing may follow the end of the stream,
    // and outside the block that holds the lock.
    return CTransformFilter::EndOfStream();
}
