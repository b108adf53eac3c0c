/*
 * Implements the reference-counted object that creates, loads and saves Windows Media profiles,
 * and the exported function that makes one. System profiles are found in the catalogue by version
 * and index, and a new Profile is built from the entry; saved texts pass through the UTF-8
 * conversions and the profile text functions. mVersion decides which entries the count and index
 * calls see, so an index holds only until the version is changed. LoadProfileByID takes the
 * version from the id instead.
 */
#include "platform/wmf/ProfileManager.h"

#include "platform/wmf/ProfileRules.h"
#include "platform/wmf/ProfileText.h"
#include "platform/wmf/SystemCatalogue.h"
#include "platform/wmf/WmProfile.h"

namespace wmf {

namespace {

// Clears an out-parameter first, so that a failed call never leaves a stale pointer.
bool StartOut(IWMProfile** profile)
{
    if (!profile)
        return false;
    *profile = nullptr;
    return true;
}

} // namespace

ProfileManager::ProfileManager() = default;

ProfileManager::~ProfileManager() = default;

HRESULT ProfileManager::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // All three ids get the same pointer, so comparing IUnknown pointers still identifies the
    // object.
    if (riid == IID_IUnknown || riid == IID_IWMProfileManager || riid == IID_IWMProfileManager2) {
        *ppv = static_cast<IWMProfileManager2*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG ProfileManager::AddRef() { return ++mReferences; }

ULONG ProfileManager::Release()
{
    // Kept in a local because the members are gone after the delete.
    const ULONG left = --mReferences;
    if (left == 0)
        delete this;
    return left;
}

std::vector<const ProfileData*> ProfileManager::ProfilesOf(DWORD version)
{
    // A version without entries gives an empty list: the count is then 0 and each index fails the
    // range check.
    std::vector<const ProfileData*> profiles;
    for (const ProfileData& profile : SystemCatalogue())
        if (profile.version == version)
            profiles.push_back(&profile);
    return profiles;
}

HRESULT ProfileManager::CreateEmptyProfile(WMT_VERSION version, IWMProfile** profile)
{
    if (!StartOut(profile))
        return E_POINTER;
    if (!IsProfileVersion(version))
        return E_INVALIDARG;
    ProfileData empty;
    empty.version = version;
    *profile = new Profile(std::move(empty));
    return S_OK;
}

HRESULT ProfileManager::LoadProfileByID(REFGUID id, IWMProfile** profile)
{
    if (!StartOut(profile))
        return E_POINTER;
    // The first field of the id holds the version in its upper 16 bits and the index in its lower:
    // 0x00080002 is entry 2 of version 8.0.
    const DWORD version = id.Data1 & 0xFFFF0000u;
    const DWORD index = id.Data1 & 0xFFFFu;
    // Rebuilding the whole id and comparing it refuses ids that match in the first field alone.
    if (!IsProfileVersion(version) || id != WmSystemProfileId(version, index))
        return E_INVALIDARG;
    const std::vector<const ProfileData*> profiles = ProfilesOf(version);
    if (index >= profiles.size())
        return E_INVALIDARG;
    *profile = new Profile(*profiles[index]);
    return S_OK;
}

HRESULT ProfileManager::LoadProfileByData(const WCHAR* text, IWMProfile** profile)
{
    // The out-pointer is cleared before text is tested, so a null text leaves it null as well.
    if (!StartOut(profile) || !text)
        return E_POINTER;
    ProfileData data;
    if (!LoadProfileText(Utf8FromWide(text), &data, nullptr))
        return E_INVALIDARG;
    *profile = new Profile(std::move(data));
    return S_OK;
}

HRESULT ProfileManager::SaveProfile(IWMProfile* profile, WCHAR* text, DWORD* length)
{
    if (!profile || !length)
        return E_POINTER;
    IKtWmProfileData* source = nullptr;
    // Asking for the private interface, instead of casting, lets a foreign IWMProfile be turned
    // down.
    if (FAILED(profile->QueryInterface(IID_IKtWmProfileData, reinterpret_cast<void**>(&source))) ||
        !source)
        return E_INVALIDARG; // a profile of no runtime of ours
    ProfileData data;
    const HRESULT hr = source->GetProfileData(&data);
    // Released before the result is looked at, so the failure path gives the reference back too.
    source->Release();
    if (FAILED(hr))
        return hr;
    // With a null text the call just reports the length, terminating zero included.
    return CopyTextOut(WideFromUtf8(SaveProfileText(data)), text, length);
}

HRESULT ProfileManager::GetSystemProfileCount(DWORD* count)
{
    if (!count)
        return E_POINTER;
    *count = static_cast<DWORD>(ProfilesOf(mVersion).size());
    return S_OK;
}

HRESULT ProfileManager::LoadSystemProfile(DWORD index, IWMProfile** profile)
{
    if (!StartOut(profile))
        return E_POINTER;
    const std::vector<const ProfileData*> profiles = ProfilesOf(mVersion);
    if (index >= profiles.size())
        return E_INVALIDARG;
    *profile = new Profile(*profiles[index]);
    return S_OK;
}

HRESULT ProfileManager::GetSystemProfileVersion(WMT_VERSION* version)
{
    if (!version)
        return E_POINTER;
    *version = mVersion;
    return S_OK;
}

HRESULT ProfileManager::SetSystemProfileVersion(WMT_VERSION version)
{
    // A refused version leaves the earlier one in force.
    if (!IsProfileVersion(version))
        return E_INVALIDARG;
    mVersion = version;
    return S_OK;
}

} // namespace wmf

extern "C" __attribute__((visibility("default"))) HRESULT
WMCreateProfileManager(IWMProfileManager** manager)
{
    if (!manager)
        return E_POINTER;
    *manager = new wmf::ProfileManager();
    return S_OK;
}
