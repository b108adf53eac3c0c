#pragma once
// CSysAsfWriter: the Windows Media ASF writer (CLSID_WMAsfWriter), which encodes and writes a
// Windows Media file at once, over CSysAsfFile. It has no pins until a profile is given:
// ConfigureFilterUsingProfile (IConfigAsfWriter) makes one input per profile stream, "Video
// Input 01"... and "Audio Input 01"..., in the profile's order; a video input takes any
// uncompressed picture layout the scaler reads, a sound input PCM or IEEE float. The output file
// is named through IFileSinkFilter and created when the filter pauses, with a stream for each
// connected input (an unconnected one is left out; with none connected nothing is written). When
// every connected input has ended the file is finished and EC_COMPLETE raised; an encoder or write
// failure, or a video input that ends without a single picture, raises EC_ERRORABORT instead
// and the inputs refuse further samples. IMediaSeeking reports
// the furthest input time (progress) and the longest upstream duration.
//
// Threads: configuration and state changes on the graph's thread under the filter lock (mLock);
// each input receives on its own upstream thread, under its pin's receive lock, which Stop takes
// before the run's file goes.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dshow/CBaseFilter.h"
#include "platform/dshow/CBaseInputPin.h"
#include "platform/dshow/CompressionInterfaces.h"
#include "platform/dshow/SysAsfStreams.h"
#include "platform/dshow/SysFileSink.h"
#include "platform/dshow/SysPositionSeeking.h"
#include "platform/wmf/ProfileData.h"

class CSysAsfWriter;

class CSysAsfWriterInputPin final : public CBaseInputPin {
public:
    // stream: the index of the pin's stream in the writer's profile.
    CSysAsfWriterInputPin(CSysAsfWriter* filter, CCritSec* lock, HRESULT* result, LPCWSTR name,
                          const wmf::StreamData& stream, size_t index);
    virtual ~CSysAsfWriterInputPin();
    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT EndOfStream() override;

    const wmf::StreamData& Stream() const { return mStream; }
    size_t Index() const { return mIndex; }

    // Held while a sample or the end is handled; Stop takes it. Recursive: the base's refusal of
    // a changed type ends the stream from inside Receive.
    std::recursive_mutex receiveLock;
    bool ended = false;  // end of stream seen in this run (receiveLock)
    int64_t samples = 0; // samples with data received in this run (receiveLock)

private:
    CSysAsfWriter* mWriter; // borrowed: the owner
    const wmf::StreamData mStream;
    const size_t mIndex;
};

class CSysAsfWriter final : public CBaseFilter,
                            public CSysFileSink,
                            public IConfigAsfWriter2,
                            public CSysPositionSeeking {
public:
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);
    CSysAsfWriter(LPUNKNOWN outer, HRESULT* result);
    virtual ~CSysAsfWriter();

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    int GetPinCount() override;
    CBasePin* GetPin(int index) override;
    HRESULT Pause() override;
    HRESULT Stop() override;

    // IConfigAsfWriter: only profiles of this runtime (they describe their streams); the ids and
    // GUIDs of the older interface are not supported.
    HRESULT ConfigureFilterUsingProfileId(DWORD profileId) override;
    HRESULT GetCurrentProfileId(DWORD* profileId) override;
    HRESULT ConfigureFilterUsingProfileGuid(REFGUID profile) override;
    HRESULT GetCurrentProfileGuid(GUID* profile) override;
    // Copies the profile's streams (profile borrowed): E_POINTER for null; E_INVALIDARG for a
    // profile without streams, of another runtime, or with a codec the writer cannot encode;
    // VFW_E_NOT_STOPPED while running; VFW_E_ALREADY_CONNECTED while an input is connected.
    HRESULT ConfigureFilterUsingProfile(IWMProfile* profile) override;
    HRESULT GetCurrentProfile(IWMProfile** profile) override;
    HRESULT SetIndexMode(BOOL index) override;
    HRESULT GetIndexMode(BOOL* index) override;
    // IConfigAsfWriter2
    HRESULT StreamNumFromPin(IPin* pin, WORD* streamNumber) override;
    HRESULT SetParam(DWORD param, DWORD value1, DWORD value2) override;
    HRESULT GetParam(DWORD param, DWORD* value1, DWORD* value2) override;
    HRESULT ResetMultiPassState() override;

    LONGLONG SeekingPosition() override { return mPosition.load(); }
    bool SeekingDuration(LONGLONG* duration) override;

    // The inputs call these (streaming threads, with their receive lock held).
    HRESULT ReceiveSample(CSysAsfWriterInputPin* pin, IMediaSample* sample);
    HRESULT InputEnded(CSysAsfWriterInputPin* pin);

private:
    // Raises EC_ERRORABORT once per run.
    void FailRun();
    // CSysFileSink
    bool SinkIsStopped() override { return IsStopped(); }

    CCritSec mLock; // the filter lock; guards the pins, the profile, the path and the modes
    std::vector<std::unique_ptr<CSysAsfWriterInputPin>> mInputs; // mLock
    std::vector<std::unique_ptr<CSysAsfWriterInputPin>>
        mRetired;              // earlier profiles' pins, kept while the filter lives
    wmf::ProfileData mProfile; // mLock
    BOOL mIndexMode = TRUE;    // mLock
    // The run's file: made in Pause, dropped in Stop once every input's receive lock is taken.
    std::unique_ptr<CSysAsfFile> mFile;
    std::atomic<bool> mFailed{false};   // this run ended on an error
    std::atomic<int> mEndsLeft{0};      // connected inputs that have not ended in this run
    std::atomic<LONGLONG> mPosition{0}; // the furthest input time of this run, 100 ns
};
