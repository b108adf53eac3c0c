#pragma once
// ProfileManager: the runtime's profile manager. Lists the system profiles of one version at a
// time (8.0 until SetSystemProfileVersion chooses another) from the system catalogue, hands out
// new profile objects, and saves and loads profiles as text. One thread at a time (the system uses
// it on the user-interface thread); AddRef/Release from any thread.
#include <atomic>
#include <vector>

#include "platform/wmf/ProfileData.h"
#include "platform/wmf/WmfInterfaces.h"

namespace wmf {

class ProfileManager final : public IWMProfileManager2 {
public:
    // Starts with one reference, the caller's.
    ProfileManager();
    virtual ~ProfileManager();

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT CreateEmptyProfile(WMT_VERSION version, IWMProfile** profile) override;
    HRESULT LoadProfileByID(REFGUID id, IWMProfile** profile) override;
    HRESULT LoadProfileByData(const WCHAR* text, IWMProfile** profile) override;
    HRESULT SaveProfile(IWMProfile* profile, WCHAR* text, DWORD* length) override;
    HRESULT GetSystemProfileCount(DWORD* count) override;
    HRESULT LoadSystemProfile(DWORD index, IWMProfile** profile) override;

    HRESULT GetSystemProfileVersion(WMT_VERSION* version) override;
    HRESULT SetSystemProfileVersion(WMT_VERSION version) override;

private:
    // The catalogue's profiles of a version, in catalogue order (borrowed from the catalogue).
    static std::vector<const ProfileData*> ProfilesOf(DWORD version);

    std::atomic<ULONG> mReferences{1};
    WMT_VERSION mVersion = WMT_VER_8_0;
};

} // namespace wmf
