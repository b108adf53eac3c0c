/*
 * Lists the Windows Media system profiles into the base class's profile list. The constructor
 * loads the runtime, obtains one profile manager, and for each of four versions selects the
 * version through IWMProfileManager2 and then enumerates through IWMProfileManager. Both
 * interfaces come from the same manager object, so each listing depends on the selection made just
 * before it.
 */
#include "graph/system/CWindowsMediaSystem.h"

#include "graph/system/CWmProfile.h"
#include "platform/win32/Modules.h"
#include "platform/wmf/WmfInterfaces.h"

// ---- the runtime

CWindowsMediaLibrary::CWindowsMediaLibrary() : CLibrary("wmvcore.dll") {}

CWindowsMediaLibrary::~CWindowsMediaLibrary() = default;

bool CWindowsMediaLibrary::LoadLibraryA()
{
    if (!CLibrary::LoadLibraryA())
        return false;
    if (mCreateProfileManager == nullptr)
        mCreateProfileManager =
            reinterpret_cast<void*>(::GetProcAddress(GetModule(), "WMCreateProfileManager"));
    // A library that loads without the entry point counts as a failure too, so PopulateWmvProfiles
    // never calls through a null address.
    return mCreateProfileManager != nullptr;
}

// ---- the system

CWindowsMediaSystem::CWindowsMediaSystem() { PopulateWmvProfiles(); }

// The profiles must go here, not later: mWindowsMedia is destroyed after this body but before the
// base, and releasing a profile runs code inside the runtime's DLL, which must still be loaded.
CWindowsMediaSystem::~CWindowsMediaSystem() { ClearWmvProfiles(); }

void CWindowsMediaSystem::PopulateWmvProfiles()
{
    if (!mWindowsMedia.LoadLibraryA())
        return;
    auto create =
        reinterpret_cast<PFN_WMCreateProfileManager>(mWindowsMedia.GetCreateProfileManager());
    IWMProfileManager* manager = nullptr;
    if (FAILED(create(&manager)) || manager == nullptr)
        return;
    void* object = nullptr;
    if (SUCCEEDED(manager->QueryInterface(IID_IWMProfileManager2, &object)) && object != nullptr) {
        auto* manager2 = static_cast<IWMProfileManager2*>(object);
        PopulateWmvProfile(manager, manager2, WMT_VER_4_0, 4);
        PopulateWmvProfile(manager, manager2, WMT_VER_7_0, 7);
        PopulateWmvProfile(manager, manager2, WMT_VER_8_0, 8);
        PopulateWmvProfile(manager, manager2, WMT_VER_9_0, 9);
        manager2->Release();
    }
    manager->Release(); // each profile holds its own reference
}

void CWindowsMediaSystem::PopulateWmvProfile(IWMProfileManager* manager,
                                             IWMProfileManager2* manager2, DWORD version,
                                             unsigned short shortVersion)
{
    if (manager == nullptr || manager2 == nullptr)
        return;
    // A version the runtime refuses lists nothing, rather than the previous version's profiles
    // under this version's number.
    if (FAILED(manager2->SetSystemProfileVersion(static_cast<WMT_VERSION>(version))))
        return;
    WMT_VERSION current = WMT_VER_4_0;
    manager2->GetSystemProfileVersion(&current); // read back; not used
    QueryProfiles(manager, shortVersion);
}

void CWindowsMediaSystem::QueryProfiles(IWMProfileManager* manager, unsigned short version)
{
    DWORD count = 0;
    if (manager == nullptr || FAILED(manager->GetSystemProfileCount(&count)))
        return;
    for (DWORD index = 0; index < count; ++index) {
        IWMProfile* profile = nullptr;
        if (FAILED(manager->LoadSystemProfile(index, &profile)) || profile == nullptr)
            continue; // left out
        // The reference from LoadSystemProfile passes to the CWmProfile, so it is not released
        // here; AddProfile then takes the object.
        AddProfile(new CWmProfile(manager, profile, version));
    }
}
