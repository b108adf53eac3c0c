/*
 * Encodes raw video or PCM sound with an FFmpeg encoder and delivers the packets as media samples.
 * While connecting, ProbeOutput opens a trial encoder on the input type and keeps its output
 * description, from which the offered type, the type check and the buffer size follow.
 * StartStreaming opens the working encoder with the settings made through the output pin; Receive
 * feeds it and DeliverPackets empties it. Video packets may be written directly into delivery
 * samples lent by CSysEncoderSamples, so that lender must outlive the video encoder. A run has
 * either a video or an audio encoder, and the streaming methods tell which by testing the
 * pointers.
 */
#include "platform/dshow/SysEncoder.h"

#include <algorithm>

#include "platform/dshow/DShowResults.h"
#include "platform/dshow/SysMediaTypes.h"
#include "platform/dshow/SysSetAllocator.h"

namespace {

bool ReadInput(const CMediaType& type, av::StreamInfo* stream)
{
    return SysMediaTypeToStream(type, stream);
}

// A sample with a start but no stop time still counts as timed, because GetTime then returns a
// success code.
int64_t SampleStart(IMediaSample* sample)
{
    REFERENCE_TIME start = 0, stop = 0;
    return SUCCEEDED(sample->GetTime(&start, &stop)) ? start : av::kNoTime;
}

} // namespace

// ---- output pin ----

CSysEncoderOutputPin::CSysEncoderOutputPin(CSysEncoder* filter, HRESULT* result)
    : CTransformOutputPin("Encoder output", filter, result, u"XForm Out"), mEncoder(filter)
{}

CSysEncoderOutputPin::~CSysEncoderOutputPin() = default;

HRESULT CSysEncoderOutputPin::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    // Sound encoders do not expose the interface, so its methods are reached only where a video
    // encoder can use the settings.
    if (riid == IID_IAMVideoCompression && mEncoder->IsVideo())
        return GetInterface(static_cast<IAMVideoCompression*>(this), ppv);
    return CTransformOutputPin::NonDelegatingQueryInterface(riid, ppv);
}

// The value is only stored. StartStreaming reads it when it opens the encoder, so a change made
// while streaming takes effect at the next start.
HRESULT CSysEncoderOutputPin::put_KeyFrameRate(LONG rate)
{
    if (rate < 0)
        return E_INVALIDARG;
    mEncoder->keyFrameRate = rate;
    return S_OK;
}

HRESULT CSysEncoderOutputPin::get_KeyFrameRate(LONG* rate)
{
    CheckPointer(rate, E_POINTER);
    *rate = mEncoder->keyFrameRate;
    return S_OK;
}

HRESULT CSysEncoderOutputPin::put_PFramesPerKeyFrame(LONG) { return E_NOTIMPL; }
HRESULT CSysEncoderOutputPin::get_PFramesPerKeyFrame(LONG*) { return E_NOTIMPL; }

HRESULT CSysEncoderOutputPin::put_Quality(double quality)
{
    if (quality > 1.0)
        return E_INVALIDARG;
    mEncoder->quality = quality; // negative: the encoder's default
    return S_OK;
}

HRESULT CSysEncoderOutputPin::get_Quality(double* quality)
{
    CheckPointer(quality, E_POINTER);
    *quality = mEncoder->quality;
    return S_OK;
}

HRESULT CSysEncoderOutputPin::put_WindowSize(DWORDLONG) { return E_NOTIMPL; }
HRESULT CSysEncoderOutputPin::get_WindowSize(DWORDLONG*) { return E_NOTIMPL; }

// Sizes are in bytes, terminator included, and each pointer may be null. A caller can ask with
// only the size pointers and then allocate: a name of 4 characters reports (4 + 1) * 2 = 10 bytes.
// The size reported is the full one even when the buffer given was smaller.
HRESULT CSysEncoderOutputPin::GetInfo(LPWSTR version, int* versionSize, LPWSTR description,
                                      int* descriptionSize, LONG* defaultKeyFrameRate,
                                      LONG* defaultPFrames, double* defaultQuality,
                                      LONG* capabilities)
{
    // Each byte becomes one UTF-16 unit, which is right for plain ASCII names only.
    const std::u16string name(mEncoder->Entry().name.begin(), mEncoder->Entry().name.end());
    if (description && descriptionSize && *descriptionSize > 0) {
        // CopyWideName counts in characters, so the byte size is converted; a one-byte buffer has
        // no room even for the terminator and is left alone.
        const size_t room = static_cast<size_t>(*descriptionSize) / sizeof(WCHAR);
        if (room > 0) {
            CopyWideName(description, room, name);
        }
    }
    if (descriptionSize)
        *descriptionSize = static_cast<int>((name.size() + 1) * sizeof(WCHAR));
    if (version && versionSize && *versionSize >= static_cast<int>(sizeof(WCHAR)))
        version[0] = 0;
    if (versionSize)
        *versionSize = static_cast<int>(sizeof(WCHAR));
    if (defaultKeyFrameRate)
        *defaultKeyFrameRate = 0;
    if (defaultPFrames)
        *defaultPFrames = 0;
    // Negative has the same meaning here as in put_Quality, so a caller may hand this default
    // straight back.
    if (defaultQuality)
        *defaultQuality = -1.0;
    if (capabilities)
        *capabilities = 0x1 | 0x2; // quality and key-frame rate can be set
    return S_OK;
}

HRESULT CSysEncoderOutputPin::OverrideKeyFrame(LONG) { return E_NOTIMPL; }
HRESULT CSysEncoderOutputPin::OverrideFrameSize(LONG, LONG) { return E_NOTIMPL; }

// ---- delivery samples lent to the video encoder ----

CSysEncoderSamples::~CSysEncoderSamples() = default;

// On success the token carries the sample's reference. It is given up either through Drop, when
// the packet is not delivered, or by DeliverPackets, which receives the sample back from the
// encoder and releases it after delivery. On failure nothing is held and the token is not set.
uint8_t* CSysEncoderSamples::Acquire(size_t size, void** token)
{
    IMediaSample* sample = nullptr;
    if (FAILED(mPin->GetDeliveryBuffer(&sample, nullptr, nullptr, 0)) || !sample)
        return nullptr;
    BYTE* buffer = nullptr;
    if (size > static_cast<size_t>(std::max<LONG>(sample->GetSize(), 0)) ||
        FAILED(sample->GetPointer(&buffer))) {
        sample->Release();
        return nullptr; // the encoder then makes the packet in its own memory
    }
    *token = sample;
    return buffer;
}

void CSysEncoderSamples::Drop(void* token) { static_cast<IMediaSample*>(token)->Release(); }

// ---- filter ----

CSysEncoder::CSysEncoder(const av::EncoderEntry& entry, REFCLSID clsid, LPUNKNOWN outer,
                         HRESULT* result)
    : CTransformFilter("Encoder", outer, clsid), mEntry(entry)
{
    if (result)
        *result = S_OK;
}

CSysEncoder::~CSysEncoder() = default;

bool CSysEncoder::IsDv() const { return mEntry.encoder == "dvvideo"; }

HRESULT CSysEncoder::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IAMVfwCompressDialogs)
        return GetInterface(static_cast<IAMVfwCompressDialogs*>(this), ppv);
    if (riid == IID_IDVEnc && IsDv())
        return GetInterface(static_cast<IDVEnc*>(this), ppv);
    return CTransformFilter::NonDelegatingQueryInterface(riid, ppv);
}

CBasePin* CSysEncoder::GetPin(int index)
{
    // Both pins are made here before the base is asked, because the base would otherwise create
    // its standard output pin, without the compression interface. They are made together, so the
    // input pin alone tells whether both exist.
    if (!m_pInput) {
        HRESULT hr = S_OK;
        m_pInput = new CTransformInputPin("Encoder input", this, &hr, u"XForm In");
        m_pOutput = new CSysEncoderOutputPin(this, &hr);
    }
    return CTransformFilter::GetPin(index);
}

// Video must be uncompressed, in a layout the converter can read. Sound must be integer or float
// PCM with a bit depth that maps to an FFmpeg sample format; a PCM tag alone is not enough.
HRESULT CSysEncoder::CheckInputType(const CMediaType* input)
{
    av::StreamInfo stream;
    if (!ReadInput(*input, &stream))
        return VFW_E_TYPE_NOT_ACCEPTED;
    // A picture size the codec cannot code is refused here, at connection, not at the start.
    if (IsVideo())
        return stream.kind == av::MediaKind::Video && stream.rawVideo != av::RawVideo::None &&
                       av::CanConvertFrom(stream.rawVideo) &&
                       av::VideoEncoder::CodesPictureSize(mEntry.encoder, stream.width,
                                                          stream.height)
                   ? S_OK
                   : VFW_E_TYPE_NOT_ACCEPTED;
    return stream.kind == av::MediaKind::Audio &&
                   (stream.formatTag == av::kWaveFormatPcm ||
                    stream.formatTag == av::kWaveFormatIeeeFloat) &&
                   av::SampleFormatOfPcm(stream.formatTag, stream.bitsPerSample) !=
                       AV_SAMPLE_FMT_NONE
               ? S_OK
               : VFW_E_TYPE_NOT_ACCEPTED;
}

// The first call after the input connects does the work and later calls return the stored result,
// so listing and checking types does not open an encoder each time. The trial encoder is closed as
// soon as its output description is copied. Returns false while the input is not connected.
bool CSysEncoder::ProbeOutput(av::StreamInfo* output, LONG* bufferSize)
{
    CAutoLock lock(&m_csFilter);
    if (!m_pInput || !m_pInput->IsConnected())
        return false;
    if (!mProbed) {
        av::StreamInfo in;
        if (!ReadInput(m_pInput->CurrentMediaType(), &in))
            return false;
        if (IsVideo()) {
            av::VideoEncoderSettings settings;
            settings.input = in.rawVideo;
            settings.bottomUp = in.bottomUp;
            settings.width = in.width;
            settings.height = in.height;
            // An input type without a frame rate leaves the rate that the settings start with;
            // StartStreaming does the same, so both encoders are opened for the same rate.
            if (in.rateNumerator > 0 && in.rateDenominator > 0)
                settings.rateNumerator = in.rateNumerator,
                settings.rateDenominator = in.rateDenominator;
            auto encoder = av::VideoEncoder::Open(mEntry.encoder, settings);
            if (!encoder)
                return false;
            mOutput = encoder->Output();
        } else {
            av::AudioEncoderSettings settings;
            settings.input.formatTag = in.formatTag;
            settings.input.sampleRate = in.sampleRate;
            settings.input.channels = in.channels;
            settings.input.bitsPerSample = in.bitsPerSample;
            auto encoder = av::AudioEncoder::Open(mEntry.encoder, settings);
            if (!encoder)
                return false;
            mOutput = encoder->Output();
        }
        CMediaType type;
        if (!SysStreamToMediaType(mOutput, &type, &mBufferSize))
            return false;
        // Set only after each step has succeeded, so a failed attempt is repeated at the next call
        // instead of being remembered.
        mProbed = true;
    }
    *output = mOutput;
    *bufferSize = mBufferSize;
    return true;
}

HRESULT CSysEncoder::BreakConnect(PIN_DIRECTION direction)
{
    // The stored description belongs to the input type that is going away; if kept, the next input
    // would be offered the old size or rate. Losing only the output leaves it valid.
    if (direction == PINDIR_INPUT) {
        CAutoLock lock(&m_csFilter);
        mProbed = false;
    }
    return CTransformFilter::BreakConnect(direction);
}

HRESULT CSysEncoder::GetMediaType(int position, CMediaType* type)
{
    if (position < 0)
        return E_INVALIDARG;
    av::StreamInfo output;
    LONG size = 0;
    if (!ProbeOutput(&output, &size))
        return E_UNEXPECTED;
    if (position > 0)
        return VFW_S_NO_MORE_ITEMS;
    return SysStreamToMediaType(output, type, &size) ? S_OK : E_UNEXPECTED;
}

// The input argument is not used: the expected output comes from the type on the connected input
// pin, through GetMediaType.
HRESULT CSysEncoder::CheckTransform(const CMediaType*, const CMediaType* output)
{
    CMediaType own;
    if (GetMediaType(0, &own) != S_OK)
        return VFW_E_TYPE_NOT_ACCEPTED;
    // The whole type: another size, rate or system of the same subtype is not what is written.
    return *output == own ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CSysEncoder::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request)
{
    av::StreamInfo output;
    LONG size = 0;
    if (!ProbeOutput(&output, &size))
        return E_UNEXPECTED;
    // Room for FFmpeg's padding too, so that the encoder can write a packet into the sample.
    return SysSetAllocator(allocator, *request, 4,
                           size + static_cast<LONG>(av::VideoEncoder::kPacketPadding), 1);
}

// Uses the same input settings as ProbeOutput and adds the quality, the key-frame interval and the
// sample lender. The input type is read again from the pin, so the format must match the one the
// output was connected with.
HRESULT CSysEncoder::StartStreaming()
{
    CAutoLock lock(&m_csReceive);
    av::StreamInfo in;
    if (!ReadInput(m_pInput->CurrentMediaType(), &in))
        return VFW_E_TYPE_NOT_ACCEPTED;
    if (IsVideo()) {
        av::VideoEncoderSettings settings;
        settings.input = in.rawVideo;
        settings.bottomUp = in.bottomUp;
        settings.width = in.width;
        settings.height = in.height;
        if (in.rateNumerator > 0 && in.rateDenominator > 0)
            settings.rateNumerator = in.rateNumerator,
            settings.rateDenominator = in.rateDenominator;
        settings.quality = quality;
        settings.keyFrameInterval = keyFrameRate;
        // An earlier encoder may still hold samples from the old lender and must return them
        // through it, so it goes before the lender is replaced.
        mVideo.reset();
        mSamples = std::make_unique<CSysEncoderSamples>(m_pOutput);
        // The encoder gets a plain pointer; mSamples keeps ownership and must not be replaced
        // while the encoder lives.
        settings.packetBuffers = mSamples.get();
        mVideo = av::VideoEncoder::Open(mEntry.encoder, settings);
        return mVideo ? S_OK : E_FAIL;
    }
    av::AudioEncoderSettings settings;
    settings.input.formatTag = in.formatTag;
    settings.input.sampleRate = in.sampleRate;
    settings.input.channels = in.channels;
    settings.input.bitsPerSample = in.bitsPerSample;
    mAudio = av::AudioEncoder::Open(mEntry.encoder, settings);
    return mAudio ? S_OK : E_FAIL;
}

// With both encoder pointers empty, a sample that still arrives is refused by Receive with
// VFW_E_WRONG_STATE.
HRESULT CSysEncoder::StopStreaming()
{
    CAutoLock lock(&m_csReceive);
    mVideo.reset(); // drops the samples it still holds, before they go
    mSamples.reset();
    mAudio.reset();
    return S_OK;
}

// Delivers packets until the encoder has no more ready, which is the normal end and returns S_OK.
// A packet reaches its sample in one of two ways: the encoder calls target for memory and copies
// into it, or it returns in written a sample it had already filled. In both cases out ends up
// holding the one reference to release.
HRESULT CSysEncoder::DeliverPackets()
{
    for (;;) {
        // The sample is asked for only once a packet is there, and the packet is copied
        // straight into it.
        IMediaSample* out = nullptr;
        // Keeps the reason why target gave no memory, since the encoder itself can report only a
        // general error.
        HRESULT refused = S_OK;
        const auto target = [&](size_t size) -> uint8_t* {
            refused = m_pOutput->GetDeliveryBuffer(&out, nullptr, nullptr, 0);
            if (FAILED(refused))
                return nullptr;
            BYTE* buffer = nullptr;
            if (size > static_cast<size_t>(std::max<LONG>(out->GetSize(), 0)) ||
                FAILED(out->GetPointer(&buffer))) {
                // The sample stays in out although it is too small; the release for results
                // without a packet gives it back.
                refused = VFW_E_BUFFER_OVERFLOW;
                return nullptr;
            }
            return buffer;
        };
        av::MediaPacket packet;
        size_t size = 0;
        void* written = nullptr; // a sample the encoder wrote the packet into, with its reference
        const bool video = mVideo != nullptr;
        // The two encoder classes have separate result enums, so the result is held as a plain int
        // and compared with the enum of the kind in use.
        const int got =
            video ? static_cast<int>(mVideo->ReceivePacketInto(target, &size, &packet, &written))
                  : static_cast<int>(mAudio->ReceivePacketInto(target, &size, &packet));
        if (written)
            out = static_cast<IMediaSample*>(written);
        const bool isPacket = video ? got == static_cast<int>(av::VideoEncoder::Receive::Packet)
                                    : got == static_cast<int>(av::AudioEncoder::Receive::Packet);
        const bool isError = video ? got == static_cast<int>(av::VideoEncoder::Receive::Error)
                                   : got == static_cast<int>(av::AudioEncoder::Receive::Error);
        if (!isPacket && out)
            out->Release();
        if (isError) {
            // A refused buffer during a stop or flush is ordinary and goes back quietly. An
            // oversized packet or an encoder failure also aborts the graph: the first reports
            // VFW_E_BUFFER_OVERFLOW, the second E_FAIL.
            if (FAILED(refused) && refused != VFW_E_BUFFER_OVERFLOW)
                return refused; // no sample to deliver into (stopping or flushing)
            const HRESULT hr = FAILED(refused) ? refused : E_FAIL;
            NotifyEvent(EC_ERRORABORT, hr, 0);
            return hr;
        }
        if (!isPacket)
            return S_OK;
        out->SetActualDataLength(static_cast<LONG>(size));
        if (packet.start != av::kNoTime) {
            // Without a known stop time the sample lasts one 100 ns unit, so that its interval is
            // not empty.
            REFERENCE_TIME s = packet.start,
                           e = packet.stop != av::kNoTime ? packet.stop : packet.start + 1;
            out->SetTime(&s, &e);
        }
        // Decoding can start only at key frames in video, while sound packets are all marked as
        // sync points.
        out->SetSyncPoint(packet.keyFrame || !video ? TRUE : FALSE);
        HRESULT hr = m_pOutput->Deliver(out);
        out->Release();
        // S_FALSE means that downstream takes no more, so it ends the loop as a failure does and
        // is passed up to the caller.
        if (hr != S_OK)
            return hr;
    }
}

// One sample may yield no packet, when the encoder is still gathering input, or several. The
// encoder is therefore emptied after each accepted sample.
HRESULT CSysEncoder::Receive(IMediaSample* sample)
{
    if (!mVideo && !mAudio)
        return VFW_E_WRONG_STATE;
    // Samples with another stream id carry control data, not pictures or sound, and are skipped
    // without an error.
    if (m_pInput->SampleProps()->dwStreamId != AM_STREAM_MEDIA)
        return S_OK;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    const size_t size = static_cast<size_t>(std::max<LONG>(sample->GetActualDataLength(), 0));
    const bool accepted = mVideo ? mVideo->Send(data, size, SampleStart(sample))
                                 : mAudio->Send(data, size, SampleStart(sample));
    if (!accepted) {
        // A picture shorter than its layout, or samples that are not whole blocks.
        NotifyEvent(EC_ERRORABORT, VFW_E_INVALIDMEDIATYPE, 0);
        return VFW_E_INVALIDMEDIATYPE;
    }
    return DeliverPackets();
}

// Encoders can hold back packets, so the end is signalled to them and the rest delivered before
// the base passes the end downstream; the other order would send data after the end. The delivery
// result is ignored so that downstream still learns of the end.
HRESULT CSysEncoder::EndOfStream()
{
    if (mVideo)
        mVideo->SendEnd();
    if (mAudio)
        mAudio->SendEnd();
    if (mVideo || mAudio)
        DeliverPackets();
    return CTransformFilter::EndOfStream();
}

HRESULT CSysEncoder::ShowDialog(int dialog, HWND)
{
    // Queries answer "none" (S_FALSE); there is no dialog to show.
    if (dialog == VfwCompressDialog_QueryAbout || dialog == VfwCompressDialog_QueryConfig)
        return S_FALSE;
    return E_NOTIMPL;
}

// The saved state is empty, so SetState accepts exactly the size reported here, 0, and refuses
// others.
HRESULT CSysEncoder::GetState(void* state, int* size)
{
    CheckPointer(size, E_POINTER);
    (void)state;
    *size = 0; // no settings to keep
    return S_OK;
}

HRESULT CSysEncoder::SetState(void*, int size) { return size == 0 ? S_OK : E_INVALIDARG; }

HRESULT CSysEncoder::SendDriverMessage(int, LONG, LONG) { return E_NOTIMPL; }

// Reports what the connected input leads to. Before a connection, or for a height other than 480,
// the answer is PAL. The resolution constant stands for the full picture size and is returned for
// 576-line video too.
HRESULT CSysEncoder::get_IFormatResolution(int* videoFormat, int* dvFormat, int* resolution, BYTE,
                                           DVINFO*)
{
    av::StreamInfo output;
    LONG size = 0;
    const bool known = ProbeOutput(&output, &size);
    if (videoFormat)
        *videoFormat =
            known && output.height == 480 ? DVENCODERVIDEOFORMAT_NTSC : DVENCODERVIDEOFORMAT_PAL;
    if (dvFormat)
        *dvFormat = DVENCODERFORMAT_DVSD;
    if (resolution)
        *resolution = DVENCODERRESOLUTION_720x480;
    return S_OK;
}

// Asking for PAL while the input has 480 lines returns S_OK and changes nothing;
// get_IFormatResolution goes on reporting NTSC.
HRESULT CSysEncoder::put_IFormatResolution(int videoFormat, int dvFormat, int resolution, BYTE,
                                           DVINFO*)
{
    // The format written follows the input's real frame rate (a PAL-rate input asked to be NTSC
    // would otherwise be written at the wrong rate); the request is checked, not obeyed.
    if (videoFormat != DVENCODERVIDEOFORMAT_NTSC && videoFormat != DVENCODERVIDEOFORMAT_PAL)
        return E_INVALIDARG;
    if (dvFormat != DVENCODERFORMAT_DVSD || resolution != DVENCODERRESOLUTION_720x480)
        return E_INVALIDARG;
    return S_OK;
}
