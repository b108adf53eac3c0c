#pragma once
// CSysAudioRenderer: the audio renderer (CLSID_DSoundRender). PCM in ("In").
// When it plays: the graph is paced and a device takes the sound. Paced means the renderer has
// a reference clock when it leaves Stopped (a playback graph; conversion graphs are run with
// SetSyncSource(NULL) and so are never played aloud). The device is platform/audio's wave
// output in the connected format (8- or 16-bit PCM, mono or stereo); a real sound device
// counts, and so does the null device when it was asked for (WaveOutNullDeviceWanted: tests
// and LUMETRA_WAVE_DEVICE=null), but not the null device standing in for a missing one.
// Otherwise -- unpaced, no device, a format wave output cannot play -- it is the null sink of
// CSysNullRenderer.
// While playing, each sample is copied into a wave header and queued; the streaming thread
// waits while half a second or more is queued (woken by completions, a stop or a flush). The
// position is the end of what has been played, and EC_COMPLETE follows end of stream once the
// queue has played out. Completions run on the device's thread; mDeviceLock serialises
// opening, resetting and closing the device, mPlayLock guards the queue state.
// Its reference clock (IReferenceClock answers with a CAudioRendererClock of its own, the one
// interface that is another object's) follows the played sound while the renderer plays and the
// system time otherwise; the graph manager takes it as the graph's clock by default.
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/audio/WaveOut.h"
#include "platform/dshow/ReferenceClock.h"
#include "platform/dshow/SysNullRenderer.h"

class CSysAudioRenderer final : public CSysNullRenderer {
public:
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);
    CSysAudioRenderer(LPUNKNOWN outer, HRESULT* result);
    virtual ~CSysAudioRenderer();

    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    HRESULT Stop() override;
    HRESULT Pause() override;
    HRESULT Run(REFERENCE_TIME start) override;

    HRESULT RenderSample(IMediaSample* sample) override;
    void EndOfStreamReached() override;
    void FlushStarted() override;

    // True while the renderer plays through a wave output device.
    bool IsPlaying() const;

    // Wave output's completion of one header (device thread).
    void Played(void* header);

private:
    void OpenDevice();
    void CloseDevice();

    std::mutex mDeviceLock;       // serialises opening, resetting and closing mDevice
    mutable std::mutex mPlayLock; // guards the fields below
    std::condition_variable mPlayChanged;
    HWAVEOUT mDevice = nullptr; // open wave output while playing
    DWORD mByteRate = 0;
    size_t mQueuedBytes = 0;
    size_t mQueued = 0;  // headers written and not yet completed
    bool mEnded = false; // end of stream came while playing
    bool mCompleteSent = false;
    unsigned mGeneration = 0; // moves on at every stop and flush

    std::shared_ptr<SAudioClockState> mClockState; // shared with mClock
    CAudioRendererClock* mClock = nullptr;         // one reference, released by the destructor
};
