#pragma once
// The engine's own filters as their wrappers see them: the class ids under which they are
// created and the settings interfaces the wrappers hand their settings through at Create. The
// filters themselves live in their own modules; until a module registers a class, creating it
// fails and the wrapper reports the failure. Every method answers S_OK. The interfaces are
// called on the thread that owns the graph.
#include "frames/TVideoScaling.h"
#include "graph/wrappers/EScreenCapture.h"
#include "platform/dshow/AudioCdTrackSettings.h"
#include "platform/dshow/DShowInterfaces.h"

// The screen-capture source: one output pin "Video Pin" of video.
DEFINE_GUID(kClsidScreenCapture, 0x282C96D3, 0x8849, 0x457E, 0x88, 0x1E, 0x07, 0x49, 0xE5, 0x0E,
            0x5F, 0xFF);
DEFINE_GUID(kIidScreenCaptureSettings, 0xCB6E1796, 0x698C, 0x4643, 0xB6, 0x77, 0x90, 0xF5, 0x76,
            0x5C, 0x95, 0x3C);
struct IScreenCaptureSettings : IUnknown {
    virtual HRESULT SetCapture(EScreenCapture mode) = 0;
    // Keeps the window and takes its current size as the capture size.
    virtual HRESULT SetWindow(HWND window) = 0;
    virtual HRESULT SetX(unsigned short x) = 0;
    virtual HRESULT SetY(unsigned short y) = 0;
    virtual HRESULT SetWidth(unsigned short width) = 0;
    virtual HRESULT SetHeight(unsigned short height) = 0;
    virtual HRESULT SetWantCursor(bool wantCursor) = 0;
    // Capture sizes become multiples of the block size.
    virtual HRESULT SetBlockSize(unsigned short blockSize) = 0;
    virtual HRESULT SetFrameRate(double framesPerSecond) = 0;
};

// The QuickTime movie source: IFileSourceFilter; one "Video Pin" per video track (uncompressed)
// and one "Audio Pin" per sound track (PCM). Load fails with E_FAIL when QuickTime cannot be
// reached.
DEFINE_GUID(kClsidQuickTimeDecoder, 0x960F8E8B, 0x8861, 0x4C04, 0x90, 0x85, 0x49, 0xBE, 0xCC, 0x63,
            0x5C, 0x99);

// The still-pictures source: one output pin "Video Pin" of video.
DEFINE_GUID(kClsidStillPictures, 0x817983C2, 0x9CD0, 0x4BAE, 0x88, 0x84, 0x48, 0x99, 0x1F, 0x78,
            0xC3, 0xAA);
DEFINE_GUID(kIidStillPicturesSettings, 0x6A62FE38, 0x6AAD, 0x4060, 0xB2, 0x49, 0xF4, 0xDA, 0x6D,
            0x49, 0x22, 0x2F);
struct IStillPicturesSettings : IUnknown {
    virtual HRESULT SetWidth(unsigned short width) = 0;   // default 640
    virtual HRESULT SetHeight(unsigned short height) = 0; // default 480
    // Appends one slide; path: borrowed for the call (the filter copies it). aspectRatio 0: the
    // picture's own.
    virtual HRESULT AddFile(const char* path, double durationSeconds, double aspectRatio) = 0;
};

// The colour converter: one video input and one video output pin.
DEFINE_GUID(kClsidColorConverter, 0x52F3F833, 0x0B06, 0x4436, 0xAD, 0x59, 0x0D, 0x7D, 0xCE, 0x7A,
            0xBE, 0x1F);
DEFINE_GUID(kIidConverterSettings, 0x45393B69, 0x0850, 0x42B8, 0xA4, 0xF1, 0x2C, 0xCF, 0x36, 0xA6,
            0x7E, 0x78);
struct IConverterSettings : IUnknown {
    virtual HRESULT SetUseInputSize(bool useInputSize) = 0;
    // Ignored while the output follows the input size.
    virtual HRESULT SetWidth(unsigned short width) = 0;
    virtual HRESULT SetHeight(unsigned short height) = 0;
    virtual HRESULT SetUseInputAspectRatio(bool useInputAspectRatio) = 0;
    // Output aspect ratio := input aspect ratio.
    virtual HRESULT SetUseSameAspectRatio(bool useSameAspectRatio) = 0;
    virtual HRESULT SetInputAspectRatio(double ratio) = 0;
    virtual HRESULT SetOutputAspectRatio(double ratio) = 0;
    virtual HRESULT SetScaling(TVideoScaling scaling) = 0;
};

// The pulse regulator: in place, one video input and one video output pin.
DEFINE_GUID(kClsidPulseRegulator, 0xC0760CF4, 0xDF79, 0x4CA2, 0xAE, 0x95, 0x2B, 0xDD, 0x32, 0x2E,
            0x89, 0x87);
DEFINE_GUID(kIidPulseRegulatorSettings, 0x1256E0B1, 0x6CE1, 0x4AA1, 0x92, 0xE2, 0x48, 0x4B, 0xDD,
            0x1E, 0xB3, 0x7D);
struct IPulseRegulatorSettings : IUnknown {
    // 0: the input's rate.
    virtual HRESULT SetFrameRate(double framesPerSecond) = 0;
    // On: a constant rate by repeating and dropping frames; off: the times are only restamped.
    virtual HRESULT SetRegulate(bool regulate) = 0;
};

// The audio indicator: "Audio In" (PCM) to "Video Out" (level-bar frames); no settings.
DEFINE_GUID(kClsidAudioIndicator, 0x903B5776, 0xED89, 0x4F35, 0x88, 0x75, 0xA7, 0x6B, 0x34, 0xE6,
            0x59, 0x7D);

// The double buffer: "Input" to "Output" of the input's type, delivered from a thread of the
// filter's own; no settings.
DEFINE_GUID(kClsidDoubleBuffer, 0xF42E8507, 0x9F9C, 0x48CB, 0x89, 0xD4, 0xC2, 0x2A, 0xFC, 0x3C,
            0x73, 0x1A);

// Sources of the system's own make: the audio CD track source of the media runtime (one audio
// output pin) with its track settings, and the audio and video test sources (one output pin
// each).
DEFINE_GUID(kClsidAudioCdTrackSource, 0x49AE6E20, 0x7AE8, 0x43E8, 0x9E, 0x69, 0xAF, 0xA0, 0x1B,
            0x49, 0x02, 0xCE);
DEFINE_GUID(kIidAudioCdTrackSettings, 0x2FA24AF9, 0x44B3, 0x43E8, 0x97, 0xAB, 0x5F, 0x83, 0xE5,
            0x57, 0xAD, 0x14);
DEFINE_GUID(kClsidAudioTestSource, 0x1FA74D73, 0x19ED, 0x4C39, 0x92, 0xEF, 0xF4, 0x7F, 0x13, 0x72,
            0xFE, 0x60);
DEFINE_GUID(kClsidVideoTestSource, 0x1B9B842B, 0x20FB, 0x41EF, 0xB6, 0xB1, 0xC4, 0xBD, 0xF2, 0x48,
            0x5B, 0x96);
