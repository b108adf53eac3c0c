/*
 * Gives a video stream a steady frame rate, or only makes each sample last until the next one
 * starts. When regulating, Receive lays samples on a grid of equal slots: one sample may fill
 * several slots through copies, or none and so be dropped. Otherwise one sample is held back until
 * its successor shows when it should stop. The types offered downstream are the upstream's with
 * the frame duration rewritten, and CompleteConnect reconnects the opposite pin when the two sides
 * no longer match. Both paths share mRate, where 0 means not yet known.
 */
#include "filters/pace/CPulseRegulatorFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "filters/base/OutputColorSettings.h"
#include "filters/base/VideoTypeFields.h"
#include "frames/CFieldRemover.h"
#include "graph/base/UDirectShowUtils.h"

namespace {

constexpr double kDefaultRate = 30.0;

// The input pin: raises a single-buffer upstream allocator to two, so that a held sample never
// starves the upstream, and asks the upstream for one buffer more than the downstream wants.
class CPulseRegulatorInputPin : public CTransInPlaceInputPin {
public:
    CPulseRegulatorInputPin(CTransInPlaceFilter* filter, HRESULT* result)
        : CTransInPlaceInputPin("Pulse regulator input pin", filter, result, u"Input")
    {}

    HRESULT NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) override
    {
        HRESULT hr = CTransInPlaceInputPin::NotifyAllocator(allocator, readOnly);
        if (SUCCEEDED(hr))
            UFilterAllocators::RaiseSingleBuffer(allocator);
        return hr;
    }

    HRESULT GetAllocatorRequirements(ALLOCATOR_PROPERTIES* properties) override
    {
        HRESULT hr = CTransInPlaceInputPin::GetAllocatorRequirements(properties);
        if (SUCCEEDED(hr) && properties != nullptr)
            properties->cBuffers += 1;
        return hr;
    }
};

// The output pin: proposes the upstream's types with the regulated frame duration.
class CPulseRegulatorOutputPin : public CTransInPlaceOutputPin {
public:
    CPulseRegulatorOutputPin(CPulseRegulatorFilter* filter, HRESULT* result)
        : CTransInPlaceOutputPin("Pulse regulator output pin", filter, result, u"Output"),
          mRegulator(filter)
    {}

    HRESULT EnumMediaTypes(IEnumMediaTypes** types) override
    {
        // The plain pin enumeration calls GetMediaType for each position and so yields the
        // regulated types. The in-place pin's own version would hand out the upstream's
        // enumerator, with the durations unchanged.
        return CBasePin::EnumMediaTypes(types);
    }

    HRESULT GetMediaType(int position, CMediaType* type) override
    {
        return mRegulator->GetOutputProposal(position, type);
    }

    // A proposal differs from the upstream's type in its frame duration only: it is accepted when
    // the upstream offers its match, or accepts it as it is.
    HRESULT CheckMediaType(const CMediaType* type) override
    {
        if (type == nullptr)
            return E_POINTER;
        IPin* upstream = m_pTIPFilter->InputPin()->GetConnected();
        if (upstream == nullptr)
            return VFW_E_NOT_CONNECTED;
        HRESULT hr =
            mRegulator->CheckTransform(&m_pTIPFilter->InputPin()->CurrentMediaType(), type);
        if (FAILED(hr))
            return hr;
        CMediaType match;
        // The match is tried first because an upstream may refuse a duration it does not itself
        // produce, although the rest of the type is one of its own.
        if (mRegulator->FindUpstreamMatch(*type, match) || upstream->QueryAccept(type) == S_OK)
            return S_OK;
        return VFW_E_TYPE_NOT_ACCEPTED;
    }

private:
    CPulseRegulatorFilter* mRegulator; // borrowed: the owner
};

} // namespace

CPulseRegulatorFilter::CPulseRegulatorFilter(LPUNKNOWN outer)
    : CAnyTypeInPlaceFilter("Pulse Regulator", outer, kClsidPulseRegulator)
{}

// Covers a filter destroyed while it still holds a sample; otherwise that reference would keep the
// buffer from its allocator.
CPulseRegulatorFilter::~CPulseRegulatorFilter() { ReleaseHeld(); }

CUnknown* CPulseRegulatorFilter::CreateInstance(LPUNKNOWN outer, HRESULT* result)
{
    return CreateFilterObject<CPulseRegulatorFilter>(outer, result);
}

HRESULT CPulseRegulatorFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    // Both ids receive the same pointer, which works only as long as the second interface begins
    // with the methods of the first.
    if (riid == kIidPulseRegulatorSettings || riid == kIidPulseRegulatorSettings2)
        return GetInterface(static_cast<IPulseRegulatorSettings2*>(this), ppv);
    if (riid == IID_ISpecifyPropertyPages)
        return GetInterface(static_cast<ISpecifyPropertyPages*>(this), ppv);
    return CAnyTypeInPlaceFilter::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CPulseRegulatorFilter::SetFrameRate(double framesPerSecond)
{
    // A negative, infinite or NaN rate is ignored, yet the caller still gets S_OK. Zero is
    // accepted and means unset: the next connection may then take the rate from the input type,
    // and regulating falls back to the default.
    if (std::isfinite(framesPerSecond) && framesPerSecond >= 0.0)
        mRate = framesPerSecond;
    return S_OK;
}

HRESULT CPulseRegulatorFilter::GetFrameRate(double* framesPerSecond)
{
    if (framesPerSecond != nullptr)
        *framesPerSecond = mRate;
    return S_OK;
}

HRESULT CPulseRegulatorFilter::SetRegulate(bool regulate)
{
    mRegulate = regulate;
    return S_OK;
}

HRESULT CPulseRegulatorFilter::GetPages(CAUUID* pages)
{
    return UPropertyPageList::Fill(pages, {&kClsidPulseRegulatorPropertyPage});
}

CBasePin* CPulseRegulatorFilter::GetPin(int index)
{
    // Both pins are made together on first demand. If the second allocation fails, the first pin
    // is deleted and cleared, so that a set m_pInput implies a set m_pOutput and a later call can
    // try again.
    if (m_pInput == nullptr) {
        HRESULT hr = S_OK;
        m_pInput = new (std::nothrow) CPulseRegulatorInputPin(this, &hr);
        if (m_pInput == nullptr)
            return nullptr;
        m_pOutput = new (std::nothrow) CPulseRegulatorOutputPin(this, &hr);
        if (m_pOutput == nullptr) {
            delete m_pInput;
            m_pInput = nullptr;
            return nullptr;
        }
        m_pInput->SetId(u"In");
        m_pOutput->SetId(u"Out");
    }
    if (index == 0)
        return m_pInput;
    if (index == 1)
        return m_pOutput;
    return nullptr;
}

HRESULT CPulseRegulatorFilter::CheckTransform(const CMediaType* input, const CMediaType* output)
{
    // Only the presence of a video format on both sides is tested here; whether the two types
    // agree is left to the output pin's CheckMediaType.
    return UVideoTypeFields::HasVideoFormat(input) && UVideoTypeFields::HasVideoFormat(output)
               ? S_OK
               : E_FAIL;
}

HRESULT CPulseRegulatorFilter::GetOutputProposal(int position, CMediaType* type)
{
    if (position < 0)
        return E_INVALIDARG;
    CheckPointer(type, E_POINTER);
    IPin* upstream = m_pInput ? m_pInput->GetConnected() : nullptr;
    if (upstream == nullptr)
        return VFW_S_NO_MORE_ITEMS;
    IEnumMediaTypes* types = nullptr;
    if (FAILED(upstream->EnumMediaTypes(&types)) || types == nullptr)
        return VFW_S_NO_MORE_ITEMS;
    HRESULT result = VFW_S_NO_MORE_ITEMS;
    AM_MEDIA_TYPE* found = nullptr;
    ULONG fetched = 0;
    // Positions follow the upstream's own list. Skip returns S_OK only when it passed over the
    // full count, so a position beyond the end leaves the result at VFW_S_NO_MORE_ITEMS and ends
    // the enumeration.
    if ((position == 0 || types->Skip(static_cast<ULONG>(position)) == S_OK) &&
        types->Next(1, &found, &fetched) == S_OK && fetched == 1 && found != nullptr) {
        *type = *found;
        DeleteMediaType(found);
        SVideoTypeFields fields;
        if (mRate != 0.0 && UVideoTypeFields::Read(type, fields))
            *fields.avgTimePerFrame = UVideoTypeFields::FrameDuration(mRate);
        result = S_OK;
    }
    types->Release();
    return result;
}

bool CPulseRegulatorFilter::FindUpstreamMatch(const CMediaType& type, CMediaType& match)
{
    IPin* upstream = m_pInput ? m_pInput->GetConnected() : nullptr;
    IEnumMediaTypes* types = nullptr;
    if (upstream == nullptr || FAILED(upstream->EnumMediaTypes(&types)) || types == nullptr)
        return false;
    bool found = false;
    AM_MEDIA_TYPE* offered = nullptr;
    ULONG fetched = 0;
    while (!found && types->Next(1, &offered, &fetched) == S_OK && fetched == 1 && offered) {
        // The first offer that differs at most in frame duration wins. It is copied with the
        // upstream's own duration, not the regulated one, which lets CompleteConnect use it for
        // the input side.
        if (UVideoTypeFields::SameApartFromFrameDuration(*offered, type)) {
            match = *offered;
            found = true;
        }
        DeleteMediaType(offered);
        offered = nullptr;
    }
    types->Release();
    return found;
}

HRESULT CPulseRegulatorFilter::CompleteConnect(PIN_DIRECTION direction, IPin*)
{
    SVideoTypeFields fields;
    // A rate that is already set takes precedence over the type. Otherwise a duration of 400000
    // units of 100 ns gives 1e7 / 400000 = 25 frames per second, and that rate is kept for later
    // connections too.
    if (mRate == 0.0 && m_pInput->IsConnected()) {
        const CMediaType& input = m_pInput->CurrentMediaType();
        if (UVideoTypeFields::Read(&input, fields) && *fields.avgTimePerFrame > 0)
            mRate = 1e7 / static_cast<double>(*fields.avgTimePerFrame);
    }
    if (m_pGraph == nullptr)
        return VFW_E_NOT_IN_GRAPH;
    CMediaType match;
    // An input that already equals the match is left alone; without that test the two pins could
    // go on reconnecting each other.
    if (direction == PINDIR_OUTPUT && m_pInput->IsConnected()) {
        // The input follows the upstream type the output's type was made from.
        if (FindUpstreamMatch(m_pOutput->CurrentMediaType(), match) &&
            !(match == m_pInput->CurrentMediaType()))
            return ReconnectPin(m_pInput, &match);
        return S_OK;
    }
    // Here the comparison leaves out the frame duration, because the output normally carries the
    // regulated one. An exact comparison would ask for a reconnection even when the pictures
    // agree.
    if (direction == PINDIR_INPUT && m_pOutput->IsConnected()) {
        if (FindUpstreamMatch(m_pOutput->CurrentMediaType(), match) &&
            !UVideoTypeFields::SameApartFromFrameDuration(match, m_pInput->CurrentMediaType())) {
            CMediaType wanted;
            // The upstream's own offer is preferred as the base for the new output type; if it
            // lists no match, the input's current type serves. The regulated duration is then
            // written over either.
            if (!FindUpstreamMatch(m_pInput->CurrentMediaType(), wanted))
                wanted = m_pInput->CurrentMediaType();
            if (mRate != 0.0 && UVideoTypeFields::Read(&wanted, fields))
                *fields.avgTimePerFrame = UVideoTypeFields::FrameDuration(mRate);
            return ReconnectPin(m_pOutput, &wanted);
        }
    }
    return S_OK;
}

HRESULT CPulseRegulatorFilter::DecideBufferSize(IMemAllocator* allocator,
                                                ALLOCATOR_PROPERTIES* request)
{
    CheckPointer(request, E_POINTER);
    // One buffer more than the in-place decision: a repeat needs one while the sample it
    // copies is still downstream.
    LONG buffers = request->cBuffers;
    IMemAllocator* upstream = static_cast<CTransInPlaceInputPin*>(m_pInput)->PeekAllocator();
    ALLOCATOR_PROPERTIES upstreamProps{};
    if (upstream && SUCCEEDED(upstream->GetProperties(&upstreamProps)))
        buffers = std::max(buffers, upstreamProps.cBuffers);
    // With 1 buffer requested and 2 on the upstream's allocator, the result is 3. The lower bound
    // of 1 before the addition means that at least 2 are asked for.
    request->cBuffers = std::max<LONG>(buffers, 1) + 1;
    return CAnyTypeInPlaceFilter::DecideBufferSize(allocator, request);
}

REFERENCE_TIME CPulseRegulatorFilter::SlotStart(LONGLONG slot) const
{
    // Each start is computed from the slot number instead of by adding durations, so rounding
    // errors do not build up: at 30 frames per second slots 1, 2 and 3 start at 333333, 666667 and
    // 1000000 past the origin. The rate must not be zero here.
    return mGridOrigin +
           static_cast<REFERENCE_TIME>(std::floor(static_cast<double>(slot) * 1e7 / mRate + 0.5));
}

void CPulseRegulatorFilter::StampType(IMediaSample* sample)
{
    // Runs for the first sample after the flag is set, which EndOfStream and StopStreaming do, so
    // each new stretch of the stream announces its frame duration once.
    if (!mStampPending)
        return;
    mStampPending = false;
    CMediaType type;
    AM_MEDIA_TYPE* attached = nullptr;
    const bool hadType = sample->GetMediaType(&attached) == S_OK && attached != nullptr;
    if (hadType) {
        type = *attached;
        DeleteMediaType(attached);
    } else {
        type = m_pOutput->CurrentMediaType();
    }
    SVideoTypeFields fields;
    // No rate yet (passing through with none set): the duration is left as the type has it.
    if (mRate > 0.0 && UVideoTypeFields::Read(&type, fields))
        *fields.avgTimePerFrame = UVideoTypeFields::FrameDuration(mRate);
    // A type equal to the connection's changes nothing downstream: none is attached then.
    if (hadType || !(type == m_pOutput->CurrentMediaType()))
        sample->SetMediaType(&type);
}

HRESULT CPulseRegulatorFilter::Receive(IMediaSample* sample)
{
    AM_SAMPLE2_PROPERTIES* props = m_pInput->SampleProps();
    if (props->dwStreamId != AM_STREAM_MEDIA)
        return CAnyTypeInPlaceFilter::Receive(sample);
    if (sample == nullptr)
        return E_FAIL;
    // Regulate divides by the rate, so it needs one even if neither the settings nor the input
    // type gave it. Passing through works without a rate and leaves it at 0.
    if (mRate == 0.0 && mRegulate)
        mRate = kDefaultRate;
    StampType(sample);
    return mRegulate ? Regulate(sample) : PassThrough(sample);
}

HRESULT CPulseRegulatorFilter::Regulate(IMediaSample* sample)
{
    // The picture to repeat, and whether its fields are merged first.
    bool interlaced = false;
    bool keepFirstField = false;
    int width = 0;
    int height = 0;
    EColorFormat color = kColorNone;
    SVideoTypeFields fields;
    const CMediaType& output = m_pOutput->CurrentMediaType();
    if (UVideoTypeFields::Read(&output, fields) && fields.info2 != nullptr) {
        const DWORD flags = fields.info2->dwInterlaceFlags;
        interlaced = (flags & AMINTERLACE_IsInterlaced) && !(flags & AMINTERLACE_1FieldPerSample);
        width = fields.header->biWidth ? fields.header->biWidth : fields.target->right;
        height = fields.header->biHeight ? fields.header->biHeight : fields.target->bottom;
        color = UDirectShowUtils::GetColorFormat(&output);
        keepFirstField = !(flags & AMINTERLACE_Field1First);
    }

    REFERENCE_TIME start = 0;
    REFERENCE_TIME stop = 0;
    const HRESULT timed = sample->GetTime(&start, &stop);
    const bool hasTime = SUCCEEDED(timed);
    if (!mGridStarted) {
        // The grid begins with the first sample, wherever its times begin.
        mGridOrigin = hasTime ? start : 0;
        mNextFrame = 0;
        mGridStarted = true;
    }
    if (!hasTime) {
        start = SlotStart(mNextFrame);
        stop = 0;
    }
    // GetTime returns a success code other than S_OK when only the start is set. Such a sample,
    // like one without times, is taken to last one frame period.
    const double end = (timed == S_OK && stop != 0) ? static_cast<double>(stop)
                                                    : static_cast<double>(start) + 1e7 / mRate;
    // The end is rounded to the nearest slot boundary. At 30 frames per second from origin 0, a
    // sample ending at 666666 gives 2 and fills slots 0 and 1; one ending at 166666 gives 0, so
    // the loop does not run and the sample is dropped.
    const LONGLONG endSlot = static_cast<LONGLONG>(
        std::floor((end - static_cast<double>(mGridOrigin)) * mRate * 1e-7 + 0.5));

    BYTE* data = nullptr;
    sample->GetPointer(&data);
    const LONG length = std::clamp<LONG>(sample->GetActualDataLength(), 0, sample->GetSize());
    // A copy of another size cannot be reused. Swapping with an empty vector also frees its
    // memory, and a new buffer is allocated only once a sample has to fill two or more slots.
    if (static_cast<LONG>(mCopy.size()) != length) {
        std::vector<BYTE>().swap(mCopy);
        mCopyValid = false;
    }
    const bool repeats = endSlot - mNextFrame >= 2;
    if (repeats && mCopy.empty() && length > 0) {
        try {
            mCopy.resize(static_cast<size_t>(length));
        } catch (const std::bad_alloc&) {
            std::vector<BYTE>().swap(mCopy); // no repeats for this sample
        }
    }

    HRESULT hr = S_OK;
    // Any result but S_OK from downstream, including S_FALSE, ends the loop and is returned to the
    // upstream.
    for (LONGLONG slot = mNextFrame; slot < endSlot && hr == S_OK; ++slot) {
        REFERENCE_TIME slotStart = SlotStart(slot);
        REFERENCE_TIME slotStop = SlotStart(slot + 1);
        if (slot == mNextFrame) {
            // The copy still shows an earlier picture until this sample's bytes replace it. It is
            // taken before delivery, since a downstream filter may alter the sample in place.
            mCopyValid = false;
            if (repeats && !mCopy.empty() && data != nullptr) {
                std::memcpy(mCopy.data(), data, mCopy.size());
                // The fields are merged in the copy only; the sample itself goes out with both
                // fields as they came.
                if (interlaced) {
                    CFieldRemover merger;
                    merger.SetVideoFrame(mCopy.data(), color, width, height, keepFirstField);
                    merger.Process();
                }
                mCopyValid = true;
            }
            sample->SetTime(&slotStart, &slotStop);
            sample->SetDiscontinuity(FALSE);
            hr = m_pOutput->Deliver(sample);
            continue;
        }
        // Without a copy the remaining slots stay empty, but mNextFrame still moves past them
        // below, so the next sample lands at its proper time.
        if (!mCopyValid)
            break;
        IMemAllocator* allocator = m_pOutput->PeekAllocator();
        // An allocator that is not committed hands out no buffers, and the repeat needs one.
        if (allocator != nullptr)
            allocator->Commit();
        IMediaSample* repeat = nullptr;
        hr = InitializeOutputSample(sample, &repeat);
        if (FAILED(hr) || repeat == nullptr)
            break;
        FillRepeat(mCopy.data(), static_cast<LONG>(mCopy.size()), repeat);
        // The new sample starts with properties taken from the incoming one, so its times must be
        // replaced by those of its own slot.
        repeat->SetTime(&slotStart, &slotStop);
        repeat->SetDiscontinuity(FALSE);
        hr = m_pOutput->Deliver(repeat);
        repeat->Release();
    }
    // A sample whose times go back never moves the grid back over slots already filled.
    mNextFrame = std::max(mNextFrame, endSlot);
    return hr;
}

LONG CPulseRegulatorFilter::FillRepeat(const BYTE* picture, LONG length, IMediaSample* repeat)
{
    BYTE* target = nullptr;
    if (repeat == nullptr || FAILED(repeat->GetPointer(&target)) || target == nullptr)
        return 0;
    // A buffer smaller than the picture gets only what fits: 1000 bytes into a buffer of 800
    // copies 800, and that becomes the sample's actual length.
    const LONG copied = std::clamp<LONG>(std::min(length, repeat->GetSize()), 0, length);
    if (copied > 0)
        std::memcpy(target, picture, static_cast<size_t>(copied));
    repeat->SetActualDataLength(copied);
    return copied;
}

HRESULT CPulseRegulatorFilter::PassThrough(IMediaSample* sample)
{
    REFERENCE_TIME start = 0;
    REFERENCE_TIME stop = 0;
    sample->GetTime(&start, &stop);
    // The first sample is only kept, with a reference of its own, and S_OK is returned with
    // nothing delivered. From then on delivery runs one sample behind the upstream.
    if (mHeld == nullptr) {
        sample->AddRef();
        mHeld = sample;
        return S_OK;
    }
    REFERENCE_TIME heldStart = 0;
    REFERENCE_TIME heldStop = 0;
    mHeld->GetTime(&heldStart, &heldStop);
    // The distance between the two starts is remembered for EndOfStream, which has no later sample
    // to measure the last one by.
    mHeldDuration = start - heldStart;
    // DeliverHeld also drops the old reference, so it has to run before mHeld is overwritten. The
    // new sample is kept even if that delivery failed, and the failure is returned.
    HRESULT hr = DeliverHeld(start);
    sample->AddRef();
    mHeld = sample;
    return hr;
}

// Needs a held sample, as mHeld is used unchecked. The start is kept and the stop replaced: a
// sample starting at 0 with its successor at 400000 goes out as 0 to 400000. The reference is
// given up whatever Deliver returns, so a refused sample is not sent again.
HRESULT CPulseRegulatorFilter::DeliverHeld(REFERENCE_TIME stop)
{
    REFERENCE_TIME start = 0;
    REFERENCE_TIME ignored = 0;
    mHeld->GetTime(&start, &ignored);
    mHeld->SetTime(&start, &stop);
    mHeld->SetMediaTime(&start, &stop);
    mHeld->SetDiscontinuity(FALSE);
    HRESULT hr = m_pOutput->Deliver(mHeld);
    ReleaseHeld();
    return hr;
}

void CPulseRegulatorFilter::ReleaseHeld()
{
    if (mHeld != nullptr) {
        mHeld->Release();
        mHeld = nullptr;
    }
}

HRESULT CPulseRegulatorFilter::EndOfStream()
{
    if (mHeld != nullptr) {
        REFERENCE_TIME start = 0;
        REFERENCE_TIME stop = 0;
        mHeld->GetTime(&start, &stop);
        // A lone sample has no successor to measure: it lasts one frame of the rate, if known.
        REFERENCE_TIME duration = mHeldDuration;
        if (duration <= 0)
            duration = UVideoTypeFields::FrameDuration(mRate);
        // The held sample must leave before the end is passed on, because no data may follow it.
        // After starts at 0 and 400000, the last sample goes out as 400000 to 800000.
        DeliverHeld(start + duration);
    }
    mHeldDuration = 0;
    mStampPending = true;
    return CAnyTypeInPlaceFilter::EndOfStream();
}

HRESULT CPulseRegulatorFilter::StopStreaming()
{
    // A held sample is let go undelivered, which returns its buffer to the allocator. Clearing
    // mGridStarted makes the next run set its origin from its own first sample; the rate is kept.
    ReleaseHeld();
    mHeldDuration = 0;
    mNextFrame = 0;
    mGridStarted = false;
    std::vector<BYTE>().swap(mCopy);
    mCopyValid = false;
    mStampPending = true;
    return S_OK;
}
