#pragma once
// CDirectShowSystem: the process-wide registry of what the machine offers the graph engine: the
// video and audio capture devices, the video and audio compressors that passed the codec probes
// (with what each can do; results cached in "codecs.ini" in the user's folder), the container
// type names and the maps from stream types to compressor names, and the Windows Media profiles
// (empty here; CWindowsMediaSystem fills them). The first one constructed becomes sSystem and, at
// the end of its construction, turns creation-error prompting on (CDirectShowFilter::
// sPromptError), so the probes stay silent. It broadcasts the changes of its device lists
// (4000000 to 4000003; data1 the device). Owns every device, compressor, entry and profile in
// its lists. Built, read and deleted on the user-interface thread; the lists do not change after
// construction, so look-ups take no lock. Every look-up answers its default (null, "", 0 or
// false) for a null argument. Callers read sSystem before each use and do nothing when it is
// null.
#include "core/CBroadcaster.h"
#include "core/CPointerList.h"
#include "graph/base/EMediaTypes.h"
#include "platform/dshow/DShowInterfaces.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

class CAudioCaptureDevice;
class CAudioCompressor;
class CVideoCaptureDevice;
class CVideoCompressor;
class CWmProfile;

constexpr LONG msgVideoDeviceAdded = 4000000;
constexpr LONG msgVideoDeviceRemoved = 4000001;
constexpr LONG msgAudioDeviceAdded = 4000002;
constexpr LONG msgAudioDeviceRemoved = 4000003;

// One row of the container names or of a codec map, as the system holds it.
struct SSystemTypeEntry {
    LONG code;
    CString name;
};

class CDirectShowSystem : public CBroadcaster {
public:
    // Enumerates the devices, probes the compressors (when sNeedsVideo / sNeedsAudio), fills the
    // type tables, turns prompting on and becomes sSystem when there is none.
    CDirectShowSystem();
    CDirectShowSystem(const CDirectShowSystem&) = delete;
    CDirectShowSystem& operator=(const CDirectShowSystem&) = delete;
    // Clears sSystem when it is this object, then deletes every device, compressor and entry.
    // Prompting stays on.
    virtual ~CDirectShowSystem();

    // ---- Windows Media system profiles (borrowed results; valid while this object lives)
    virtual int GetProfileCount() const;
    // The first profile named exactly name whose version is version; 0 matches every version.
    virtual CWmProfile* GetProfile(unsigned short version, const char* name) const;
    // Null out of range.
    virtual CWmProfile* GetProfile(int index) const;
    // Among the profiles of that version (0 matches every version) whose video and audio
    // presence equal the flags, the one whose total bitrate is nearest to bitrate; the earliest
    // wins a tie; null when none.
    virtual CWmProfile* FindCloseMatch(unsigned short version, ULONG bitrate, bool hasVideo,
                                       bool hasAudio) const;
    // The bitrate of FindCloseMatch (0, ...); 0 when it finds none.
    virtual ULONG FindClosestBitrate(ULONG bitrate, bool hasVideo, bool hasAudio) const;
    // Whether some profile is of that version.
    bool HasProfile(unsigned short version) const;

    // ---- construction and destruction steps
    using TDeviceCallback = void (*)(void* context, IMoniker* moniker, const char* displayName,
                                     const char* friendlyName, unsigned short);
    // Calls back (this, moniker, display name, friendly name, 0) for each moniker of the category
    // whose two names can be read; silent when the category is empty or cannot be listed.
    void IteratorThroughDevices(REFGUID category, TDeviceCallback callback);
    void PopulateVideoCaptures();
    void PopulateAudioCaptures();
    // Run the codec probe and take over what it found.
    void PopulateVideoCompressors();
    void PopulateAudioCompressors();
    void PopulateSplitterTypes();
    void PopulateVideoMaps();
    void PopulateAudioMaps();
    // Last to first; the device removals are broadcast.
    void ClearVideoCaptures();
    void ClearAudioCaptures();
    void ClearVideoCompressors();
    void ClearAudioCompressors();
    void ClearVideoMaps();
    void ClearAudioMaps();
    void ClearSplitterTypes();

    // ---- devices (borrowed results)
    void AddVideoCaptureDevice(const char* friendlyName, const char* displayName);
    void AddAudioCaptureDevice(const char* friendlyName, const char* displayName);
    // Add takes ownership; Remove hands it back (not deleted). Each change is broadcast.
    void AddVideoDevice(CVideoCaptureDevice* device);
    void RemoveVideoDevice(CVideoCaptureDevice* device);
    void AddAudioDevice(CAudioCaptureDevice* device);
    void RemoveAudioDevice(CAudioCaptureDevice* device);
    LONG GetVideoDeviceCount() const;
    CVideoCaptureDevice* GetVideoDevice(LONG index) const;
    LONG GetAudioDeviceCount() const;
    CAudioCaptureDevice* GetAudioDevice(LONG index) const;
    // The first audio device of sSystem (not of this object) with exactly that name.
    CAudioCaptureDevice* GetAudioDeviceByName(const char* name) const;
    // The first video device's name; "" without one.
    CString FindFirstVideoCapture() const;
    // The first audio device's name ("" without one) and, when it has input lines, its
    // microphone line, else its line-in, else its first line into connector (left alone
    // otherwise). Selects the device for the look and deselects it again.
    CString FindFirstAudioCapture(CString& connector) const;

    // ---- compressors (borrowed results)
    // Make one, add it sorted and return it.
    CVideoCompressor* CreateVideoCompressor(const char* displayName, unsigned short blockSize);
    CAudioCompressor* CreateAudioCompressor(const char* displayName);
    // Add takes ownership (sorted insertion); Remove hands it back.
    void AddVideoCompressor(CVideoCompressor* compressor);
    void RemoveVideoCompressor(CVideoCompressor* compressor);
    int GetVideoCompressorCount() const;
    CVideoCompressor* GetVideoCompressor(int index) const;
    void AddAudioCompressor(CAudioCompressor* compressor);
    void RemoveAudioCompressor(CAudioCompressor* compressor);
    int GetAudioCompressorCount() const;
    CAudioCompressor* GetAudioCompressor(int index) const;
    // The last compressor of exactly that display name.
    CVideoCompressor* FindVideoCompressor(const char* displayName) const;
    // The first compressor the container supports.
    CVideoCompressor* FindVideoCompressor(ESplitterType type) const;
    CAudioCompressor* FindAudioCompressor(const char* displayName) const;
    // For AVI and WAV the "PCM" compressor when the container supports it; else the first
    // supported one (uncompressed ones first).
    CAudioCompressor* FindAudioCompressor(ESplitterType type) const;
    // True; video compressors have no settings to list.
    bool PopulateVideoCompressorSettings(CVideoCompressor* compressor);
    // Adds a setting to the compressor for each wave format the pin (or the filter's first output
    // pin) offers; whether any was added. Borrowed arguments.
    bool PopulateAudioCompressorSettings(CAudioCompressor* compressor, IPin* pin);
    bool PopulateAudioCompressorSettings(CAudioCompressor* compressor, IBaseFilter* filter);
    // The highest rate of the compressor that the "ACM Wrapper" compressor also offers (its own
    // highest when there is no such compressor, or it is that one); 0 for null.
    ULONG GetHighestSampleRate(CAudioCompressor* compressor) const;

    // ---- codec maps and container names
    // The compressor mapped to the type when it is installed; "" otherwise.
    CString FindVideoCodec(EVideoType type) const;
    CString FindAudioCodec(EAudioType type) const;
    int GetSplitterTypeCount() const;
    // "" out of range.
    CString GetSplitterName(int index) const;
    CString GetSplitterTypeName(ESplitterType type) const;
    // 0 when no entry has exactly that name.
    ESplitterType GetSplitterType(const char* name) const;

    // "PCM" <-> "PCM/Uncompressed", the name the settings show; other texts unchanged.
    static CString AudioCodecToFriendlyName(const char* name);
    static CString AudioCodecFromFriendlyName(const char* name);
    // The DV flag of sSystem's compressor of that display name; false without either.
    static bool IsDv(const char* displayName);

    // Borrowed; null before the first system object exists and after it is deleted.
    static CDirectShowSystem* sSystem;
    // Whether construction probes the video / audio compressors; true at load.
    static bool sNeedsVideo;
    static bool sNeedsAudio;

protected:
    // Appends, taking ownership; for CWindowsMediaSystem.
    void AddProfile(CWmProfile* profile);
    // Deletes the profiles, last to first.
    void ClearProfiles();

private:
    static int CompareVideoCompressors(const void* existing, const void* added);
    static int CompareAudioCompressors(const void* existing, const void* added);
    static void ClearEntries(CPointerList& list);
    static void FillEntries(CPointerList& list, const struct SMediaTypeTable& table);
    static const SSystemTypeEntry* FindEntry(const CPointerList& list, LONG code);

    CPointerList mVideoDevices;     // owned CVideoCaptureDevice*, enumeration order
    CPointerList mAudioDevices;     // owned CAudioCaptureDevice*, enumeration order
    CPointerList mVideoCompressors; // owned CVideoCompressor*, by display name
    CPointerList mAudioCompressors; // owned CAudioCompressor*, uncompressed first, then by name
    CPointerList mSplitterTypes;    // owned SSystemTypeEntry*, insertion order
    CPointerList mVideoMaps;        // owned SSystemTypeEntry*
    CPointerList mAudioMaps;        // owned SSystemTypeEntry*
    CPointerList mProfiles;         // owned CWmProfile*, in listing order
};
