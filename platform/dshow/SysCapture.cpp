/*
 * Turns an opened capture reader into a DirectShow source filter. The worker thread of the output
 * pin asks the reader for one unit at a time, writes it straight into the sample's buffer and
 * stamps it relative to the start of the run. Stopping works across threads: the reader is
 * interrupted first, the worker sees the cut read and leaves its loop, and only then can the base
 * class finish the stop. The input lines sit beside this as pins that carry no data and pass mixer
 * calls on to the line they own.
 */
#include "platform/dshow/SysCapture.h"

#include "platform/av/CaptureReader.h"
#include "platform/dshow/CBasePin.h"
#include "platform/dshow/DShowGuids.h"
#include "platform/dshow/DShowResults.h"
#include "platform/dshow/SysMediaTypes.h"
#include "platform/dshow/SysSetAllocator.h"
#include "platform/win32/TextConversion.h"

namespace {

DEFINE_GUID(kClsidSysCapture, 0x5A3C4E10, 0x7B2D, 0x4F61, 0x9C, 0x0E, 0x31, 0x8A, 0x52, 0x6D, 0x11,
            0x40);

std::u16string WideOf(const std::string& text)
{
    // The first call only measures. The length is passed explicitly, so no terminator is counted,
    // and a result of zero or less gives an empty string.
    const int size =
        MultiByteToWideChar(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0);
    std::u16string wide(static_cast<size_t>(size > 0 ? size : 0), u'\0');
    if (size > 0)
        MultiByteToWideChar(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), wide.data(),
                            size);
    return wide;
}

// Sound goes downstream in buffers of a tenth of a second.
constexpr int kSoundBuffersPerSecond = 10;

// An input line as a pin: it connects to nothing and carries the line's mixer.
class CSysInputLinePin final : public CBasePin, public IAMAudioInputMixer {
public:
    CSysInputLinePin(CBaseFilter* filter, CCritSec* lock, HRESULT* result,
                     std::unique_ptr<CSysInputLine> line, const std::u16string& name)
        : CBasePin("Input line", filter, lock, result, name.c_str(), PINDIR_INPUT),
          mLine(std::move(line))
    {}
    virtual ~CSysInputLinePin() = default;

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IAMAudioInputMixer)
            return GetInterface(static_cast<IAMAudioInputMixer*>(this), ppv);
        return CBasePin::NonDelegatingQueryInterface(riid, ppv);
    }

    // Refusing each type is what keeps the pin unconnected, so the flush calls below have nothing
    // to do.
    HRESULT CheckMediaType(const CMediaType*) override { return VFW_E_TYPE_NOT_ACCEPTED; }
    HRESULT BeginFlush() override { return S_OK; }
    HRESULT EndFlush() override { return S_OK; }

    HRESULT put_Enable(BOOL enable) override
    {
        return mLine->SetEnabled(enable != FALSE) ? S_OK : E_FAIL;
    }
    HRESULT get_Enable(BOOL* enable) override
    {
        if (!enable)
            return E_POINTER;
        *enable = mLine->IsEnabled() ? TRUE : FALSE;
        return S_OK;
    }
    HRESULT put_MixLevel(double level) override
    {
        // AMF_AUTOMATICGAIN lies outside 0..1 and is therefore let through by name. The range test
        // is written as a negation so that a NaN, for which both comparisons are false, is refused
        // too.
        if (level != AMF_AUTOMATICGAIN && !(level >= 0.0 && level <= 1.0))
            return E_INVALIDARG;
        return mLine->SetLevel(level) ? S_OK : E_FAIL;
    }
    HRESULT get_MixLevel(double* level) override
    {
        if (!level)
            return E_POINTER;
        *level = mLine->Level();
        return S_OK;
    }
    HRESULT put_Mono(BOOL) override { return E_NOTIMPL; }
    HRESULT get_Mono(BOOL*) override { return E_NOTIMPL; }
    HRESULT put_Pan(double) override { return E_NOTIMPL; }
    HRESULT get_Pan(double*) override { return E_NOTIMPL; }
    HRESULT put_Loudness(BOOL) override { return E_NOTIMPL; }
    HRESULT get_Loudness(BOOL*) override { return E_NOTIMPL; }
    HRESULT put_Treble(double) override { return E_NOTIMPL; }
    HRESULT get_Treble(double*) override { return E_NOTIMPL; }
    HRESULT get_TrebleRange(double*) override { return E_NOTIMPL; }
    HRESULT put_Bass(double) override { return E_NOTIMPL; }
    HRESULT get_Bass(double*) override { return E_NOTIMPL; }
    HRESULT get_BassRange(double*) override { return E_NOTIMPL; }

private:
    std::unique_ptr<CSysInputLine> mLine;
};

class CSysCaptureFilter;

// The "Capture" pin: one picture or a tenth of a second of sound per sample.
class CSysCaptureStream final : public CSourceStream {
public:
    // The media type and the buffer size are settled here from the opened reader and do not change
    // afterwards, so type and allocator negotiation need not touch the device.
    CSysCaptureStream(CSource* filter, HRESULT* result, std::unique_ptr<av::CaptureReader> reader)
        : CSourceStream("Capture stream", result, filter, u"Capture"), mReader(std::move(reader))
    {
        if (mReader->Kind() == av::MediaKind::Video) {
            SysRawVideoMediaType(mReader->Layout(), mReader->Width(), mReader->Height(),
                                 mReader->FrameTime(), &mType);
            mBufferSize = static_cast<LONG>(mReader->PictureSize());
        } else {
            SysPcmMediaType(mReader->Pcm(), &mType);
            // The extra block covers the remainder of the integer division. At 11025 Hz a tenth of
            // a second is 1102.5 blocks: 11025 / 10 + 1 gives 1103, which is 4412 bytes for 16-bit
            // stereo with its 4-byte blocks.
            const int block = mReader->Pcm().BlockAlign();
            mBufferSize =
                static_cast<LONG>(block * (mReader->Pcm().sampleRate / kSoundBuffersPerSecond + 1));
        }
    }
    virtual ~CSysCaptureStream() = default;

    HRESULT GetMediaType(CMediaType* type) override
    {
        *type = mType;
        return S_OK;
    }

    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override
    {
        return SysSetAllocator(allocator, *request, 4, mBufferSize, mBufferSize);
    }

    HRESULT Active() override
    {
        // Resume is the counterpart of the Interrupt in Inactive and has to come before the base
        // class starts the worker, which begins reading at once.
        mReader->Resume();
        return CSourceStream::Active();
    }

    HRESULT Inactive() override
    {
        // A worker waiting for the device gives up, so that the stop below is answered.
        mReader->Interrupt();
        return CSourceStream::Inactive();
    }

    // Runs on the worker before its first read, so the per-run fields are reset by the same thread
    // that uses them and need no lock.
    HRESULT OnThreadStartPlay() override
    {
        mStopping = false;
        // Each run is timed from its own first unit, as the reader's times run on across runs.
        mFirst = true;
        mRunStart = av::kNoTime;
        // The stop time is the largest 64-bit value, as a live source has no known end.
        return DeliverNewSegment(0, 0x7FFFFFFFFFFFFFFFLL, 1.0);
    }

    // A read cut short by a stop ends the worker's loop without telling downstream the stream
    // ended.
    HRESULT DeliverEndOfStream() override
    {
        return mStopping ? S_OK : CSourceStream::DeliverEndOfStream();
    }

    // Reads one unit and gets its result across in two ways: S_OK delivers the sample, while
    // S_FALSE ends the loop. Whether that ending is announced downstream depends on mStopping,
    // which DeliverEndOfStream looks at.
    HRESULT FillBuffer(IMediaSample* sample) override
    {
        BYTE* data = nullptr;
        if (FAILED(sample->GetPointer(&data)) || data == nullptr)
            return E_POINTER;
        const size_t capacity = static_cast<size_t>(sample->GetSize());
        int64_t start = 0, stop = 0;
        size_t size = 0;
        av::CaptureReader::Read read;
        if (mReader->Kind() == av::MediaKind::Video) {
            read = mReader->ReadPicture(data, capacity, &start, &stop);
            // A picture has a fixed size known from the reader, whereas ReadSound reports how many
            // bytes it wrote.
            size = mReader->PictureSize();
        } else {
            read = mReader->ReadSound(data, capacity, &size, &start, &stop);
        }
        if (read == av::CaptureReader::Read::Interrupted) {
            mStopping = true; // the stream pauses for the stop; it has not ended
            return S_FALSE;
        }
        // A real end also returns S_FALSE but leaves mStopping false, so here the end of stream
        // does go downstream.
        if (read == av::CaptureReader::Read::End)
            return S_FALSE;
        if (read == av::CaptureReader::Read::Error)
            return E_FAIL;
        sample->SetActualDataLength(static_cast<LONG>(size));
        // The first unit sets the zero point. If it runs from 50000000 to 50400000, it is stamped
        // 0 to 400000, and a unit starting at 50400000 gets 400000.
        if (mRunStart == av::kNoTime)
            mRunStart = start;
        REFERENCE_TIME sampleStart = start - mRunStart, sampleStop = stop - mRunStart;
        sample->SetTime(&sampleStart, &sampleStop);
        // Uncompressed pictures and PCM do not depend on earlier samples, so each one is a sync
        // point.
        sample->SetSyncPoint(TRUE);
        // Only the first sample of a run is marked, because the stream was broken off before it.
        sample->SetDiscontinuity(mFirst ? TRUE : FALSE);
        mFirst = false;
        return S_OK;
    }

private:
    std::unique_ptr<av::CaptureReader> mReader;
    CMediaType mType;
    LONG mBufferSize = 0;
    bool mFirst = true; // worker thread only
    int64_t mRunStart =
        av::kNoTime;        // the reader's time of this run's first unit (worker thread only)
    bool mStopping = false; // worker thread only
};

class CSysCaptureFilter final : public CSource {
public:
    CSysCaptureFilter(std::unique_ptr<av::CaptureReader> reader, SysInputLines lines,
                      HRESULT* result)
        : CSource("Capture", nullptr, kClsidSysCapture, result)
    {
        new CSysCaptureStream(this, result,
                              std::move(reader)); // registers itself; the filter owns it
        for (auto& line : lines) {
            // The name is taken before the line is moved into its pin; after the move, line is
            // null.
            const std::u16string wide = WideOf(line->Name());
            mLines.push_back(std::make_unique<CSysInputLinePin>(this, &m_cStateLock, result,
                                                                std::move(line), wide));
        }
    }
    virtual ~CSysCaptureFilter() = default;

    int GetPinCount() override { return CSource::GetPinCount() + static_cast<int>(mLines.size()); }
    // The streams come first, then the lines. With one stream, index 0 is "Capture" and index 1 is
    // mLines[0]. An index past the last line gives null, which ends an enumeration.
    CBasePin* GetPin(int index) override
    {
        const int streams = CSource::GetPinCount();
        if (index < streams)
            return CSource::GetPin(index);
        const size_t line = static_cast<size_t>(index - streams);
        return line < mLines.size() ? mLines[line].get() : nullptr;
    }

private:
    std::vector<std::unique_ptr<CSysInputLinePin>> mLines;
};

} // namespace

HRESULT SysCreateCaptureFilter(const char* input, const char* url, bool video, SysInputLines lines,
                               REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (!input || !url)
        return E_POINTER;
    // The reader is opened before any filter exists, so a device that cannot be opened costs no
    // filter, and the lines are freed with the parameter.
    auto reader =
        av::CaptureReader::Open(input, url, video ? av::MediaKind::Video : av::MediaKind::Audio);
    if (!reader)
        return E_FAIL;
    HRESULT hr = S_OK;
    auto* filter = new CSysCaptureFilter(std::move(reader), std::move(lines), &hr);
    // This temporary reference keeps the filter alive during the query. Releasing it afterwards
    // leaves the caller's reference as the only one on success, and destroys the filter when
    // construction or the query failed.
    filter->NonDelegatingAddRef();
    if (SUCCEEDED(hr))
        hr = filter->NonDelegatingQueryInterface(riid, ppv);
    filter->NonDelegatingRelease();
    return hr;
}
