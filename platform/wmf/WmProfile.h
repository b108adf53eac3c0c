#pragma once
// The runtime's profile and stream-configuration objects. A Profile owns its ProfileData; a
// StreamConfig owns a copy of one stream, so configurations outlive changes to their profile.
// Each object is used by one thread at a time; AddRef/Release may come from any thread.
#include <atomic>

#include "platform/wmf/ProfileData.h"
#include "platform/wmf/WmfInterfaces.h"

namespace wmf {

class Profile final : public IWMProfile, public IKtWmProfileData {
public:
    // Starts with one reference, the caller's.
    explicit Profile(ProfileData data);
    virtual ~Profile();

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetVersion(WMT_VERSION* version) override;
    HRESULT GetName(WCHAR* name, DWORD* length) override;
    HRESULT SetName(const WCHAR* name) override;
    HRESULT GetDescription(WCHAR* description, DWORD* length) override;
    HRESULT SetDescription(const WCHAR* description) override;
    HRESULT GetStreamCount(DWORD* count) override;
    HRESULT GetStream(DWORD index, IWMStreamConfig** config) override;
    HRESULT GetStreamByNumber(WORD number, IWMStreamConfig** config) override;
    HRESULT RemoveStream(IWMStreamConfig* config) override;
    HRESULT RemoveStreamByNumber(WORD number) override;

    HRESULT GetProfileData(ProfileData* data) override;

private:
    std::atomic<ULONG> mReferences{1};
    ProfileData mData;
};

class StreamConfig final : public IWMStreamConfig, public IWMMediaProps {
public:
    // Starts with one reference, the caller's.
    explicit StreamConfig(StreamData stream);
    virtual ~StreamConfig();

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetStreamType(GUID* type) override;
    HRESULT GetStreamNumber(WORD* number) override;
    HRESULT GetStreamName(WCHAR* name, WORD* length) override;
    HRESULT GetConnectionName(WCHAR* name, WORD* length) override;
    HRESULT GetBitrate(DWORD* bitrate) override;

    HRESULT GetType(GUID* type) override;
    HRESULT GetMediaType(WM_MEDIA_TYPE* type, DWORD* size) override;

private:
    std::atomic<ULONG> mReferences{1};
    StreamData mStream;
};

} // namespace wmf
