#pragma once
// The Windows Media Format runtime's profile interfaces: the profile manager, profiles, their
// stream configurations and media properties, with their identifiers and types. The runtime lives
// in libktwmf.so, which the module loader opens for "wmvcore.dll"; WMCreateProfileManager is its
// one exported entry point. Objects are used by one thread at a time; AddRef/Release from any.
//
// Texts come back by the size-query convention: a call with a null buffer stores the length
// needed (in units, terminating zero included) and succeeds; a buffer shorter than that stores the
// length needed and fails with ASF_E_BUFFERTOOSMALL; otherwise the text is copied and its length
// (zero included) stored.
#include "platform/com/Unknown.h"
#include "platform/mediaformat/MediaFormatGuids.h"
#include "platform/mediaformat/MediaFormats.h"

// The system-profile versions of the runtime.
enum WMT_VERSION : DWORD {
    WMT_VER_4_0 = 0x00040000,
    WMT_VER_7_0 = 0x00070000,
    WMT_VER_8_0 = 0x00080000,
    WMT_VER_9_0 = 0x00090000,
};

// A buffer too short for what a call would copy into it (the length needed is stored).
constexpr HRESULT ASF_E_BUFFERTOOSMALL = static_cast<HRESULT>(0xC00D07D1);

DEFINE_GUID(IID_IWMProfileManager, 0xD16679F2, 0x6CA0, 0x472D, 0x8D, 0x31, 0x2F, 0x5D, 0x55, 0xAE,
            0xE1, 0x55);
DEFINE_GUID(IID_IWMProfileManager2, 0x7A924E51, 0x73C1, 0x494D, 0x80, 0x19, 0x23, 0xD3, 0x7E, 0xD9,
            0xB8, 0x9A);
DEFINE_GUID(IID_IWMProfile, 0x96406BDB, 0x2B2B, 0x11D3, 0xB3, 0x6B, 0x00, 0xC0, 0x4F, 0x61, 0x08,
            0xFF);
DEFINE_GUID(IID_IWMStreamConfig, 0x96406BDC, 0x2B2B, 0x11D3, 0xB3, 0x6B, 0x00, 0xC0, 0x4F, 0x61,
            0x08, 0xFF);
DEFINE_GUID(IID_IWMMediaProps, 0x96406BCE, 0x2B2B, 0x11D3, 0xB3, 0x6B, 0x00, 0xC0, 0x4F, 0x61, 0x08,
            0xFF);

// Media types and format blocks of the runtime are the shared media formats, with their values.
using WM_MEDIA_TYPE = AM_MEDIA_TYPE;
using WMVIDEOINFOHEADER = VIDEOINFOHEADER;
inline constexpr GUID WMMEDIATYPE_Video = MEDIATYPE_Video;
inline constexpr GUID WMMEDIATYPE_Audio = MEDIATYPE_Audio;
inline constexpr GUID WMFORMAT_VideoInfo = FORMAT_VideoInfo;
inline constexpr GUID WMFORMAT_WaveFormatEx = FORMAT_WaveFormatEx;

// Format tags and subtypes of the Windows Media codecs the system profiles use.
constexpr WORD WAVE_FORMAT_MSAUDIO1 = 0x0160;
constexpr WORD WAVE_FORMAT_WMAUDIO2 = 0x0161;
KT_FOURCC_GUID(WMMEDIASUBTYPE_WMAudioV1, 0x00000160);
KT_FOURCC_GUID(WMMEDIASUBTYPE_WMAudioV2, 0x00000161);
KT_FOURCC_GUID(WMMEDIASUBTYPE_MP43, 0x3334504D); // 'MP43'
KT_FOURCC_GUID(WMMEDIASUBTYPE_WMV1, 0x31564D57); // 'WMV1'
KT_FOURCC_GUID(WMMEDIASUBTYPE_WMV2, 0x32564D57); // 'WMV2'

// The media properties of a stream, reached from its IWMStreamConfig.
struct IWMMediaProps : IUnknown {
    virtual HRESULT GetType(GUID* type) = 0;
    // The media type and its format block in one caller-owned buffer of *size bytes (pbFormat
    // points inside it). A null type asks for the size; a short buffer fails with
    // ASF_E_BUFFERTOOSMALL.
    virtual HRESULT GetMediaType(WM_MEDIA_TYPE* type, DWORD* size) = 0;
};

// One stream of a profile. A configuration is a copy: changing the profile does not change it.
struct IWMStreamConfig : IUnknown {
    virtual HRESULT GetStreamType(GUID* type) = 0; // WMMEDIATYPE_Video or WMMEDIATYPE_Audio
    virtual HRESULT GetStreamNumber(WORD* number) = 0;
    virtual HRESULT GetStreamName(WCHAR* name, WORD* length) = 0;
    virtual HRESULT GetConnectionName(WCHAR* name, WORD* length) = 0;
    virtual HRESULT GetBitrate(DWORD* bitrate) = 0; // bits per second
};

struct IWMProfile : IUnknown {
    virtual HRESULT GetVersion(WMT_VERSION* version) = 0;
    virtual HRESULT GetName(WCHAR* name, DWORD* length) = 0;
    virtual HRESULT SetName(const WCHAR* name) = 0;
    virtual HRESULT GetDescription(WCHAR* description, DWORD* length) = 0;
    virtual HRESULT SetDescription(const WCHAR* description) = 0;
    virtual HRESULT GetStreamCount(DWORD* count) = 0;
    // A new configuration of the stream at an index (caller owns the reference); E_INVALIDARG
    // out of range.
    virtual HRESULT GetStream(DWORD index, IWMStreamConfig** config) = 0;
    virtual HRESULT GetStreamByNumber(WORD number, IWMStreamConfig** config) = 0;
    // Removes the stream with the configuration's stream number; E_INVALIDARG when none has it.
    virtual HRESULT RemoveStream(IWMStreamConfig* config) = 0;
    virtual HRESULT RemoveStreamByNumber(WORD number) = 0;
};

struct IWMProfileManager : IUnknown {
    // Profiles handed out are new objects; the caller owns the reference.
    virtual HRESULT CreateEmptyProfile(WMT_VERSION version, IWMProfile** profile) = 0;
    virtual HRESULT LoadProfileByID(REFGUID id, IWMProfile** profile) = 0;
    virtual HRESULT LoadProfileByData(const WCHAR* text, IWMProfile** profile) = 0;
    // The profile as a self-contained text that LoadProfileByData reads back into an equal profile,
    // by the size-query convention above.
    virtual HRESULT SaveProfile(IWMProfile* profile, WCHAR* text, DWORD* length) = 0;
    // The system profiles of the current system-profile version, in catalogue order.
    virtual HRESULT GetSystemProfileCount(DWORD* count) = 0;
    virtual HRESULT LoadSystemProfile(DWORD index, IWMProfile** profile) = 0;
};

struct IWMProfileManager2 : IWMProfileManager {
    virtual HRESULT GetSystemProfileVersion(WMT_VERSION* version) = 0;
    // E_INVALIDARG for a value that is not one of the four versions; the version stays.
    virtual HRESULT SetSystemProfileVersion(WMT_VERSION version) = 0;
};

// Makes a profile manager (caller owns the reference); its system-profile version starts at 8.0.
extern "C" HRESULT WMCreateProfileManager(IWMProfileManager** manager);
using PFN_WMCreateProfileManager = HRESULT (*)(IWMProfileManager**);

// The id under which LoadProfileByID finds a system profile: the version (WMT_VER_*) with the
// profile's index among that version's system profiles in the first field.
constexpr GUID WmSystemProfileId(DWORD version, DWORD index)
{
    return GUID{version | (index & 0xFFFF),
                0x4B54,
                0x574D,
                {0x80, 0x53, 0x59, 0x53, 0x50, 0x52, 0x4F, 0x46}};
}
