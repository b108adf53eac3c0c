#pragma once
// The video module's class ids and the settings interfaces its filters answer beyond those the
// graph engine's wrappers declare: the converter settings read back (for the pages), the video
// scaler's rectangles, the motion detector's and the video effect's settings, and the property
// pages' classes. Every method answers S_OK; called on the user-interface thread.
#include "frames/TVideoScaling.h"
#include "graph/wrappers/EngineFilterInterfaces.h"

// Answered under kIidConverterSettings: the wrappers' setters, then the getters.
struct IConverterSettingsEx : IConverterSettings {
    virtual HRESULT GetUseInputSize(bool* useInputSize) = 0;
    virtual HRESULT GetWidth(unsigned short* width) = 0;
    virtual HRESULT GetHeight(unsigned short* height) = 0;
    virtual HRESULT GetUseInputAspectRatio(bool* useInputAspectRatio) = 0;
    virtual HRESULT GetUseSameAspectRatio(bool* useSameAspectRatio) = 0;
    virtual HRESULT GetInputAspectRatio(double* ratio) = 0;
    virtual HRESULT GetOutputAspectRatio(double* ratio) = 0;
    virtual HRESULT GetScaling(TVideoScaling* scaling) = 0;
};

DEFINE_GUID(kClsidVideoScaler, 0xD8B6B3F7, 0x470E, 0x4986, 0x80, 0xB7, 0xCA, 0xDC, 0xE9, 0x42, 0x98,
            0x46);
DEFINE_GUID(kIidVideoScalerSettings, 0x7DB17E55, 0xCC46, 0x45F3, 0x83, 0x4C, 0x4A, 0xAB, 0x00, 0x6F,
            0x9F, 0x3F);
// The input rectangle inside the input picture, the output rectangle inside the output picture
// and the output picture's size. A new output size makes the whole picture the output
// rectangle; an input of a new size makes the whole input the input rectangle.
struct IVideoScalerSettings : IUnknown {
    virtual HRESULT SetInputX(unsigned short value) = 0;
    virtual HRESULT SetInputY(unsigned short value) = 0;
    virtual HRESULT SetInputWidth(unsigned short value) = 0;
    virtual HRESULT SetInputHeight(unsigned short value) = 0;
    virtual HRESULT SetOutputX(unsigned short value) = 0;
    virtual HRESULT SetOutputY(unsigned short value) = 0;
    virtual HRESULT SetOutputWidth(unsigned short value) = 0;
    virtual HRESULT SetOutputHeight(unsigned short value) = 0;
    // 0 is ignored.
    virtual HRESULT SetTargetWidth(unsigned short value) = 0;
    virtual HRESULT SetTargetHeight(unsigned short value) = 0;
    virtual HRESULT GetInputX(unsigned short* value) = 0;
    virtual HRESULT GetInputY(unsigned short* value) = 0;
    virtual HRESULT GetInputWidth(unsigned short* value) = 0;
    virtual HRESULT GetInputHeight(unsigned short* value) = 0;
    virtual HRESULT GetOutputX(unsigned short* value) = 0;
    virtual HRESULT GetOutputY(unsigned short* value) = 0;
    virtual HRESULT GetOutputWidth(unsigned short* value) = 0;
    virtual HRESULT GetOutputHeight(unsigned short* value) = 0;
    virtual HRESULT GetTargetWidth(unsigned short* value) = 0;
    virtual HRESULT GetTargetHeight(unsigned short* value) = 0;
};

DEFINE_GUID(kClsidMotionDetector, 0x1B4DDAE1, 0x9158, 0x41F9, 0xA0, 0xDD, 0xA3, 0xBA, 0xE7, 0xC4,
            0xCC, 0x53);
DEFINE_GUID(kIidMotionDetectorSettings, 0xA8AE8115, 0xE52B, 0x4550, 0x9E, 0x28, 0xDF, 0x97, 0x3A,
            0x2B, 0x7E, 0x07);
struct IMotionDetectorSettings : IUnknown {
    virtual HRESULT SetSensitivity(unsigned char sensitivity) = 0;
    // 0.1 s or less is ignored.
    virtual HRESULT SetMotionDuration(double seconds) = 0;
    virtual HRESULT GetSensitivity(unsigned char* sensitivity) = 0;
    virtual HRESULT GetMotionDuration(double* seconds) = 0;
    // Always 0.
    virtual HRESULT GetLastMotion(unsigned short* motion) = 0;
    // The union of the kept motion rectangles, inclusive edges.
    virtual HRESULT GetMotionArea(unsigned short* left, unsigned short* right, unsigned short* top,
                                  unsigned short* bottom) = 0;
};

DEFINE_GUID(kClsidVideoEffect, 0xB2912608, 0xFF3F, 0x42BA, 0x8E, 0x3C, 0xD7, 0x0C, 0x9A, 0xD4, 0xFD,
            0x8A);
DEFINE_GUID(kIidVideoEffectSettings, 0x2E800178, 0x5544, 0x480C, 0xAF, 0x29, 0x5E, 0x4A, 0x51, 0xA1,
            0x4A, 0x2B);
// Effect types: 0 none, 100 grey scale, 101 sepia, 200 line art, 201 sculpture.
struct IVideoEffectSettings : IUnknown {
    virtual HRESULT SetEffectType(int type) = 0;
    virtual HRESULT GetEffectType(int* type) = 0;
    // Ignored.
    virtual HRESULT SetSensitivity(unsigned char sensitivity) = 0;
    // Always 5.
    virtual HRESULT GetSensitivity(unsigned char* sensitivity) = 0;
};

DEFINE_GUID(kClsidColorTint, 0x3A2EFA3D, 0x7547, 0x40A0, 0xBA, 0x61, 0xE5, 0x00, 0x87, 0xF7, 0xCF,
            0xC0);

// The property pages the filters name.
DEFINE_GUID(kClsidColorPropertyPage, 0xB0F6F681, 0xDD4B, 0x47AC, 0x85, 0x41, 0xEE, 0x0E, 0xF4, 0xD4,
            0xFF, 0xD6);
DEFINE_GUID(kClsidScalingPropertyPage, 0x9967C3F6, 0xB8D2, 0x4C60, 0x95, 0x78, 0xDB, 0xA7, 0x25,
            0xA7, 0x60, 0xC9);
DEFINE_GUID(kClsidVideoSizePropertyPage, 0xB889BE60, 0x3E33, 0x4D56, 0xB9, 0x3E, 0x4F, 0xF7, 0x28,
            0x9F, 0x5D, 0x12);
DEFINE_GUID(kClsidVideoSpecifyPropertyPage, 0x9006069B, 0x6211, 0x4F80, 0x96, 0x3C, 0x01, 0x05,
            0x19, 0x81, 0xD5, 0x8B);
DEFINE_GUID(kClsidMotionDetectionPropertyPage, 0x7E0433D5, 0xE2C0, 0x4C70, 0xAA, 0x19, 0x61, 0x78,
            0xAB, 0x4F, 0xEB, 0x35);
DEFINE_GUID(kClsidVideoEffectPropertyPage, 0x94863B16, 0x7F2C, 0x4AF3, 0xB7, 0x65, 0xE2, 0x68, 0xE0,
            0xCF, 0xC2, 0x60);
