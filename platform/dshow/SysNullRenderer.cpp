/*
 * Accepts samples on one input pin and keeps a running position instead of showing or playing
 * them. The pin lets its base class judge each connection, sample and end of stream first, then
 * hands what passed to the filter's virtual hooks, where a derived renderer can step in. Two
 * atomics carry the state: the position reached, and the start left by the last seek, which a
 * pause from Stopped copies back into the position. Seeking calls are answered from these or
 * forwarded to whatever is connected upstream.
 */
#include "platform/dshow/SysNullRenderer.h"

#include <algorithm>

#include "platform/dshow/DShowResults.h"
#include "platform/dshow/SysMediaTypes.h"

CSysNullRendererPin::CSysNullRendererPin(CSysNullRenderer* filter, CCritSec* lock, HRESULT* result)
    : CBaseInputPin("Renderer input", filter, lock, result, u"In"), mRenderer(filter)
{}

CSysNullRendererPin::~CSysNullRendererPin() = default;

// Rejects with S_FALSE what the stream reader cannot parse, then asks for the filter's own kind:
// video must have an uncompressed layout, audio must be integer or float PCM.
HRESULT CSysNullRendererPin::CheckMediaType(const CMediaType* type)
{
    av::StreamInfo stream;
    if (!SysMediaTypeToStream(*type, &stream))
        return S_FALSE;
    if (mRenderer->IsVideo())
        return stream.kind == av::MediaKind::Video && stream.rawVideo != av::RawVideo::None
                   ? S_OK
                   : S_FALSE;
    return stream.kind == av::MediaKind::Audio && (stream.formatTag == av::kWaveFormatPcm ||
                                                   stream.formatTag == av::kWaveFormatIeeeFloat)
               ? S_OK
               : S_FALSE;
}

HRESULT CSysNullRendererPin::CompleteConnect(IPin* receivePin)
{
    HRESULT hr = CBaseInputPin::CompleteConnect(receivePin);
    // The hook runs only after a successful base call, so a derived renderer never sees the type
    // of a failed connection.
    if (SUCCEEDED(hr))
        mRenderer->InputConnected(m_mt);
    return hr;
}

HRESULT CSysNullRendererPin::Receive(IMediaSample* sample)
{
    HRESULT hr = CBaseInputPin::Receive(sample);
    // Anything but S_OK, S_FALSE included, goes straight back upstream and the sample is not
    // rendered.
    if (hr != S_OK)
        return hr;
    return mRenderer->RenderSample(sample);
}

HRESULT CSysNullRendererPin::EndOfStream()
{
    HRESULT hr = CBaseInputPin::EndOfStream();
    if (hr != S_OK)
        return hr;
    mRenderer->EndOfStreamReached();
    return S_OK;
}

HRESULT CSysNullRendererPin::BeginFlush()
{
    HRESULT hr = CBaseInputPin::BeginFlush();
    // Runs whatever the base returned, so a derived renderer hears of every flush; the caller
    // still gets the base's result.
    mRenderer->FlushStarted();
    return hr;
}

CSysNullRenderer::CSysNullRenderer(REFCLSID clsid, bool video, LPUNKNOWN outer, HRESULT* result)
    : CBaseFilter(video ? "Video renderer" : "Audio renderer", outer, &mLock, clsid, result),
      mVideo(video)
{
    HRESULT hr = S_OK;
    mPin = std::make_unique<CSysNullRendererPin>(this, &mLock, &hr);
}

CSysNullRenderer::~CSysNullRenderer() = default;

HRESULT CSysNullRenderer::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IMediaSeeking)
        return GetInterface(static_cast<IMediaSeeking*>(this), ppv);
    return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

CBasePin* CSysNullRenderer::GetPin(int index) { return index == 0 ? mPin.get() : nullptr; }

HRESULT CSysNullRenderer::Pause()
{
    // Must precede the base call, which leaves the Stopped state. Pausing from Running keeps the
    // position reached.
    if (IsStopped())
        mPosition = mStart.load();
    return CBaseFilter::Pause();
}

bool CSysNullRenderer::SampleEnd(IMediaSample* sample, LONGLONG* end) const
{
    REFERENCE_TIME start = 0, stop = 0;
    // VFW_S_NO_STOP_TIME is a success code, so it passes the FAILED test and the start stands in
    // for the missing stop. Sample times count from the segment start: with a segment at
    // 50,000,000 and a stop of 400,000 the end is 50,400,000.
    const HRESULT timed = sample->GetTime(&start, &stop);
    if (FAILED(timed))
        return false;
    *end = (timed == VFW_S_NO_STOP_TIME ? start : stop) + mPin->CurrentStartTime();
    return true;
}

void CSysNullRenderer::AdvancePosition(LONGLONG end)
{
    LONGLONG now = mPosition.load();
    // A failed exchange reloads now, so the loop ends as soon as another thread has stored an
    // equal or later position.
    while (end > now && !mPosition.compare_exchange_weak(now, end)) {}
}

HRESULT CSysNullRenderer::RenderSample(IMediaSample* sample)
{
    LONGLONG end = 0;
    // An untimed sample leaves the position alone and still succeeds, so the stream goes on.
    if (SampleEnd(sample, &end))
        AdvancePosition(end);
    return S_OK;
}

void CSysNullRenderer::EndOfStreamReached() { NotifyEvent(EC_COMPLETE, S_OK, 0); }

bool CSysNullRenderer::SeekingDuration(LONGLONG* duration)
{
    return SysUpstreamDuration(mPin->GetConnected(), duration);
}

namespace {

// The seeking of the pin connected to the input, referenced; null when none.
IMediaSeeking* UpstreamSeeking(IPin* upstream)
{
    IMediaSeeking* seeking = nullptr;
    if (upstream == nullptr ||
        FAILED(upstream->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&seeking))))
        return nullptr;
    return seeking;
}

} // namespace

HRESULT CSysNullRenderer::GetCapabilities(DWORD* capabilities)
{
    CheckPointer(capabilities, E_POINTER);
    CSysPositionSeeking::GetCapabilities(capabilities);
    // Upstream's abilities are added to the base's two. Without a seekable upstream, or if its
    // query fails, just those two remain.
    if (IMediaSeeking* upstream = UpstreamSeeking(mPin->GetConnected())) {
        DWORD theirs = 0;
        if (SUCCEEDED(upstream->GetCapabilities(&theirs)))
            *capabilities |= theirs;
        upstream->Release();
    }
    return S_OK;
}

HRESULT CSysNullRenderer::SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop,
                                       DWORD stopFlags)
{
    IMediaSeeking* upstream = UpstreamSeeking(mPin->GetConnected());
    if (upstream == nullptr)
        return E_NOTIMPL;
    const HRESULT hr = upstream->SetPositions(current, currentFlags, stop, stopFlags);
    // Where the stream now starts: an absolute seek says it; a relative one moves from here.
    if (SUCCEEDED(hr) && current != nullptr) {
        // Stays -1 when the flags ask for no positioning, which leaves both atomics unchanged. A
        // relative seek of -10,000,000 from position 30,000,000 gives 20,000,000.
        LONGLONG start = -1;
        switch (currentFlags & AM_SEEKING_PositioningBitsMask) {
        case AM_SEEKING_AbsolutePositioning:
            start = *current;
            break;
        case AM_SEEKING_RelativePositioning:
            start = mPosition.load() + *current;
            break;
        default:
            break;
        }
        if (start >= 0) {
            // Both are set: mPosition for queries made now, mStart for the next pause from
            // Stopped.
            mStart = start;
            mPosition = start;
        }
    }
    upstream->Release();
    return hr;
}
