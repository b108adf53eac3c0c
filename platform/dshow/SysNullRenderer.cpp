#include "platform/dshow/SysNullRenderer.h"

#include <algorithm>

#include "platform/dshow/DShowResults.h"
#include "platform/dshow/SysMediaTypes.h"

CSysNullRendererPin::CSysNullRendererPin(CSysNullRenderer* filter, CCritSec* lock, HRESULT* result)
    : CBaseInputPin("Renderer input", filter, lock, result, u"In"), mRenderer(filter)
{}

CSysNullRendererPin::~CSysNullRendererPin() = default;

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
    if (SUCCEEDED(hr))
        mRenderer->InputConnected(m_mt);
    return hr;
}

HRESULT CSysNullRendererPin::Receive(IMediaSample* sample)
{
    HRESULT hr = CBaseInputPin::Receive(sample);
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
    if (IsStopped())
        mPosition = 0;
    return CBaseFilter::Pause();
}

bool CSysNullRenderer::SampleEnd(IMediaSample* sample, LONGLONG* end) const
{
    REFERENCE_TIME start = 0, stop = 0;
    const HRESULT timed = sample->GetTime(&start, &stop);
    if (FAILED(timed))
        return false;
    *end = (timed == VFW_S_NO_STOP_TIME ? start : stop) + mPin->CurrentStartTime();
    return true;
}

void CSysNullRenderer::AdvancePosition(LONGLONG end)
{
    LONGLONG now = mPosition.load();
    while (end > now && !mPosition.compare_exchange_weak(now, end)) {}
}

HRESULT CSysNullRenderer::RenderSample(IMediaSample* sample)
{
    LONGLONG end = 0;
    if (SampleEnd(sample, &end))
        AdvancePosition(end);
    return S_OK;
}

void CSysNullRenderer::EndOfStreamReached() { NotifyEvent(EC_COMPLETE, S_OK, 0); }

bool CSysNullRenderer::SeekingDuration(LONGLONG* duration)
{
    return SysUpstreamDuration(mPin->GetConnected(), duration);
}
