/*
 * Wraps a runtime profile and caches facts read from its streams. Construction and MakeVideoOnly
 * both end in GetProfileInfo, so the cached flags and bitrate follow the profile. Copying goes
 * through text: the manager saves the profile as a string and loads a second, independent profile
 * from it, which can be stripped to video without touching the first.
 */
#include "graph/system/CWmProfile.h"

#include <vector>

#include "graph/base/UWideText.h"
#include "platform/wmf/WmfInterfaces.h"

CWmProfile::CWmProfile(IWMProfileManager* manager, IWMProfile* profile, unsigned short version)
    : mManager(manager), mProfile(profile), mVersion(version)
{
    if (mManager != nullptr)
        mManager->AddRef();
    GetProfileInfo();
}

CWmProfile::~CWmProfile()
{
    if (mProfile != nullptr)
        mProfile->Release();
    if (mManager != nullptr)
        mManager->Release();
}

void CWmProfile::GetProfileInfo()
{
    mHasVideo = mHasAudio = false;
    // Starts from zero because the sum is rebuilt on every call: streams of 250000 and 64000 bits
    // per second give 314000, and after MakeVideoOnly drops the audio one, 250000. Streams of
    // other types count toward the sum too.
    mBitrate = 0;
    if (mProfile == nullptr)
        return;
    DWORD count = 0;
    if (SUCCEEDED(mProfile->GetStreamCount(&count))) {
        for (DWORD index = 0; index < count; ++index) {
            IWMStreamConfig* config = nullptr;
            if (FAILED(mProfile->GetStream(index, &config)) || config == nullptr)
                continue;
            GUID type = GUID_NULL;
            if (SUCCEEDED(config->GetStreamType(&type))) {
                if (IsEqualGUID(type, WMMEDIATYPE_Video))
                    mHasVideo = true;
                else if (IsEqualGUID(type, WMMEDIATYPE_Audio))
                    mHasAudio = true;
            }
            DWORD bitrate = 0;
            if (SUCCEEDED(config->GetBitrate(&bitrate)))
                mBitrate += bitrate;
            config->Release();
        }
    }
    DWORD length = 0;
    if (FAILED(mProfile->GetName(nullptr, &length)) || length == 0)
        return;
    // The first call reports the length in characters; one spare zeroed element keeps room for a
    // terminator.
    std::vector<WCHAR> name(length + 1, 0);
    if (FAILED(mProfile->GetName(name.data(), &length)))
        return;
    name.back() = 0; // a runtime that fills the whole buffer still gives a terminated text
    mName = UWideText::ToMultiByte(name.data()).c_str();
}

CWmProfile* CWmProfile::Clone() const
{
    if (mManager == nullptr || mProfile == nullptr)
        return nullptr;
    DWORD length = 0;
    if (FAILED(mManager->SaveProfile(mProfile, nullptr, &length)) || length == 0)
        return nullptr;
    std::vector<WCHAR> text(length + 1, 0);
    if (FAILED(mManager->SaveProfile(mProfile, text.data(), &length)))
        return nullptr;
    text.back() = 0;
    IWMProfile* copy = nullptr;
    if (FAILED(mManager->LoadProfileByData(text.data(), &copy)) || copy == nullptr)
        return nullptr;
    // The new object adopts the reference on copy and adds its own on the manager, so either
    // profile may be deleted first.
    return new CWmProfile(mManager, copy, mVersion);
}

void CWmProfile::MakeVideoOnly()
{
    if (mProfile == nullptr)
        return;
    DWORD count = 0;
    if (FAILED(mProfile->GetStreamCount(&count)))
        return;
    std::vector<DWORD> others;
    for (DWORD index = 0; index < count; ++index) {
        IWMStreamConfig* config = nullptr;
        if (FAILED(mProfile->GetStream(index, &config)) || config == nullptr)
            continue;
        GUID type = GUID_NULL;
        // Streams whose type cannot be read stay. With audio at 0, video at 1 and audio at 2, the
        // list becomes 0, 2 and removal takes 2 first.
        if (SUCCEEDED(config->GetStreamType(&type)) && !IsEqualGUID(type, WMMEDIATYPE_Video))
            others.push_back(index);
        config->Release();
    }
    // From the highest index down, so that the lower indexes stay valid.
    for (auto it = others.rbegin(); it != others.rend(); ++it) {
        IWMStreamConfig* config = nullptr;
        if (FAILED(mProfile->GetStream(*it, &config)) || config == nullptr)
            continue;
        mProfile->RemoveStream(config);
        config->Release();
    }
    GetProfileInfo();
}

CWmProfile* CWmProfile::CloneVideoOnly() const
{
    CWmProfile* clone = Clone();
    if (clone != nullptr)
        clone->MakeVideoOnly();
    return clone;
}
