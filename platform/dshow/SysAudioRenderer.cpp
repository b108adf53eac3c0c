#include "platform/dshow/SysAudioRenderer.h"

#include <cstring>
#include <memory>
#include <vector>

#include "platform/dshow/DShowResults.h"

namespace {

// One queued piece of sound: the header wave output plays, the bytes it points at and where
// the stream stands once it has played.
struct SQueuedSound {
    WAVEHDR header{};
    std::vector<char> bytes;
    LONGLONG end = 0;
};

void WaveCallback(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR param, DWORD_PTR)
{
    if (message == WOM_DONE)
        reinterpret_cast<CSysAudioRenderer*>(instance)->Played(reinterpret_cast<void*>(param));
}

} // namespace

CUnknown* CSysAudioRenderer::CreateInstance(LPUNKNOWN outer, HRESULT* result)
{
    return new CSysAudioRenderer(outer, result);
}

CSysAudioRenderer::CSysAudioRenderer(LPUNKNOWN outer, HRESULT* result)
    : CSysNullRenderer(CLSID_DSoundRender, false, outer, result),
      mClockState(std::make_shared<SAudioClockState>()),
      mClock(new CAudioRendererClock(mClockState))
{
    mClock->NonDelegatingAddRef();
}

CSysAudioRenderer::~CSysAudioRenderer()
{
    CloseDevice();
    mClock->NonDelegatingRelease();
}

HRESULT CSysAudioRenderer::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IReferenceClock)
        return GetInterface(static_cast<IReferenceClock*>(mClock), ppv);
    return CSysNullRenderer::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CSysAudioRenderer::Run(REFERENCE_TIME start)
{
    CAudioRendererClock::RunStarted(*mClockState, start);
    return CSysNullRenderer::Run(start);
}

bool CSysAudioRenderer::IsPlaying() const
{
    std::lock_guard<std::mutex> guard(mPlayLock);
    return mDevice != nullptr;
}

HRESULT CSysAudioRenderer::Pause()
{
    // Leaving Stopped is where the rule is applied: the clock is set by then.
    const bool starting = IsStopped();
    if (!starting)
        CAudioRendererClock::StoppedPlaying(*mClockState); // paused while running
    HRESULT hr = CSysNullRenderer::Pause();
    if (SUCCEEDED(hr) && starting)
        OpenDevice();
    return hr;
}

HRESULT CSysAudioRenderer::Stop()
{
    // Stopped first, so that the stream the device's close frees finds the input refusing the
    // rest of the signal and its end, and no completion follows the stop.
    const HRESULT hr = CSysNullRenderer::Stop();
    CloseDevice();
    return hr;
}

void CSysAudioRenderer::OpenDevice()
{
    std::lock_guard<std::mutex> deviceGuard(mDeviceLock);
    {
        std::lock_guard<std::mutex> guard(mPlayLock);
        mEnded = false;
        mCompleteSent = false;
        if (mDevice)
            return;
    }
    IReferenceClock* clock = nullptr;
    if (FAILED(GetSyncSource(&clock)) || !clock)
        return; // unpaced: a conversion, never played aloud
    clock->Release();
    const CMediaType& type = InputPin()->CurrentMediaType();
    if (!InputPin()->IsConnected() || type.FormatLength() < sizeof(WAVEFORMATEX) || !type.Format())
        return;
    WAVEFORMATEX format;
    std::memcpy(&format, type.Format(), sizeof(format));
    format.cbSize = 0;
    if (format.wFormatTag != WAVE_FORMAT_PCM)
        return;
    HWAVEOUT device = nullptr;
    if (waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(&WaveCallback),
                    reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION) != MMSYSERR_NOERROR)
        return;
    if (WaveOutIsNullDevice(device) && !WaveOutNullDeviceWanted()) {
        waveOutClose(device); // no sound device here
        return;
    }
    std::lock_guard<std::mutex> guard(mPlayLock);
    mDevice = device;
    mByteRate = format.nAvgBytesPerSec;
}

void CSysAudioRenderer::CloseDevice()
{
    std::lock_guard<std::mutex> deviceGuard(mDeviceLock);
    HWAVEOUT device = nullptr;
    {
        std::lock_guard<std::mutex> guard(mPlayLock);
        device = mDevice;
        mDevice = nullptr; // no more writes from here on
        ++mGeneration;
        mPlayChanged.notify_all();
    }
    CAudioRendererClock::StoppedPlaying(*mClockState);
    if (!device)
        return;
    // Every queued header comes back through Played before the reset returns.
    waveOutReset(device);
    waveOutClose(device);
}

HRESULT CSysAudioRenderer::RenderSample(IMediaSample* sample)
{
    std::unique_lock<std::mutex> lock(mPlayLock);
    if (!mDevice) {
        lock.unlock();
        return CSysNullRenderer::RenderSample(sample);
    }
    const unsigned generation = mGeneration;
    const size_t limit = std::max<size_t>(mByteRate / 2, 1);
    mPlayChanged.wait(
        lock, [&] { return !mDevice || mGeneration != generation || mQueuedBytes < limit; });
    if (!mDevice || mGeneration != generation)
        return S_OK; // stopped or flushed meanwhile: dropped
    BYTE* data = nullptr;
    const LONG length = sample->GetActualDataLength();
    if (FAILED(sample->GetPointer(&data)) || !data || length <= 0)
        return S_OK;
    auto queued = std::make_unique<SQueuedSound>();
    queued->bytes.assign(reinterpret_cast<const char*>(data),
                         reinterpret_cast<const char*>(data) + length);
    if (!SampleEnd(sample, &queued->end))
        queued->end = SeekingPosition();
    queued->header.lpData = queued->bytes.data();
    queued->header.dwBufferLength = static_cast<DWORD>(length);
    queued->header.dwUser = reinterpret_cast<DWORD_PTR>(queued.get());
    if (waveOutPrepareHeader(mDevice, &queued->header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR)
        return S_OK;
    // Written under mPlayLock, so CloseDevice's reset always finds it; the completion takes the
    // lock only after wave output has let go of its own.
    if (waveOutWrite(mDevice, &queued->header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
        waveOutUnprepareHeader(mDevice, &queued->header, sizeof(WAVEHDR));
        return S_OK;
    }
    mQueuedBytes += static_cast<size_t>(length);
    ++mQueued;
    queued.release(); // Played deletes it
    return S_OK;
}

void CSysAudioRenderer::Played(void* header)
{
    auto* wave = static_cast<WAVEHDR*>(header);
    std::unique_ptr<SQueuedSound> queued(reinterpret_cast<SQueuedSound*>(wave->dwUser));
    bool complete = false;
    {
        std::lock_guard<std::mutex> guard(mPlayLock);
        if (mDevice)
            waveOutUnprepareHeader(mDevice, wave, sizeof(WAVEHDR));
        const bool reset = mDevice == nullptr;
        mQueuedBytes -= queued->bytes.size();
        --mQueued;
        if (!reset) {
            AdvancePosition(queued->end);
            CAudioRendererClock::Played(*mClockState, queued->end);
        }
        if (!reset && mEnded && mQueued == 0 && !mCompleteSent)
            complete = mCompleteSent = true;
        mPlayChanged.notify_all();
    }
    if (complete)
        CSysNullRenderer::EndOfStreamReached();
}

void CSysAudioRenderer::EndOfStreamReached()
{
    bool now = true;
    {
        std::lock_guard<std::mutex> guard(mPlayLock);
        if (mDevice) {
            mEnded = true;
            now = mQueued == 0 && !mCompleteSent;
            if (now)
                mCompleteSent = true;
            else
                return; // Played raises it once the queue has played out
        }
    }
    if (now)
        CSysNullRenderer::EndOfStreamReached();
}

void CSysAudioRenderer::FlushStarted()
{
    HWAVEOUT device = nullptr;
    {
        std::lock_guard<std::mutex> deviceGuard(mDeviceLock);
        {
            std::lock_guard<std::mutex> guard(mPlayLock);
            ++mGeneration;
            mEnded = false;
            mCompleteSent = false;
            device = mDevice;
            mPlayChanged.notify_all();
        }
        CAudioRendererClock::StoppedPlaying(*mClockState);
        if (device)
            waveOutReset(device);
    }
}
