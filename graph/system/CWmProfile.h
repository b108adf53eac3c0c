#pragma once
// CWmProfile: one Windows Media system profile as the engine sees it: the runtime's profile
// (IWMProfile) with the profile manager that made it, the version it was listed for, and what it
// holds (its name, whether it has video and audio streams, its total bitrate in bits per second).
// Holds one reference on the manager and one on the profile, released by the destructor. The
// runtime must stay loaded while any profile lives. Built, read and deleted on the
// user-interface thread; never copied.
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

struct IWMProfile;
struct IWMProfileManager;

class CWmProfile {
public:
    // Takes over the reference on profile that the caller hands in; adds one to manager (either
    // may be null). Reads the profile's facts at once (GetProfileInfo).
    CWmProfile(IWMProfileManager* manager, IWMProfile* profile, unsigned short version);
    CWmProfile(const CWmProfile&) = delete;
    CWmProfile& operator=(const CWmProfile&) = delete;
    // Releases the profile, then the manager.
    virtual ~CWmProfile();

    // Reads again has video, has audio, the total bitrate and the name from the profile. A name
    // that cannot be read stays as it was.
    void GetProfileInfo();

    unsigned short GetVersion() const { return mVersion; }
    const CString& GetName() const { return mName; }
    bool HasVideo() const { return mHasVideo; }
    bool HasAudio() const { return mHasAudio; }
    ULONG GetBitrate() const { return mBitrate; }
    // Borrowed, no reference added; valid while this object lives.
    IWMProfile* GetProfile() const { return mProfile; }

    // A new, independent profile of the same content, manager and version, made through the
    // manager's save and load of the profile. Caller owns it; null when a step fails.
    CWmProfile* Clone() const;
    // Removes every stream that is not a video stream from this profile.
    void MakeVideoOnly();
    // Clone, then MakeVideoOnly on the clone. Caller owns it; null when the copy fails.
    CWmProfile* CloneVideoOnly() const;

private:
    IWMProfileManager* mManager; // one reference
    IWMProfile* mProfile;        // one reference
    unsigned short mVersion;
    CString mName;
    bool mHasVideo = false;
    bool mHasAudio = false;
    ULONG mBitrate = 0;
};
