/*
 * The filter object keeps the drive address and track, and its one stream turns them into timed
 * PCM samples on the worker thread. A start clears the reader and the sector count; the first
 * FillBuffer after it copies the settings, finds the drive and opens the track. Later calls keep
 * reading from that reader, so a setting changed in between waits for the next start. The running
 * sector count gives each sample its times.
 */
#include "platform/dshow/SysCdTrackSource.h"

#include <algorithm>
#include <mutex>
#include <string>

#include "platform/dshow/DShowResults.h"
#include "platform/dshow/SysMediaTypes.h"
#include "platform/win32/DebugOutput.h"

namespace {

// With 2352 bytes to a sector, a full sample is 25 * 2352 = 58800 bytes.
constexpr int kSectorsPerSample = 25; // a third of a second

av::PcmFormat CdFormat()
{
    av::PcmFormat format;
    format.sampleRate = 44100;
    format.channels = 2;
    format.bitsPerSample = 16;
    return format;
}

// Multiplying before dividing keeps the fraction of a sector's time: 25 sectors give 3333333 units
// of 100 ns, and 75 give exactly 10000000.
REFERENCE_TIME SectorTime(long long sectors)
{
    return sectors * 10000000LL / kSysCdSectorsPerSecond;
}

} // namespace

CUnknown* CSysCdTrackSource::CreateInstance(LPUNKNOWN outer, HRESULT* result)
{
    return new CSysCdTrackSource(outer, result);
}

CSysCdTrackSource::CSysCdTrackSource(LPUNKNOWN outer, HRESULT* result)
    : CSource("Audio Track", outer, CLSID_SysCdTrackSource, result)
{
    HRESULT hr = S_OK;
    new CSysCdTrackStream(this, &hr); // registers itself; the filter deletes it
}

CSysCdTrackSource::~CSysCdTrackSource() = default;

HRESULT CSysCdTrackSource::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    if (IsEqualGUID(riid, IID_IAudioCdTrackSettings))
        return GetInterface(static_cast<IAudioCdTrackSettings*>(this), ppv);
    return CSource::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CSysCdTrackSource::SetAdapterId(unsigned char adapterId)
{
    std::lock_guard<std::mutex> lock(mSettingsLock);
    mAdapterId = adapterId;
    return S_OK;
}

HRESULT CSysCdTrackSource::GetAdapterId(unsigned char* adapterId)
{
    CheckPointer(adapterId, E_POINTER);
    std::lock_guard<std::mutex> lock(mSettingsLock);
    *adapterId = mAdapterId;
    return S_OK;
}

HRESULT CSysCdTrackSource::SetScsiId(unsigned char scsiId)
{
    std::lock_guard<std::mutex> lock(mSettingsLock);
    mScsiId = scsiId;
    return S_OK;
}

HRESULT CSysCdTrackSource::GetScsiId(unsigned char* scsiId)
{
    CheckPointer(scsiId, E_POINTER);
    std::lock_guard<std::mutex> lock(mSettingsLock);
    *scsiId = mScsiId;
    return S_OK;
}

HRESULT CSysCdTrackSource::SetTrackNumber(unsigned char trackNumber)
{
    std::lock_guard<std::mutex> lock(mSettingsLock);
    mTrackNumber = trackNumber;
    return S_OK;
}

// One lock spans the three copies, so no setter can run between them. The setters lock one by one,
// though, so a caller changing several values should finish before the stream starts.
void CSysCdTrackSource::GetTrack(unsigned char* adapterId, unsigned char* scsiId,
                                 unsigned char* trackNumber)
{
    std::lock_guard<std::mutex> lock(mSettingsLock);
    *adapterId = mAdapterId;
    *scsiId = mScsiId;
    *trackNumber = mTrackNumber;
}

CSysCdTrackStream::CSysCdTrackStream(CSysCdTrackSource* filter, HRESULT* result)
    : CSourceStream("Audio track stream", result, filter, u"Output"), mSource(filter)
{}

CSysCdTrackStream::~CSysCdTrackStream() = default;

HRESULT CSysCdTrackStream::GetMediaType(CMediaType* type)
{
    CheckPointer(type, E_POINTER);
    SysPcmMediaType(CdFormat(), type);
    return type->pbFormat != nullptr ? S_OK : E_OUTOFMEMORY;
}

// The pin has a single format, so the proposed type must equal the whole offered type; a different
// rate or sample size is refused rather than converted.
HRESULT CSysCdTrackStream::CheckMediaType(const CMediaType* type)
{
    CheckPointer(type, E_POINTER);
    CMediaType offered;
    if (GetMediaType(&offered) != S_OK)
        return E_OUTOFMEMORY;
    return offered == *type ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

// Raises the request where it is too small and keeps larger wishes. The allocator may grant less
// than was asked, so the size it reports decides: below 58800 bytes the connection fails.
HRESULT CSysCdTrackStream::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request)
{
    const LONG size = static_cast<LONG>(kSysCdSectorBytes * kSectorsPerSample);
    request->cBuffers = std::max<LONG>(request->cBuffers, 2);
    request->cbBuffer = std::max<LONG>(request->cbBuffer, size);
    request->cbAlign = std::max<LONG>(request->cbAlign, 1);
    ALLOCATOR_PROPERTIES actual{};
    const HRESULT hr = allocator->SetProperties(request, &actual);
    if (FAILED(hr))
        return hr;
    return actual.cbBuffer < size ? E_FAIL : S_OK;
}

HRESULT CSysCdTrackStream::OnThreadStartPlay()
{
    // Dropping the old reader makes the next FillBuffer open the track again from its first
    // sector, in step with a count of zero.
    mReader.reset();
    mSectors = 0;
    return S_OK;
}

HRESULT CSysCdTrackStream::OnThreadDestroy()
{
    mReader.reset();
    return S_OK;
}

HRESULT CSysCdTrackStream::FillBuffer(IMediaSample* sample)
{
    // The settings are read and the disc opened on the first sample only, here on the worker
    // thread.
    if (mReader == nullptr) {
        unsigned char adapterId = 0, scsiId = 0, trackNumber = 0;
        mSource->GetTrack(&adapterId, &scsiId, &trackNumber);
        const std::string drive = SysCdDriveAt(adapterId, scsiId);
        // This text stands when the address has no drive; when there is one, a failed Open
        // supplies its own reason.
        std::string error = "There is no CD drive at adapter " + std::to_string(adapterId) +
                            ", target " + std::to_string(scsiId) + ".";
        if (!drive.empty())
            mReader = CSysCdTrackReader::Open(drive, trackNumber, &error);
        if (mReader == nullptr) {
            OutputDebugStringA((error + "\n").c_str());
            return E_FAIL;
        }
    }
    BYTE* data = nullptr;
    if (FAILED(sample->GetPointer(&data)) || data == nullptr)
        return E_FAIL;
    // Counted in whole sectors, so a buffer's odd bytes at the end stay unused.
    const long long room = sample->GetSize() / static_cast<long>(kSysCdSectorBytes);
    long long filled = 0;
    while (filled < std::min<long long>(room, kSectorsPerSample)) {
        bool readError = false;
        if (!mReader->ReadSector(data + filled * kSysCdSectorBytes, &readError)) {
            // An unreadable sector gives up the whole sample, including the sectors already copied
            // into it.
            if (readError) {
                OutputDebugStringA("A sector of the CD track cannot be read.\n");
                return E_FAIL;
            }
            // The sectors read so far still go out as a short sample. A track of 60 sectors gives
            // samples of 25, 25 and 10, and the next call finds nothing and ends the stream.
            break;
        }
        ++filled;
    }
    if (filled == 0)
        return S_FALSE; // the end of the track
    sample->SetActualDataLength(static_cast<LONG>(filled * kSysCdSectorBytes));
    // Both times come from the total count, so each sample starts exactly where the last one
    // stopped and rounding does not add up: the second full sample runs from 3333333 to 6666666.
    REFERENCE_TIME start = SectorTime(mSectors);
    REFERENCE_TIME stop = SectorTime(mSectors + filled);
    sample->SetTime(&start, &stop);
    sample->SetSyncPoint(TRUE);
    sample->SetDiscontinuity(mSectors == 0 ? TRUE : FALSE);
    mSectors += filled;
    return S_OK;
}
