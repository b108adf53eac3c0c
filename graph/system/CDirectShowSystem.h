#pragma once
// CDirectShowSystem: the process-wide system object of the graph engine. This form holds what
// the wrappers and the Windows Media output need of it: the first one constructed becomes
// sSystem and, at the end of its construction, turns creation-error prompting on
// (CDirectShowFilter::sPromptError); it then loads the Windows Media Format runtime by name and
// lists the system profiles of versions 4, 7, 8 and 9, in that order, each version in the
// runtime's order. The device and compressor lists join this class later. Owns its profiles and
// keeps the runtime loaded until they are deleted. Created, read and deleted on the
// user-interface thread; the lists do not change after construction, so look-ups take no lock.
// Callers read sSystem before each use and do nothing when it is null.
#include "core/CPointerList.h"
#include "platform/win32/WinTypes.h"
#include "sysutil/CLibrary.h"

class CWmProfile;
struct IWMProfileManager;
struct IWMProfileManager2;

// The Windows Media Format runtime ("wmvcore.dll") and its "WMCreateProfileManager" entry.
class CWindowsMediaLibrary : public CLibrary {
public:
    CWindowsMediaLibrary();
    virtual ~CWindowsMediaLibrary();
    // Loads the library (the first call only; a failure is not retried) and looks the entry up
    // once; true when its address is known.
    bool LoadLibraryA() override;
    // Null until LoadLibraryA found it. Valid while this object lives.
    void* GetCreateProfileManager() const { return mCreateProfileManager; }

private:
    void* mCreateProfileManager = nullptr;
};

class CDirectShowSystem {
public:
    CDirectShowSystem();
    CDirectShowSystem(const CDirectShowSystem&) = delete;
    CDirectShowSystem& operator=(const CDirectShowSystem&) = delete;
    // Clears sSystem when it is this object, deletes the profiles, then lets the runtime go;
    // prompting stays on.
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

    // Construction steps: load the runtime and list the profiles; list one version's profiles.
    void PopulateWmvProfiles();
    void PopulateWmvProfile(IWMProfileManager* manager, IWMProfileManager2* manager2, DWORD version,
                            unsigned short shortVersion);
    void QueryProfiles(IWMProfileManager* manager, unsigned short version);
    // Deletes the profiles, last to first.
    void ClearWmvProfiles();

    // Borrowed; null before the first system object exists and after it is deleted.
    static CDirectShowSystem* sSystem;

private:
    CWindowsMediaLibrary mWindowsMedia; // destroyed after the profiles are cleared
    CPointerList mProfiles;             // owned CWmProfile*, in listing order
};
