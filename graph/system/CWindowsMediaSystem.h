#pragma once
// CWindowsMediaSystem: the DirectShow system with the Windows Media system profiles, the object
// the application creates at start-up. After the base's construction it loads the Windows Media
// Format runtime by name ("wmvcore.dll") and lists the system profiles of versions 4, 7, 8 and 9,
// in that order, each version in the runtime's order; without the runtime the list stays empty
// and nothing is shown. Profile names are the runtime's own and the same at every start, so a
// name stored in a settings file finds its profile again. Owns its profiles and keeps the
// runtime loaded until they are deleted. User-interface thread only; never copied.
#include "graph/system/CDirectShowSystem.h"
#include "sysutil/CLibrary.h"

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

class CWindowsMediaSystem : public CDirectShowSystem {
public:
    CWindowsMediaSystem();
    // Deletes the profiles, then lets the runtime go, then the base's destruction.
    virtual ~CWindowsMediaSystem();

    // Load the runtime and list the profiles; list one version's profiles.
    void PopulateWmvProfiles();
    void PopulateWmvProfile(IWMProfileManager* manager, IWMProfileManager2* manager2, DWORD version,
                            unsigned short shortVersion);
    void QueryProfiles(IWMProfileManager* manager, unsigned short version);
    void ClearWmvProfiles() { ClearProfiles(); }

private:
    CWindowsMediaLibrary mWindowsMedia;
};
