#include "graph/system/CDirectShowSystem.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "graph/base/CDirectShowFilter.h"
#include "graph/system/CWmProfile.h"
#include "platform/win32/Modules.h"
#include "platform/wmf/WmfInterfaces.h"

CDirectShowSystem* CDirectShowSystem::sSystem = nullptr;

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
    return mCreateProfileManager != nullptr;
}

// ---- the system

CDirectShowSystem::CDirectShowSystem()
{
    // Failures while the system probed stay silent, later ones show.
    CDirectShowFilter::sPromptError = true;
    if (sSystem == nullptr)
        sSystem = this;
    PopulateWmvProfiles();
}

CDirectShowSystem::~CDirectShowSystem()
{
    if (sSystem == this)
        sSystem = nullptr;
    ClearWmvProfiles();
}

void CDirectShowSystem::PopulateWmvProfiles()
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

void CDirectShowSystem::PopulateWmvProfile(IWMProfileManager* manager, IWMProfileManager2* manager2,
                                           DWORD version, unsigned short shortVersion)
{
    if (manager == nullptr || manager2 == nullptr)
        return;
    manager2->SetSystemProfileVersion(static_cast<WMT_VERSION>(version));
    WMT_VERSION current = WMT_VER_4_0;
    manager2->GetSystemProfileVersion(&current); // read back; not used
    QueryProfiles(manager, shortVersion);
}

void CDirectShowSystem::QueryProfiles(IWMProfileManager* manager, unsigned short version)
{
    DWORD count = 0;
    if (manager == nullptr || FAILED(manager->GetSystemProfileCount(&count)))
        return;
    for (DWORD index = 0; index < count; ++index) {
        IWMProfile* profile = nullptr;
        if (FAILED(manager->LoadSystemProfile(index, &profile)) || profile == nullptr)
            continue; // left out
        mProfiles.Add(new CWmProfile(manager, profile, version));
    }
}

void CDirectShowSystem::ClearWmvProfiles()
{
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
    for (int index = 0; index < mProfiles.GetItemCount(); ++index) {
        CWmProfile* profile = GetProfile(index);
        if ((version == 0 || profile->GetVersion() == version) &&
            std::strcmp(profile->GetName(), name) == 0)
            return profile;
    }
    return nullptr;
}

CWmProfile* CDirectShowSystem::FindCloseMatch(unsigned short version, ULONG bitrate, bool hasVideo,
                                              bool hasAudio) const
{
    CWmProfile* best = nullptr;
    int64_t bestDistance = 0;
    for (int index = 0; index < mProfiles.GetItemCount(); ++index) {
        CWmProfile* profile = GetProfile(index);
        if ((version != 0 && profile->GetVersion() != version) || profile->HasVideo() != hasVideo ||
            profile->HasAudio() != hasAudio)
            continue;
        // In 64 bits, so that no pair of 32-bit bitrates wraps round.
        const int64_t distance =
            std::llabs(static_cast<int64_t>(profile->GetBitrate()) - static_cast<int64_t>(bitrate));
        if (best == nullptr || distance < bestDistance) {
            best = profile;
            bestDistance = distance;
        }
    }
    return best;
}

ULONG CDirectShowSystem::FindClosestBitrate(ULONG bitrate, bool hasVideo, bool hasAudio) const
{
    const CWmProfile* match = FindCloseMatch(0, bitrate, hasVideo, hasAudio);
    return match != nullptr ? match->GetBitrate() : 0;
}

bool CDirectShowSystem::HasProfile(unsigned short version) const
{
    for (int index = 0; index < GetProfileCount(); ++index) {
        const CWmProfile* profile = GetProfile(index);
        if (profile != nullptr && profile->GetVersion() == version)
            return true;
    }
    return false;
}
