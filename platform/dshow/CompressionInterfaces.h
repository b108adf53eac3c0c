/*
 * Declares abstract interfaces through which a graph sets up compressors, multiplexers, the ASF
 * writer, wrapped DMOs and capture pins, plus the constants and plain structures those calls
 * exchange. A caller holds a filter or a pin, asks it through QueryInterface for one of the
 * identifiers below, calls the setter or getter it needs and releases the interface again. Nothing
 * here keeps state: settings live in the object that answers. The order of the virtual functions
 * decides which slot a call reaches, so a new or moved line changes the meaning of the calls after
 * it.
 */
#pragma once
// The control interfaces of compressors, multiplexers, writers, the DMO wrapper and capture
// pins that the graph engine reaches, with their documented identifiers. The system filters
// implement them; the runtime only declares them.
#include "platform/dshow/DShowInterfaces.h"

// A forward declaration is enough because profiles are passed by pointer only, so users of this
// header do not need the definition.
struct IWMProfile; // platform/wmf

DEFINE_GUID(IID_IAMVfwCompressDialogs, 0xD8D715A3, 0x6E5E, 0x11D0, 0xB3, 0xF0, 0x00, 0xAA, 0x00,
            0x37, 0x61, 0xC5);
DEFINE_GUID(IID_IAMAudioInputMixer, 0x54C39221, 0x8380, 0x11D0, 0xB3, 0xF0, 0x00, 0xAA, 0x00, 0x37,
            0x61, 0xC5);
DEFINE_GUID(IID_IDVEnc, 0xD18E17A0, 0xAACB, 0x11D0, 0xAF, 0xB0, 0x00, 0xAA, 0x00, 0xB6, 0x7A, 0x42);
DEFINE_GUID(IID_IConfigInterleaving, 0xBEE3D220, 0x157B, 0x11D0, 0xBD, 0x23, 0x00, 0xA0, 0xC9, 0x11,
            0xCE, 0x86);
DEFINE_GUID(IID_IConfigAsfWriter, 0x45086030, 0xF7E4, 0x486A, 0xB5, 0x04, 0x82, 0x6B, 0xB5, 0x79,
            0x2A, 0x3B);
DEFINE_GUID(IID_IConfigAsfWriter2, 0x7989CCAA, 0x53F0, 0x44F0, 0x88, 0x4A, 0xF3, 0xB0, 0x3F, 0x6A,
            0xE0, 0x66);
DEFINE_GUID(IID_IDMOWrapperFilter, 0x52D6F586, 0x9F0F, 0x4824, 0x8F, 0xC8, 0xE3, 0x2C, 0xA0, 0x49,
            0x30, 0xC2);
DEFINE_GUID(CLSID_DMOWrapperFilter, 0x94297043, 0xBD82, 0x4DFD, 0xB0, 0xDE, 0x81, 0x77, 0x73, 0x9C,
            0x6D, 0x20);
DEFINE_GUID(DMOCATEGORY_VIDEO_DECODER, 0x4A69B442, 0x28BE, 0x4991, 0x96, 0x9C, 0xB5, 0x00, 0xAD,
            0xF5, 0xD8, 0xA8);
DEFINE_GUID(DMOCATEGORY_AUDIO_DECODER, 0x57F2DB8B, 0xE6BB, 0x4513, 0x9D, 0x43, 0xDC, 0xD2, 0xA6,
            0x59, 0x31, 0x25);

// ShowDialog's dialogs: a query answers S_OK when the dialog exists.
constexpr int VfwCompressDialog_Config = 0x01;
constexpr int VfwCompressDialog_About = 0x02;
// The two query values carry their answer in the result code, so test for S_OK exactly. SUCCEEDED
// would also accept S_FALSE.
constexpr int VfwCompressDialog_QueryConfig = 0x04;
constexpr int VfwCompressDialog_QueryAbout = 0x08;

struct IAMVfwCompressDialogs : IUnknown {
    virtual HRESULT ShowDialog(int dialog, HWND parent) = 0;
    // With a null state: the size needed in *size. Else copies up to *size bytes.
    virtual HRESULT GetState(void* state, int* size) = 0;
    // Takes a block that GetState filled earlier. The size is passed by value here, not through a
    // pointer as in GetState.
    virtual HRESULT SetState(void* state, int size) = 0;
    virtual HRESULT SendDriverMessage(int message, LONG param1, LONG param2) = 0;
};

constexpr int DVENCODERVIDEOFORMAT_NTSC = 2000;
constexpr int DVENCODERVIDEOFORMAT_PAL = 2001;
constexpr int DVENCODERFORMAT_DVSD = 2007;
constexpr int DVENCODERFORMAT_DVHD = 2008;
constexpr int DVENCODERFORMAT_DVSL = 2009;
constexpr int DVENCODERRESOLUTION_720x480 = 2012;
constexpr int DVENCODERRESOLUTION_360x240 = 2013;
constexpr int DVENCODERRESOLUTION_180x120 = 2014;
constexpr int DVENCODERRESOLUTION_88x60 = 2015;

// Holds the DV audio and video auxiliary words in a fixed layout: six named DWORDs and two
// reserved ones make 8 x 4 = 32 bytes, which the assertion below checks. Adding, widening or
// reordering a field breaks the layout shared with the encoder.
struct DVINFO {
    DWORD dwDVAAuxSrc;
    DWORD dwDVAAuxCtl;
    DWORD dwDVAAuxSrc1;
    DWORD dwDVAAuxCtl1;
    DWORD dwDVVAuxSrc;
    DWORD dwDVVAuxCtl;
    DWORD dwDVReserved[2];
};
static_assert(sizeof(DVINFO) == 32);

// The three settings travel together in one call, so changing just one means reading all of them
// first and putting the other two back unchanged. Each takes a value from its own group of
// DVENCODER constants above.
struct IDVEnc : IUnknown {
    virtual HRESULT get_IFormatResolution(int* videoFormat, int* dvFormat, int* resolution,
                                          BYTE withDvInfo, DVINFO* dvInfo) = 0;
    virtual HRESULT put_IFormatResolution(int videoFormat, int dvFormat, int resolution,
                                          BYTE withDvInfo, DVINFO* dvInfo) = 0;
};

enum InterleavingMode {
    INTERLEAVE_NONE = 0,
    INTERLEAVE_CAPTURE = 1,
    INTERLEAVE_FULL = 2,
    INTERLEAVE_NONE_BUFFERED = 3
};

// Both times are REFERENCE_TIME values in 100 ns units and are passed by pointer even to the
// setter, so half a second of interleave is 5,000,000.
struct IConfigInterleaving : IUnknown {
    virtual HRESULT put_Mode(InterleavingMode mode) = 0;
    virtual HRESULT get_Mode(InterleavingMode* mode) = 0;
    virtual HRESULT put_Interleaving(const REFERENCE_TIME* interleave,
                                     const REFERENCE_TIME* preroll) = 0;
    virtual HRESULT get_Interleaving(REFERENCE_TIME* interleave, REFERENCE_TIME* preroll) = 0;
};

struct IConfigAsfWriter : IUnknown {
    virtual HRESULT ConfigureFilterUsingProfileId(DWORD profileId) = 0;
    virtual HRESULT GetCurrentProfileId(DWORD* profileId) = 0;
    virtual HRESULT ConfigureFilterUsingProfileGuid(REFGUID profile) = 0;
    virtual HRESULT GetCurrentProfileGuid(GUID* profile) = 0;
    // The profile is borrowed for the call (the writer keeps its own copy).
    virtual HRESULT ConfigureFilterUsingProfile(IWMProfile* profile) = 0;
    // Unlike the borrowed profile of ConfigureFilterUsingProfile, the one handed out here carries
    // a reference that the caller releases.
    virtual HRESULT GetCurrentProfile(IWMProfile** profile) = 0;
    virtual HRESULT SetIndexMode(BOOL index) = 0;
    virtual HRESULT GetIndexMode(BOOL* index) = 0;
};

// Deriving from IConfigAsfWriter keeps the base functions in the first slots, so a pointer to this
// interface also serves a caller that knows only the older one.
struct IConfigAsfWriter2 : IConfigAsfWriter {
    virtual HRESULT StreamNumFromPin(IPin* pin, WORD* streamNumber) = 0;
    virtual HRESULT SetParam(DWORD param, DWORD value1, DWORD value2) = 0;
    virtual HRESULT GetParam(DWORD param, DWORD* value1, DWORD* value2) = 0;
    virtual HRESULT ResetMultiPassState() = 0;
};

// The wrapper has no codec until Init names one by class and category, so call Init before using
// the filter's pins or adding it to a graph.
struct IDMOWrapperFilter : IUnknown {
    virtual HRESULT Init(REFCLSID dmo, REFCLSID category) = 0;
};

// The elapsed stream time of the system's own multiplexers and file sink (IID_IPassTime): the
// seconds written so far.
struct IPassTime : IUnknown {
    virtual HRESULT GetPassTime(double* seconds) = 0;
};

// The value lies outside the 0..1 range of a mix level, so it cannot be mistaken for a real gain.
constexpr double AMF_AUTOMATICGAIN = -1.0;

// Levels, pan and tone are doubles while the switches are BOOL. The two range getters have no
// setter beside them.
struct IAMAudioInputMixer : IUnknown {
    virtual HRESULT put_Enable(BOOL enable) = 0;
    virtual HRESULT get_Enable(BOOL* enable) = 0;
    virtual HRESULT put_Mono(BOOL mono) = 0;
    virtual HRESULT get_Mono(BOOL* mono) = 0;
    virtual HRESULT put_MixLevel(double level) = 0; // AMF_AUTOMATICGAIN or 0..1
    virtual HRESULT get_MixLevel(double* level) = 0;
    virtual HRESULT put_Pan(double pan) = 0;
    virtual HRESULT get_Pan(double* pan) = 0;
    virtual HRESULT put_Loudness(BOOL loudness) = 0;
    virtual HRESULT get_Loudness(BOOL* loudness) = 0;
    virtual HRESULT put_Treble(double treble) = 0;
    virtual HRESULT get_Treble(double* treble) = 0;
    virtual HRESULT get_TrebleRange(double* range) = 0;
    virtual HRESULT put_Bass(double bass) = 0;
    virtual HRESULT get_Bass(double* bass) = 0;
    virtual HRESULT get_BassRange(double* range) = 0;
};

struct AM_STREAM_INFO {
    REFERENCE_TIME tStart;
    REFERENCE_TIME tStop;
    DWORD dwStartCookie;
    DWORD dwStopCookie;
    DWORD dwFlags;
};

// The cookies passed to StartAt and StopAt identify the requests, and GetInfo returns both of them
// with the times in AM_STREAM_INFO.
struct IAMStreamControl : IUnknown {
    virtual HRESULT StartAt(const REFERENCE_TIME* start, DWORD cookie) = 0;
    // With sendExtra set, the pin delivers one more sample after the stop time, so a multiplexer
    // waiting for data on this pin can notice that the stop time has passed.
    virtual HRESULT StopAt(const REFERENCE_TIME* stop, BOOL sendExtra, DWORD cookie) = 0;
    virtual HRESULT GetInfo(AM_STREAM_INFO* info) = 0;
};
