#pragma once
// CQuickTimeSourceFilter: the source through which the graph engine reads QuickTime and MPEG-4
// movies (and the other movie formats platform/av's movie readers take). Named by one Load, it
// opens the movie and offers one "Video Pin" per video track (uncompressed top-down RGB frames
// with the movie's frame times) and one "Audio Pin" per sound track (16-bit PCM), in track order.
// Seeking moves every track; a seek before or between runs is kept for the next run.
// CQuickTimeVideoStream and CQuickTimeAudioStream: the pins. Each streams on its own thread;
// its lock serialises FillBuffer and quality notices. A read error ends the stream with an error
// (EC_ERRORABORT), never as a normal end.
// Owns the movie reader and, through the SDK's source, the pins.
#include <string>

#include "filters/base/CSeekingSource.h"
#include "filters/base/OutputColorSettings.h"
#include "filters/source/CQuickTimeMovie.h"
#include "platform/dshow/FilterRegistration.h"

class CQuickTimeSourceFilter : public CSeekingSource, public IFileSourceFilter {
public:
    explicit CQuickTimeSourceFilter(LPUNKNOWN outer);
    virtual ~CQuickTimeSourceFilter();

    // The factory table's function: E_OUTOFMEMORY in result when the filter cannot be made.
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);
    static const AMOVIESETUP_FILTER sSetup;

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    // IFileSourceFilter. Load opens the movie and makes the pins; a second Load is refused
    // (E_UNEXPECTED), and so is a file that is not a movie this source reads (E_FAIL).
    HRESULT Load(LPCOLESTR fileName, const AM_MEDIA_TYPE* type) override;
    HRESULT GetCurFile(LPOLESTR* fileName, AM_MEDIA_TYPE* type) override;

    // CSeekingSource
    double GetDurationSeconds() override { return mMovie.GetDuration(); }
    double GetCurrentSeconds() override { return mMovie.GetCurrentPosition(); }
    double GetStopSeconds() override { return mMovie.GetStopPosition(); }
    bool SetCurrentSeconds(double seconds) override;
    bool SetStopSeconds(double seconds) override;

private:
    CQuickTimeMovie mMovie;
    std::u16string mFileName; // as given to Load
    bool mLoaded = false;     // guarded by m_cStateLock
};

// What both pins share: seeking answered by the filter, the buffer-size rule, the track opened
// and closed with the streaming thread, quality notices that move the track on, and FillBuffer,
// which reads the track into the sample under the pin's lock.
class CQuickTimeStream : public CSourceStream {
public:
    // filter: the owner; track: borrowed, owned by the filter's movie.
    CQuickTimeStream(LPCTSTR objectName, HRESULT* result, CQuickTimeSourceFilter* filter,
                     LPCWSTR pinName, CQuickTimeTrack* track);
    virtual ~CQuickTimeStream();

    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
    HRESULT FillBuffer(IMediaSample* sample) override;
    HRESULT OnThreadCreate() override;
    HRESULT OnThreadDestroy() override;
    HRESULT Notify(IBaseFilter* self, Quality quality) override;

protected:
    // A type a sample brings (borrowed; freed by the caller); the base ignores it.
    virtual void TakeSampleType(const AM_MEDIA_TYPE* type) {}
    // How a read sample is marked: video also carries media times and its discontinuities.
    virtual void Stamp(IMediaSample* sample, int64_t start, int64_t stop, bool continuous) = 0;

    CQuickTimeSourceFilter* mOwner;
    CCritSec mPinLock;
    CQuickTimeTrack* mTrack; // borrowed
};

class CQuickTimeVideoStream : public CQuickTimeStream, public IOutputColorSettings {
public:
    CQuickTimeVideoStream(HRESULT* result, CQuickTimeSourceFilter* filter,
                          CQuickTimeVideoTrack* track);
    virtual ~CQuickTimeVideoStream();

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    // IOutputColorSettings: a fixed colour narrows what the pin accepts (kColorNone: any).
    HRESULT SetOutputColor(EColorFormat color) override;
    HRESULT GetOutputColor(EColorFormat* color) override;

    using CSourceStream::GetMediaType;
    HRESULT GetMediaType(int position, CMediaType* type) override;
    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT SetMediaType(const CMediaType* type) override;

protected:
    void TakeSampleType(const AM_MEDIA_TYPE* type) override;
    void Stamp(IMediaSample* sample, int64_t start, int64_t stop, bool continuous) override;

private:
    CQuickTimeVideoTrack* mVideo;           // borrowed
    EColorFormat mOutputColor = kColorNone; // guarded by mPinLock
};

class CQuickTimeAudioStream : public CQuickTimeStream {
public:
    CQuickTimeAudioStream(HRESULT* result, CQuickTimeSourceFilter* filter,
                          CQuickTimeSoundTrack* track);
    virtual ~CQuickTimeAudioStream();

    DECLARE_IUNKNOWN

    using CSourceStream::GetMediaType;
    HRESULT GetMediaType(int position, CMediaType* type) override;
    HRESULT CheckMediaType(const CMediaType* type) override;

protected:
    void Stamp(IMediaSample* sample, int64_t start, int64_t stop, bool continuous) override;

private:
    CQuickTimeSoundTrack* mSound; // borrowed
};
