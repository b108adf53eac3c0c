#pragma once
// CSysCdTrackSource: the audio CD track source ("Audio Track"), a CSource with one output pin
// "Output" that delivers one track of a disc as 44.1 kHz 16-bit stereo PCM and ends its stream
// after the track's last sector. The drive (host adapter id, SCSI target id) and the 0-based
// track are set through IAudioCdTrackSettings before the graph runs (SysCdAudio.h tells how a
// drive is addressed). The disc is opened when the stream starts: a drive without a disc, a
// missing or data track, or a sector that cannot be read even after correction stops the stream
// with EC_ERRORABORT.
// Settings calls come from the graph's thread; the samples are filled on the pin's worker
// thread, which reads the settings under their own lock (never the filter's state lock, which
// the graph's thread holds while it waits for the worker).
#include <memory>
#include <mutex>

#include "platform/dshow/AudioCdTrackSettings.h"
#include "platform/dshow/CSource.h"
#include "platform/dshow/SysCdAudio.h"

class CSysCdTrackSource final : public CSource, public IAudioCdTrackSettings {
public:
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);
    CSysCdTrackSource(LPUNKNOWN outer, HRESULT* result);
    virtual ~CSysCdTrackSource();

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    HRESULT SetAdapterId(unsigned char adapterId) override;
    HRESULT GetAdapterId(unsigned char* adapterId) override;
    HRESULT SetScsiId(unsigned char scsiId) override;
    HRESULT GetScsiId(unsigned char* scsiId) override;
    HRESULT SetTrackNumber(unsigned char trackNumber) override;

    // The drive and track as set; any thread.
    void GetTrack(unsigned char* adapterId, unsigned char* scsiId, unsigned char* trackNumber);

private:
    std::mutex mSettingsLock;
    unsigned char mAdapterId = 0;   // guarded by mSettingsLock
    unsigned char mScsiId = 0;      // guarded by mSettingsLock
    unsigned char mTrackNumber = 0; // guarded by mSettingsLock
};

class CSysCdTrackStream final : public CSourceStream {
public:
    // Registers with filter (borrowed: the owner, which deletes the stream).
    CSysCdTrackStream(CSysCdTrackSource* filter, HRESULT* result);
    virtual ~CSysCdTrackStream();

    HRESULT GetMediaType(CMediaType* type) override;
    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
    HRESULT OnThreadStartPlay() override;
    HRESULT OnThreadDestroy() override;
    HRESULT FillBuffer(IMediaSample* sample) override;

private:
    CSysCdTrackSource* mSource;                 // borrowed: the owner
    std::unique_ptr<CSysCdTrackReader> mReader; // worker thread
    long long mSectors = 0;                     // worker thread: sectors delivered
};
