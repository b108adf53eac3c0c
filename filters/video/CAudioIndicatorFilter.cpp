/*
 * Turns PCM audio into a stream of level pictures 256 lines high. The input pin hands each sample
 * to the filter's image object, which queues levels; the output pin's worker thread waits for a
 * level, takes a buffer, has the next picture drawn into it and delivers it with the level's
 * times. The image and the ended flag are shared by both sides and guarded by the receive lock,
 * while mLevelQueued wakes the worker. After the input ends, levels still queued go out before the
 * end of stream does.
 */
#include "filters/video/CAudioIndicatorFilter.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "filters/base/FilterFactory.h"
#include "filters/base/VideoTypeFields.h"
#include "frames/UColorSpace.h"
#include "graph/base/UDirectShowUtils.h"

namespace {
// Fixed height of the pictures: GetMediaType offers it and CheckMediaType insists on it, while the
// width may change.
constexpr LONG kBarHeight = 256;
// Half a second in units of 100 ns, given as the frame time.
constexpr REFERENCE_TIME kHalfSecond = 5000000;
// Upper limit of one wait, after which the worker looks for commands again.
constexpr DWORD kWaitStepMs = 50;
} // namespace

// ---- input pin

CAudioIndicatorInputPin::CAudioIndicatorInputPin(CAudioIndicatorFilter* filter, HRESULT* result)
    : CBaseInputPin("Audio indicator input pin", filter, filter->ReceiveLock(), result, u"Input"),
      mIndicator(filter)
{}

CAudioIndicatorInputPin::~CAudioIndicatorInputPin() = default;

// Looks at the major type and subtype; the format block is examined later, in SetMediaType.
HRESULT CAudioIndicatorInputPin::CheckMediaType(const CMediaType* type)
{
    return type->majortype == MEDIATYPE_Audio && type->subtype == MEDIASUBTYPE_PCM ? S_OK : E_FAIL;
}

HRESULT CAudioIndicatorInputPin::SetMediaType(const CMediaType* type)
{
    // The block need only reach as far as cbSize, 16 bytes, so a plain PCM format without that
    // last field is accepted. With any other block the image keeps its settings and the base class
    // still gets the type.
    if (type->formattype == FORMAT_WaveFormatEx && type->pbFormat != nullptr &&
        type->cbFormat >= offsetof(WAVEFORMATEX, cbSize)) {
        const auto* wave = reinterpret_cast<const WAVEFORMATEX*>(type->pbFormat);
        CAutoLock lock(mIndicator->ReceiveLock());
        mIndicator->Image().SetSampleRate(wave->nSamplesPerSec);
        mIndicator->Image().SetChannelCount(static_cast<unsigned char>(wave->nChannels));
        mIndicator->Image().SetBitsPerSample(static_cast<unsigned char>(wave->wBitsPerSample));
    }
    return CBaseInputPin::SetMediaType(type);
}

HRESULT CAudioIndicatorInputPin::Receive(IMediaSample* sample)
{
    HRESULT hr = CBaseInputPin::Receive(sample);
    // Anything but S_OK, such as S_FALSE during a flush, means the sample is not to be used.
    if (hr != S_OK)
        return hr;
    AM_MEDIA_TYPE* attached = nullptr;
    // A type attached to a sample holds from that sample on, so it must reach the image before the
    // data is measured. GetMediaType returns a copy that the receiver owns, hence the delete once
    // changed has its own.
    if (sample->GetMediaType(&attached) == S_OK && attached != nullptr) {
        CMediaType changed(*attached);
        DeleteMediaType(attached);
        SetMediaType(&changed);
    }
    BYTE* data = nullptr;
    REFERENCE_TIME start = 0;
    REFERENCE_TIME stop = 0;
    sample->GetTime(&start, &stop);
    const LONG length = sample->GetActualDataLength();
    if (SUCCEEDED(sample->GetPointer(&data)) && data != nullptr && length > 0)
        mIndicator->AddLevel(data, static_cast<ULONG>(length), start, stop);
    return hr;
}

// Marks the end without dropping queued levels; the worker sends those first.
HRESULT CAudioIndicatorInputPin::EndOfStream()
{
    mIndicator->SetEnded(true);
    return CBaseInputPin::EndOfStream();
}

// ---- output pin

CAudioIndicatorOutputPin::CAudioIndicatorOutputPin(CAudioIndicatorFilter* filter, HRESULT* result)
    : CSourceStream("Audio indicator output pin", result, filter, u"Output"), mIndicator(filter)
{}

CAudioIndicatorOutputPin::~CAudioIndicatorOutputPin() = default;

HRESULT CAudioIndicatorOutputPin::GetMediaType(int position, CMediaType* type)
{
    if (position < 0)
        return E_INVALIDARG;
    CheckPointer(type, E_POINTER);
    EColorFormat color;
    unsigned short width;
    {
        // Colour and width are copied together under the lock, so a format change on another
        // thread cannot mix old and new.
        CAutoLock lock(mIndicator->ReceiveLock());
        color = mIndicator->Image().GetColor();
        width = mIndicator->Image().GetWidth();
    }
    type->InitMediaType();
    type->SetType(&MEDIATYPE_Video);
    type->SetTemporalCompression(FALSE);
    // The helper decides which positions exist; its refusal is reported as the end of the list.
    if (!UDirectShowUtils::ModifyScreenCaptureColorType(position, type, color, width, kBarHeight))
        return VFW_S_NO_MORE_ITEMS;
    if (type->formattype == FORMAT_VideoInfo && type->cbFormat >= sizeof(VIDEOINFOHEADER)) {
        auto* info = reinterpret_cast<VIDEOINFOHEADER*>(type->pbFormat);
        info->rcSource = {0, 0, width, kBarHeight};
        info->rcTarget = {0, 0, width, kBarHeight};
        // Two pictures a second at 8 bits a byte make the factor 16: a picture of 327680 bytes
        // gives 5242880 bits a second.
        info->dwBitRate = info->bmiHeader.biSizeImage * 16;
        info->AvgTimePerFrame = kHalfSecond;
    }
    return S_OK;
}

// The colour must be the image's current one and the height 256 in either direction, so -256 for a
// top-down picture passes too. The width is not compared; SetMediaType takes it over.
HRESULT CAudioIndicatorOutputPin::CheckMediaType(const CMediaType* type)
{
    SVideoTypeFields fields;
    if (!UVideoTypeFields::Read(type, fields))
        return E_FAIL;
    EColorFormat color;
    {
        CAutoLock lock(mIndicator->ReceiveLock());
        color = mIndicator->Image().GetColor();
    }
    if (UDirectShowUtils::GetColorFormat(type) != color ||
        std::labs(fields.header->biHeight) != kBarHeight)
        return E_FAIL;
    return S_OK;
}

HRESULT CAudioIndicatorOutputPin::SetMediaType(const CMediaType* type)
{
    SVideoTypeFields fields;
    if (UVideoTypeFields::Read(type, fields)) {
        // Width, direction and colour change under one lock, since together they decide the size
        // and layout of the next picture drawn by TryTakeLevel.
        CAutoLock lock(mIndicator->ReceiveLock());
        mIndicator->Image().SetWidth(UVideoTypeFields::ClampSize(fields.header->biWidth));
        mIndicator->Image().SetTopDown(fields.header->biHeight < 0);
        mIndicator->Image().SetColor(UDirectShowUtils::GetColorFormat(type));
    }
    return CSourceStream::SetMediaType(type);
}

HRESULT CAudioIndicatorOutputPin::DecideBufferSize(IMemAllocator* allocator,
                                                   ALLOCATOR_PROPERTIES* request)
{
    CheckPointer(allocator, E_POINTER);
    CheckPointer(request, E_POINTER);
    SVideoTypeFields fields;
    if (!UVideoTypeFields::Read(&m_mt, fields))
        return E_FAIL;
    EColorFormat color;
    {
        CAutoLock lock(mIndicator->ReceiveLock());
        color = mIndicator->Image().GetColor();
    }
    const LONG line =
        UColorSpace::GetLineSize(color, UVideoTypeFields::ClampSize(fields.header->biWidth));
    // With one buffer the worker cannot draw ahead: it must get the last picture back from
    // downstream first.
    request->cBuffers = 1;
    // The height is negative for top-down pictures, so the sign is dropped: a line of 1280 bytes
    // and -256 lines give 327680.
    request->cbBuffer = std::labs(line * fields.header->biHeight);
    if (request->cbAlign < 1)
        request->cbAlign = 1;
    ALLOCATOR_PROPERTIES actual{};
    HRESULT hr = allocator->SetProperties(request, &actual);
    if (FAILED(hr))
        return hr;
    // An allocator may succeed and still grant less than was asked, so the actual figures decide;
    // more is fine.
    return actual.cBuffers < request->cBuffers || actual.cbBuffer < request->cbBuffer ? E_FAIL
                                                                                      : S_OK;
}

HRESULT CAudioIndicatorOutputPin::OnThreadCreate()
{
    // Clears the mark left by an earlier run, which would otherwise end the new stream as soon as
    // the queue is empty.
    mIndicator->SetEnded(false);
    return S_OK;
}

// Quality messages are accepted and ignored; the pace is set by the levels that come in.
HRESULT CAudioIndicatorOutputPin::Notify(IBaseFilter*, Quality) { return S_OK; }

void CAudioIndicatorOutputPin::OnRequestSent()
{
    CSourceStream::OnRequestSent();
    // The worker looks for commands at the top of its loop, so one sent during a wait would
    // otherwise stay unanswered until that step is over.
    mIndicator->WakeWorker();
}

HRESULT CAudioIndicatorOutputPin::FillBuffer(IMediaSample* sample)
{
    AM_MEDIA_TYPE* attached = nullptr;
    // Downstream can attach a new type to the buffer it hands back. It is applied before drawing,
    // so this very picture already has the new layout.
    if (sample->GetMediaType(&attached) == S_OK && attached != nullptr) {
        CMediaType changed(*attached);
        DeleteMediaType(attached);
        SetMediaType(&changed);
    }
    BYTE* buffer = nullptr;
    if (FAILED(sample->GetPointer(&buffer)) || buffer == nullptr)
        return E_FAIL;
    REFERENCE_TIME start = 0;
    REFERENCE_TIME stop = 0;
    LONG length = 0;
    bool ended = false;
    // S_FALSE tells the loop that no picture was made and that it should carry on, not that
    // something failed.
    if (!mIndicator->TryTakeLevel(buffer, sample->GetSize(), start, stop, length, ended))
        return S_FALSE;
    sample->SetTime(&start, &stop);
    sample->SetActualDataLength(length);
    // Every picture is drawn whole and depends on none before it.
    sample->SetSyncPoint(TRUE);
    return S_OK;
}

// Runs on the worker thread until a stop, the end of the input, a refused delivery or an error.
// Each round deals with commands first, then looks for a level, and asks for a buffer only when
// there is one, so an idle input does not tie up the single buffer.
HRESULT CAudioIndicatorOutputPin::DoBufferProcessingLoop()
{
    OnThreadStartPlay();
    for (;;) {
        // Commands first: run and pause go on, a stop ends the loop (the thread answers it).
        Command command;
        if (CheckRequest(&command)) {
            if (command == CMD_STOP)
                return S_FALSE;
            // The sender of a command blocks until it is answered, so unexpected ones get a reply
            // as well.
            Reply(command == CMD_RUN || command == CMD_PAUSE ? S_OK
                                                             : static_cast<DWORD>(E_UNEXPECTED));
            continue;
        }
        // Waits, without the receive lock, for a level or the end of the input.
        bool ended = false;
        if (!mIndicator->HasLevel(ended)) {
            // Reached with an empty queue only, which is why an ended input still has its last
            // levels delivered.
            if (ended) {
                DeliverEndOfStream();
                return S_OK;
            }
            mIndicator->WaitForLevel(kWaitStepMs);
            continue;
        }
        IMediaSample* sample = nullptr;
        HRESULT hr = GetBufferOrCommand(&sample);
        if (FAILED(hr) || sample == nullptr) {
            // A timeout goes straight back to the command check; other failures pause briefly so
            // the loop does not spin.
            if (hr != VFW_E_TIMEOUT)
                mIndicator->WaitForLevel(1); // decommitted: a stop is on its way
            continue;
        }
        hr = FillBuffer(sample);
        if (hr == S_OK) {
            // Any result but S_OK means downstream takes no more, so the loop ends quietly,
            // without an end of stream or an error event.
            hr = Deliver(sample);
            sample->Release();
            if (hr != S_OK)
                return S_OK;
        } else {
            // The buffer must go back on this path too, or the next request for the only one would
            // never be met.
            sample->Release();
            if (FAILED(hr)) {
                // A real failure closes the stream for downstream and then tells the graph, with
                // hr as the reason.
                DeliverEndOfStream();
                m_pFilter->NotifyEvent(EC_ERRORABORT, hr, 0);
                return hr;
            }
        }
    }
}

// ---- filter

CAudioIndicatorFilter::CAudioIndicatorFilter(LPUNKNOWN outer, HRESULT* result)
    : CSource("Audio Indicator", outer, kClsidAudioIndicator)
{
    HRESULT hr = S_OK;
    mOutput = new (std::nothrow) CAudioIndicatorOutputPin(this, &hr);
    if (result != nullptr)
        *result = mOutput == nullptr ? E_OUTOFMEMORY : hr;
}

// The input pin is made by GetPin and belongs to this class. The output pin is a CSourceStream,
// which joins the pin list of CSource and is deleted there.
CAudioIndicatorFilter::~CAudioIndicatorFilter() { delete mInput; }

CUnknown* CAudioIndicatorFilter::CreateInstance(LPUNKNOWN outer, HRESULT* result)
{
    return CreateCheckedFilter<CAudioIndicatorFilter>(outer, result);
}

// Counts the input pin even before GetPin has made it.
int CAudioIndicatorFilter::GetPinCount() { return 2; }

CBasePin* CAudioIndicatorFilter::GetPin(int index)
{
    if (index == 0) {
        // Made on first request and then kept, so callers get the same pin each time. If memory
        // runs out the result is null and the next call tries again.
        if (mInput == nullptr) {
            HRESULT hr = S_OK;
            mInput = new (std::nothrow) CAudioIndicatorInputPin(this, &hr);
        }
        return mInput;
    }
    return index == 1 ? mOutput : nullptr;
}

HRESULT CAudioIndicatorFilter::FindPin(LPCWSTR id, IPin** pin)
{
    CheckPointer(pin, E_POINTER);
    // The id "1" stands for the output pin besides its name. Other ids go to the search in
    // CBaseFilter, with the input pin made beforehand.
    if (id != nullptr && std::u16string(id) == u"1") {
        *pin = mOutput;
        // The caller receives a counted reference and has to release it.
        mOutput->AddRef();
        return S_OK;
    }
    GetPin(0);
    return CBaseFilter::FindPin(id, pin);
}

void CAudioIndicatorFilter::AddLevel(const BYTE* data, ULONG length, REFERENCE_TIME start,
                                     REFERENCE_TIME stop)
{
    {
        CAutoLock lock(&mReceiveLock);
        mImage.AddSamples(data, length, start, stop);
    }
    // Set after the lock is let go, so the woken worker does not run straight into it.
    mLevelQueued.Set();
}

void CAudioIndicatorFilter::SetEnded(bool ended)
{
    {
        CAutoLock lock(&mReceiveLock);
        mEnded = ended;
    }
    // Wakes the worker for the end as well, since no further level may come to do it.
    mLevelQueued.Set();
}

// Reads the flag and the count under one lock so that they match. The answer can be out of date
// once the lock is gone, which is why TryTakeLevel counts again.
bool CAudioIndicatorFilter::HasLevel(bool& ended)
{
    CAutoLock lock(&mReceiveLock);
    ended = mEnded;
    return mImage.GetQueuedCount() > 0;
}

// Draws the next level that fits into buffer, all under the lock, so new samples wait meanwhile.
// The times and the length are written only when it returns true; ended is set in either case.
bool CAudioIndicatorFilter::TryTakeLevel(BYTE* buffer, LONG capacity, REFERENCE_TIME& start,
                                         REFERENCE_TIME& stop, LONG& length, bool& ended)
{
    CAutoLock lock(&mReceiveLock);
    ended = mEnded;
    while (mImage.GetQueuedCount() > 0) {
        const LONG size = static_cast<LONG>(mImage.GetImageSize());
        LONGLONG first = 0;
        LONGLONG last = 0;
        if (size > capacity) {
            // A buffer too small for the picture: the level is spent undrawn.
            std::vector<BYTE> scratch(static_cast<size_t>(size));
            // Drawing is what takes a level off the queue. Without this call the count would not
            // fall and the loop would not end.
            mImage.GetNextImage(scratch.data(), first, last);
            continue;
        }
        mImage.GetNextImage(buffer, first, last);
        start = first;
        stop = last;
        length = size;
        return true;
    }
    return false;
}
