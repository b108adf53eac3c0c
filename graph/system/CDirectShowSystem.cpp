/*
 * Keeps the process's lists of capture devices, compressors, Windows Media profiles and codec and
 * container names, and answers lookups on them. The constructor fills all but the profiles, which
 * come in through AddProfile: devices from the system's categories, compressors from the probes,
 * names from fixed tables. The lists hold untyped pointers, so each getter casts back to the type
 * its Add method stored, and the Clear methods delete what is still listed. The first system built
 * registers itself in sSystem, through which IsDv and GetAudioDeviceByName search. Device changes
 * are broadcast; compressor and profile changes are not.
 */
#include "graph/system/CDirectShowSystem.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "graph/base/CDirectShowFilter.h"
#include "graph/base/CFilterPin.h"
#include "graph/base/UMediaTypeNames.h"
#include "graph/output/UOfferedTypes.h"
#include "graph/system/CAudioCompressor.h"
#include "graph/system/CCaptureDevice.h"
#include "graph/system/CCompressorProbes.h"
#include "graph/system/CVideoCompressor.h"
#include "graph/system/CWmProfile.h"
#include "graph/system/UDeviceMonikers.h"
#include "graph/wrappers/CAudioCapture.h"

// Set at the end of the first system's constructor and cleared at the start of its destructor, so
// it is null while that system is being filled or emptied.
CDirectShowSystem* CDirectShowSystem::sSystem = nullptr;
// The constructor reads these two flags once, so they must be set before the system is built. With
// false, the matching probe is skipped and that compressor list starts empty.
bool CDirectShowSystem::sNeedsVideo = true;
bool CDirectShowSystem::sNeedsAudio = true;

namespace {

// Compares case-sensitively. A null never matches, not even another null, so lookups by a null
// name find nothing.
bool SameText(const char* a, const char* b)
{
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

} // namespace

// ---- construction

CDirectShowSystem::CDirectShowSystem()
{
    // The order must be set before the first compressor is added, because entries are compared as
    // they go in.
    mVideoCompressors.SetCompareFunction(CompareVideoCompressors);
    mAudioCompressors.SetCompareFunction(CompareAudioCompressors);
    PopulateVideoCaptures();
    PopulateAudioCaptures();
    if (sNeedsVideo)
        PopulateVideoCompressors();
    if (sNeedsAudio)
        PopulateAudioCompressors();
    PopulateSplitterTypes();
    PopulateVideoMaps();
    PopulateAudioMaps();
    // Failures while the system probed stay silent, later ones show.
    CDirectShowFilter::sPromptError = true;
    // A further system built while one is registered does not replace it.
    if (sSystem == nullptr)
        sSystem = this;
}

CDirectShowSystem::~CDirectShowSystem()
{
    // Unregistered first, so that static queries such as IsDv no longer reach lists that are about
    // to be emptied.
    if (sSystem == this)
        sSystem = nullptr;
    ClearVideoCaptures();
    ClearAudioCaptures();
    ClearVideoCompressors();
    ClearAudioCompressors();
    ClearVideoMaps();
    ClearAudioMaps();
    ClearSplitterTypes();
    ClearProfiles(); // normally done by the subclass already
}

// Orders by display name with strcmp, so capitals come before small letters. Equal names give 1,
// not 0.
int CDirectShowSystem::CompareVideoCompressors(const void* existing, const void* added)
{
    const auto* a = static_cast<const CVideoCompressor*>(existing);
    const auto* b = static_cast<const CVideoCompressor*>(added);
    return std::strcmp(a->GetDisplayName(), b->GetDisplayName()) < 0 ? -1 : 1;
}

// Uncompressed entries come before compressed ones whatever their names: an uncompressed "Z"
// already listed against an added compressed "A" gives -1. Only when both flags agree do the
// display names decide.
int CDirectShowSystem::CompareAudioCompressors(const void* existing, const void* added)
{
    const auto* a = static_cast<const CAudioCompressor*>(existing);
    const auto* b = static_cast<const CAudioCompressor*>(added);
    if (a->GetUncompressed() != b->GetUncompressed())
        return a->GetUncompressed() ? -1 : 1;
    return std::strcmp(a->GetDisplayName(), b->GetDisplayName()) < 0 ? -1 : 1;
}

void CDirectShowSystem::IteratorThroughDevices(REFGUID category, TDeviceCallback callback)
{
    if (callback == nullptr)
        return;
    // The callback is a plain function pointer and can capture nothing, so this object travels as
    // its context argument. The callbacks used here cast it back to CDirectShowSystem.
    UDeviceMonikers::Enumerate(
        category, [&](IMoniker* moniker, const char* displayName, const char* friendlyName) {
            callback(this, moniker, displayName, friendlyName, 0);
            return false;
        });
}

void CDirectShowSystem::PopulateVideoCaptures()
{
    IteratorThroughDevices(CLSID_VideoInputDeviceCategory, [](void* context, IMoniker*,
                                                              const char* displayName,
                                                              const char* friendlyName,
                                                              unsigned short) {
        static_cast<CDirectShowSystem*>(context)->AddVideoCaptureDevice(friendlyName, displayName);
    });
}

void CDirectShowSystem::PopulateAudioCaptures()
{
    IteratorThroughDevices(CLSID_AudioInputDeviceCategory, [](void* context, IMoniker*,
                                                              const char* displayName,
                                                              const char* friendlyName,
                                                              unsigned short) {
        static_cast<CDirectShowSystem*>(context)->AddAudioCaptureDevice(friendlyName, displayName);
    });
}

void CDirectShowSystem::PopulateVideoCompressors()
{
    CVideoCompressorProbe probe;
    probe.ProbeCompressors();
    CPointerList& found = probe.GetCompressors();
    // Ownership moves from the probe to the system one compressor at a time. Each must leave the
    // probe's list, because the probe's destructor deletes whatever is still in it when this
    // method returns. Going backwards keeps the remaining indexes valid after RemoveAt.
    for (int index = found.GetItemCount() - 1; index >= 0; --index) {
        AddVideoCompressor(static_cast<CVideoCompressor*>(found.GetAt(index)));
        found.RemoveAt(index);
    }
}

void CDirectShowSystem::PopulateAudioCompressors()
{
    CAudioCompressorProbe probe;
    probe.ProbeCompressors();
    CPointerList& found = probe.GetCompressors();
    // Same handover as for video: an entry left in the probe's list would be deleted with the
    // probe while the system still pointed to it.
    for (int index = found.GetItemCount() - 1; index >= 0; --index) {
        AddAudioCompressor(static_cast<CAudioCompressor*>(found.GetAt(index)));
        found.RemoveAt(index);
    }
}

void CDirectShowSystem::FillEntries(CPointerList& list, const SMediaTypeTable& table)
{
    // Makes one heap entry per table row, in table order; ClearEntries is the counterpart that
    // deletes them.
    for (int i = 0; i < table.count; ++i)
        list.Add(new SSystemTypeEntry{table.rows[i].code, table.rows[i].name});
}

void CDirectShowSystem::PopulateSplitterTypes()
{
    FillEntries(mSplitterTypes, UMediaTypeNames::GetSplitterTable());
}

void CDirectShowSystem::PopulateVideoMaps()
{
    FillEntries(mVideoMaps, UMediaTypeNames::GetVideoCodecTable());
}

void CDirectShowSystem::PopulateAudioMaps()
{
    FillEntries(mAudioMaps, UMediaTypeNames::GetAudioCodecTable());
}

void CDirectShowSystem::ClearVideoCaptures()
{
    // Goes through RemoveVideoDevice so that listeners hear of each removal, and deletes the
    // device only afterwards, so the pointer in the message is still valid while they handle it.
    // Walking from the end means no index shifts under the loop.
    for (int index = GetVideoDeviceCount() - 1; index >= 0; --index) {
        CVideoCaptureDevice* device = GetVideoDevice(index);
        RemoveVideoDevice(device);
        delete device;
    }
}

void CDirectShowSystem::ClearAudioCaptures()
{
    for (int index = GetAudioDeviceCount() - 1; index >= 0; --index) {
        CAudioCaptureDevice* device = GetAudioDevice(index);
        RemoveAudioDevice(device);
        delete device;
    }
}

void CDirectShowSystem::ClearVideoCompressors()
{
    for (int index = GetVideoCompressorCount() - 1; index >= 0; --index) {
        CVideoCompressor* compressor = GetVideoCompressor(index);
        mVideoCompressors.RemoveAt(index);
        delete compressor;
    }
}

void CDirectShowSystem::ClearAudioCompressors()
{
    for (int index = GetAudioCompressorCount() - 1; index >= 0; --index) {
        CAudioCompressor* compressor = GetAudioCompressor(index);
        mAudioCompressors.RemoveAt(index);
        delete compressor;
    }
}

void CDirectShowSystem::ClearEntries(CPointerList& list)
{
    // The list holds dead pointers until RemoveAll, so nothing may read it in between.
    for (int index = 0; index < list.GetItemCount(); ++index)
        delete static_cast<SSystemTypeEntry*>(list.GetAt(index));
    list.RemoveAll();
}

void CDirectShowSystem::ClearVideoMaps() { ClearEntries(mVideoMaps); }
void CDirectShowSystem::ClearAudioMaps() { ClearEntries(mAudioMaps); }
void CDirectShowSystem::ClearSplitterTypes() { ClearEntries(mSplitterTypes); }

// ---- devices

void CDirectShowSystem::AddVideoCaptureDevice(const char* friendlyName, const char* displayName)
{
    // The device gets both names before it is added, because AddVideoDevice broadcasts at once and
    // a listener may ask for them.
    auto* device = new CVideoCaptureDevice();
    device->SetDeviceName(friendlyName);
    device->SetDisplayName(displayName);
    AddVideoDevice(device);
}

void CDirectShowSystem::AddAudioCaptureDevice(const char* friendlyName, const char* displayName)
{
    auto* device = new CAudioCaptureDevice();
    device->SetDeviceName(friendlyName);
    device->SetDisplayName(displayName);
    AddAudioDevice(device);
}

void CDirectShowSystem::AddVideoDevice(CVideoCaptureDevice* device)
{
    if (device == nullptr)
        return;
    // The list is changed before the message goes out, so a listener that counts or walks the
    // devices already sees the new one. From here on the system owns the device.
    mVideoDevices.Add(device);
    Broadcast(msgVideoDeviceAdded, device, nullptr);
}

void CDirectShowSystem::RemoveVideoDevice(CVideoCaptureDevice* device)
{
    if (device == nullptr)
        return;
    // Takes the device out without deleting it: the caller becomes its owner. The message follows
    // the removal, so listeners no longer find the device in the list.
    mVideoDevices.Remove(device);
    Broadcast(msgVideoDeviceRemoved, device, nullptr);
}

void CDirectShowSystem::AddAudioDevice(CAudioCaptureDevice* device)
{
    if (device == nullptr)
        return;
    mAudioDevices.Add(device);
    Broadcast(msgAudioDeviceAdded, device, nullptr);
}

void CDirectShowSystem::RemoveAudioDevice(CAudioCaptureDevice* device)
{
    if (device == nullptr)
        return;
    mAudioDevices.Remove(device);
    Broadcast(msgAudioDeviceRemoved, device, nullptr);
}

LONG CDirectShowSystem::GetVideoDeviceCount() const { return mVideoDevices.GetItemCount(); }

CVideoCaptureDevice* CDirectShowSystem::GetVideoDevice(LONG index) const
{
    return static_cast<CVideoCaptureDevice*>(mVideoDevices.GetAt(index));
}

LONG CDirectShowSystem::GetAudioDeviceCount() const { return mAudioDevices.GetItemCount(); }

CAudioCaptureDevice* CDirectShowSystem::GetAudioDevice(LONG index) const
{
    return static_cast<CAudioCaptureDevice*>(mAudioDevices.GetAt(index));
}

CAudioCaptureDevice* CDirectShowSystem::GetAudioDeviceByName(const char* name) const
{
    // The search runs on the registered system, so the answer is null while none is registered.
    if (sSystem == nullptr || name == nullptr)
        return nullptr;
    for (LONG index = 0; index < sSystem->GetAudioDeviceCount(); ++index) {
        CAudioCaptureDevice* device = sSystem->GetAudioDevice(index);
        if (device != nullptr && SameText(device->GetDeviceName(), name))
            return device;
    }
    return nullptr;
}

CString CDirectShowSystem::FindFirstVideoCapture() const
{
    const CVideoCaptureDevice* device = GetVideoDevice(0);
    return device != nullptr ? device->GetDeviceName() : CString();
}

CString CDirectShowSystem::FindFirstAudioCapture(CString& connector) const
{
    CAudioCaptureDevice* device = GetAudioDevice(0);
    if (device == nullptr)
        return CString();
    // The connectors are read between Select and Deselect, and the chosen name is copied out
    // before Deselect. The early return above comes before Select, so the two calls stay paired.
    device->Select();
    if (device->GetAudioConnectorCount() > 0) {
        // Prefers "Microphone", then "Line-in", then whichever connector comes first. With no
        // connector at all, the caller's string keeps its old value and the device name is still
        // returned.
        CCaptureConnector* line = device->FindAudioConnector("Microphone");
        if (line == nullptr)
            line = device->FindAudioConnector("Line-in");
        if (line == nullptr)
            line = device->GetAudioConnector(0);
        if (line != nullptr)
            connector = line->GetName().c_str();
    }
    device->Deselect();
    return device->GetDeviceName();
}

// ---- compressors

CVideoCompressor* CDirectShowSystem::CreateVideoCompressor(const char* displayName,
                                                           unsigned short blockSize)
{
    auto* compressor = new CVideoCompressor();
    // The name is set before the compressor is added because the list's order depends on it. The
    // returned pointer is for further set-up only; the system keeps ownership.
    compressor->SetDisplayName(displayName);
    compressor->SetBlockSize(blockSize);
    AddVideoCompressor(compressor);
    return compressor;
}

CAudioCompressor* CDirectShowSystem::CreateAudioCompressor(const char* displayName)
{
    auto* compressor = new CAudioCompressor();
    compressor->SetDisplayName(displayName);
    AddAudioCompressor(compressor);
    return compressor;
}

void CDirectShowSystem::AddVideoCompressor(CVideoCompressor* compressor)
{
    if (compressor != nullptr)
        mVideoCompressors.Add(compressor);
}

void CDirectShowSystem::RemoveVideoCompressor(CVideoCompressor* compressor)
{
    // Only unlists the compressor. It is not deleted here, and ClearVideoCompressors will no
    // longer reach it, so the caller has to take care of it.
    mVideoCompressors.Remove(compressor);
}

int CDirectShowSystem::GetVideoCompressorCount() const { return mVideoCompressors.GetItemCount(); }

CVideoCompressor* CDirectShowSystem::GetVideoCompressor(int index) const
{
    return static_cast<CVideoCompressor*>(mVideoCompressors.GetAt(index));
}

void CDirectShowSystem::AddAudioCompressor(CAudioCompressor* compressor)
{
    if (compressor != nullptr)
        mAudioCompressors.Add(compressor);
}

void CDirectShowSystem::RemoveAudioCompressor(CAudioCompressor* compressor)
{
    mAudioCompressors.Remove(compressor);
}

int CDirectShowSystem::GetAudioCompressorCount() const { return mAudioCompressors.GetItemCount(); }

CAudioCompressor* CDirectShowSystem::GetAudioCompressor(int index) const
{
    return static_cast<CAudioCompressor*>(mAudioCompressors.GetAt(index));
}

CVideoCompressor* CDirectShowSystem::FindVideoCompressor(const char* displayName) const
{
    CVideoCompressor* found = nullptr;
    for (int index = 0; index < GetVideoCompressorCount(); ++index)
        if (SameText(GetVideoCompressor(index)->GetDisplayName(), displayName))
            found = GetVideoCompressor(index); // the last match wins
    return found;
}

CVideoCompressor* CDirectShowSystem::FindVideoCompressor(ESplitterType type) const
{
    // Takes the first compressor in list order whose output the container's multiplexer accepts,
    // which makes the display names decide between several candidates.
    for (int index = 0; index < GetVideoCompressorCount(); ++index)
        if (GetVideoCompressor(index)->GetMuxSupport(type) == kMuxSupported)
            return GetVideoCompressor(index);
    return nullptr;
}

CAudioCompressor* CDirectShowSystem::FindAudioCompressor(const char* displayName) const
{
    CAudioCompressor* found = nullptr;
    for (int index = 0; index < GetAudioCompressorCount(); ++index)
        if (SameText(GetAudioCompressor(index)->GetDisplayName(), displayName))
            found = GetAudioCompressor(index); // the last match wins
    return found;
}

CAudioCompressor* CDirectShowSystem::FindAudioCompressor(ESplitterType type) const
{
    // AVI and WAV prefer "PCM" when it is installed and its support for that container is
    // confirmed. Other containers, and these two without such an entry, get the first supporting
    // compressor in list order, where uncompressed ones come first.
    if (type == kSplitterAvi || type == kSplitterWav) {
        CAudioCompressor* pcm = FindAudioCompressor("PCM");
        if (pcm != nullptr && pcm->GetMuxSupport(type) == kMuxSupported)
            return pcm;
    }
    for (int index = 0; index < GetAudioCompressorCount(); ++index)
        if (GetAudioCompressor(index)->GetMuxSupport(type) == kMuxSupported)
            return GetAudioCompressor(index);
    return nullptr;
}

bool CDirectShowSystem::PopulateVideoCompressorSettings(CVideoCompressor*) { return true; }

bool CDirectShowSystem::PopulateAudioCompressorSettings(CAudioCompressor* compressor, IPin* pin)
{
    if (compressor == nullptr || pin == nullptr)
        return false;
    bool added = false;
    // Offered types that carry no wave format are skipped, and the result is true once at least
    // one setting was added. The format counts bytes per second while the setting takes bits,
    // hence the factor 8: 16000 bytes per second become 128000 bits per second.
    for (const CMediaType& type : UOfferedTypes::Of(pin)) {
        if (const WAVEFORMATEX* format = UOfferedTypes::WaveFormatOf(type)) {
            compressor->AddSetting(
                new CAudioCompressorSetting(format->nSamplesPerSec, format->nChannels,
                                            format->wBitsPerSample, format->nAvgBytesPerSec * 8));
            added = true;
        }
    }
    return added;
}

bool CDirectShowSystem::PopulateAudioCompressorSettings(CAudioCompressor* compressor,
                                                        IBaseFilter* filter)
{
    if (compressor == nullptr || filter == nullptr)
        return false;
    // Only the first output pin is asked. The search returns it with a reference, which is given
    // back below once the formats have been read.
    IPin* pin = CFilterPin::FindPinByIndex(filter, PINDIR_OUTPUT, 0);
    if (pin == nullptr)
        return false;
    const bool added = PopulateAudioCompressorSettings(compressor, pin);
    pin->Release();
    return added;
}

ULONG CDirectShowSystem::GetHighestSampleRate(CAudioCompressor* compressor) const
{
    if (compressor == nullptr)
        return 0;
    // When "ACM Wrapper" is installed, a rate counts only if the wrapper has it too. Without it,
    // or when it is itself the compressor asked about, the compressor's own highest rate is the
    // answer.
    const CAudioCompressor* wrapper = FindAudioCompressor("ACM Wrapper");
    if (wrapper == nullptr || wrapper == compressor)
        return compressor->GetHighestSampleRate();
    ULONG highest = 0;
    for (int index = 0; index < compressor->GetSettingCount(); ++index) {
        const ULONG rate = compressor->GetSetting(index)->GetSampleRate();
        // Say the compressor has 48000, 44100 and 32000 and the wrapper only the last two: 48000
        // is refused, 44100 is taken and 32000 is not higher, so the result is 44100. With no rate
        // in common it stays 0.
        if (rate > highest && wrapper->HasSetting(rate))
            highest = rate;
    }
    return highest;
}

// ---- codec maps and container names

const SSystemTypeEntry* CDirectShowSystem::FindEntry(const CPointerList& list, LONG code)
{
    for (int index = 0; index < list.GetItemCount(); ++index) {
        const auto* entry = static_cast<const SSystemTypeEntry*>(list.GetAt(index));
        if (entry->code == code)
            return entry;
    }
    return nullptr;
}

CString CDirectShowSystem::FindVideoCodec(EVideoType type) const
{
    // The table gives the name for the type, but it is returned only if a compressor of that
    // display name is listed. An empty string therefore means either an unknown type or a codec
    // that is not available.
    const SSystemTypeEntry* entry = FindEntry(mVideoMaps, type);
    return entry != nullptr && FindVideoCompressor(entry->name) != nullptr ? entry->name
                                                                           : CString();
}

CString CDirectShowSystem::FindAudioCodec(EAudioType type) const
{
    const SSystemTypeEntry* entry = FindEntry(mAudioMaps, type);
    return entry != nullptr && FindAudioCompressor(entry->name) != nullptr ? entry->name
                                                                           : CString();
}

int CDirectShowSystem::GetSplitterTypeCount() const { return mSplitterTypes.GetItemCount(); }

CString CDirectShowSystem::GetSplitterName(int index) const
{
    const auto* entry = static_cast<const SSystemTypeEntry*>(mSplitterTypes.GetAt(index));
    return entry != nullptr ? entry->name : CString();
}

CString CDirectShowSystem::GetSplitterTypeName(ESplitterType type) const
{
    const SSystemTypeEntry* entry = FindEntry(mSplitterTypes, type);
    return entry != nullptr ? entry->name : CString();
}

ESplitterType CDirectShowSystem::GetSplitterType(const char* name) const
{
    // The reverse of GetSplitterTypeName. An unknown or null name gives kSplitterDetect, so
    // callers cannot tell it from an entry that has that code.
    for (int index = 0; index < mSplitterTypes.GetItemCount(); ++index) {
        const auto* entry = static_cast<const SSystemTypeEntry*>(mSplitterTypes.GetAt(index));
        if (SameText(entry->name, name))
            return static_cast<ESplitterType>(entry->code);
    }
    return kSplitterDetect;
}

CString CDirectShowSystem::AudioCodecToFriendlyName(const char* name)
{
    // Only this one name differs between the list and what is shown; all others pass unchanged.
    // AudioCodecFromFriendlyName turns it back, and that must happen before a lookup, since
    // FindAudioCompressor compares with the list's own name.
    return SameText(name, "PCM") ? CString("PCM/Uncompressed") : CString(name);
}

CString CDirectShowSystem::AudioCodecFromFriendlyName(const char* name)
{
    return SameText(name, "PCM/Uncompressed") ? CString("PCM") : CString(name);
}

bool CDirectShowSystem::IsDv(const char* displayName)
{
    // False also covers a name that is not listed and the time when no system is registered.
    const CVideoCompressor* compressor =
        sSystem != nullptr ? sSystem->FindVideoCompressor(displayName) : nullptr;
    return compressor != nullptr && compressor->GetIsDv();
}

// ---- Windows Media profiles

void CDirectShowSystem::AddProfile(CWmProfile* profile)
{
    if (profile != nullptr)
        mProfiles.Add(profile);
}

void CDirectShowSystem::ClearProfiles()
{
    // Leaves the list empty, so a second call, such as the one in the destructor, does nothing.
    for (int index = mProfiles.GetItemCount() - 1; index >= 0; --index) {
        auto* profile = static_cast<CWmProfile*>(mProfiles.GetAt(index));
        mProfiles.RemoveAt(index);
        delete profile;
    }
}

int CDirectShowSystem::GetProfileCount() const { return mProfiles.GetItemCount(); }

CWmProfile* CDirectShowSystem::GetProfile(int index) const
{
    return static_cast<CWmProfile*>(mProfiles.GetAt(index));
}

CWmProfile* CDirectShowSystem::GetProfile(unsigned short version, const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (int index = 0; index < GetProfileCount(); ++index) {
        CWmProfile* profile = GetProfile(index);
        // Version 0 accepts any version. If several versions share the name, the one added to the
        // list first is then returned.
        if ((version == 0 || profile->GetVersion() == version) &&
            SameText(profile->GetName(), name))
            return profile;
    }
    return nullptr;
}

CWmProfile* CDirectShowSystem::FindCloseMatch(unsigned short version, ULONG bitrate, bool hasVideo,
                                              bool hasAudio) const
{
    CWmProfile* best = nullptr;
    int64_t bestDistance = 0;
    for (int index = 0; index < GetProfileCount(); ++index) {
        CWmProfile* profile = GetProfile(index);
        // Version 0 again means any, but the stream kinds must match exactly: a profile with video
        // and audio is not considered for an audio-only request, however close its bitrate.
        if ((version != 0 && profile->GetVersion() != version) || profile->HasVideo() != hasVideo ||
            profile->HasAudio() != hasAudio)
            continue;
        // In 64 bits, so that no pair of 32-bit bitrates wraps round.
        const int64_t distance =
            std::llabs(static_cast<int64_t>(profile->GetBitrate()) - static_cast<int64_t>(bitrate));
        // The null test lets the first candidate in, since bestDistance starts at 0 and nothing
        // could be below it. For a wanted 300000, profiles of 256000 and 350000 are 44000 and
        // 50000 away, so the first is kept. On equal distances the earlier profile stays.
        if (best == nullptr || distance < bestDistance) {
            best = profile;
            bestDistance = distance;
        }
    }
    return best;
}

ULONG CDirectShowSystem::FindClosestBitrate(ULONG bitrate, bool hasVideo, bool hasAudio) const
{
    // Looks across all versions. A result of 0 means that no profile has this combination of video
    // and audio.
    const CWmProfile* match = FindCloseMatch(0, bitrate, hasVideo, hasAudio);
    return match != nullptr ? match->GetBitrate() : 0;
}

bool CDirectShowSystem::HasProfile(unsigned short version) const
{
    for (int index = 0; index < GetProfileCount(); ++index) {
        const CWmProfile* profile = GetProfile(index);
        // The version is compared exactly: 0 is no wildcard here, unlike in GetProfile and
        // FindCloseMatch.
        if (profile != nullptr && profile->GetVersion() == version)
            return true;
    }
    return false;
}
