#pragma once
// The one-in-one-out wrappers that carry settings or only a class id: the engine's own colour
// converter (the output chains' video scaler) and pulse regulator with their settings, the
// audio indicator and double buffer, the system colour space converter and the two Windows
// Media handler filters. Each owns its pins and, while created, its settings interface (one
// reference). Thread of the graph; never copied.
#include "graph/wrappers/CInlineFilter.h"
#include "graph/wrappers/EngineFilterInterfaces.h"

DEFINE_GUID(kClsidColourSpaceConverter, 0x1643E180, 0x90F5, 0x11CE, 0x97, 0xD5, 0x00, 0xAA, 0x00,
            0x55, 0x59, 0x5A);
DEFINE_GUID(kClsidAsfAcmHandler, 0xB9D1F321, 0xC401, 0x11D0, 0xA5, 0x20, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x00);
DEFINE_GUID(kClsidAsfIcmHandler, 0xB9D1F322, 0xC401, 0x11D0, 0xA5, 0x20, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x00);

// A wrapper of one class id, component kind and pair of pins.
class CClassInlineFilter : public CInlineFilter {
public:
    CClassInlineFilter(CDirectShowGraph* graph, const char* name, REFCLSID clsid, bool own,
                       const char* inputName, const char* outputName, const GUID& outputMajor);
    virtual ~CClassInlineFilter();
};

class CColorSpaceConverter : public CClassInlineFilter {
public:
    CColorSpaceConverter(CDirectShowGraph* graph, const char* name);
    virtual ~CColorSpaceConverter();
};

class CAudioIndicatorFilter : public CClassInlineFilter {
public:
    CAudioIndicatorFilter(CDirectShowGraph* graph, const char* name);
    virtual ~CAudioIndicatorFilter();
};

class CDoubleBufferFilter : public CClassInlineFilter {
public:
    CDoubleBufferFilter(CDirectShowGraph* graph, const char* name);
    virtual ~CDoubleBufferFilter();
};

class CAsfAcmHandler : public CClassInlineFilter {
public:
    CAsfAcmHandler(CDirectShowGraph* graph, const char* name);
    virtual ~CAsfAcmHandler();
};

class CAsfIcmHandler : public CClassInlineFilter {
public:
    CAsfIcmHandler(CDirectShowGraph* graph, const char* name);
    virtual ~CAsfIcmHandler();
};

// The engine's colour converter: "Video In" (any) to "Video Out" (video). Settings are stored
// and reach the filter at Create or ApplySettings.
class CColorConverterFilter : public CInlineFilter {
public:
    CColorConverterFilter(CDirectShowGraph* graph, const char* name);
    virtual ~CColorConverterFilter();
    // False when the filter cannot be made or has no converter settings (the filter then stays
    // held; the chain releases the wrapper).
    bool Create() override;
    void Release() override;
    // Pushes the stored settings into a connected filter: width or height 0 resets it to the
    // input's size and ratios; otherwise every stored value is handed over, ratios of 0 included.
    void ApplySettings();

    void SetUseInputSize(bool useInputSize) { mUseInputSize = useInputSize; }
    void SetWidth(unsigned short width) { mWidth = width; }
    void SetHeight(unsigned short height) { mHeight = height; }
    // 0: the filter takes the stream's ratio.
    void SetInputAspectRatio(double ratio) { mInputAspectRatio = ratio; }
    // 0: the same ratio as the input.
    void SetOutputAspectRatio(double ratio) { mOutputAspectRatio = ratio; }
    void SetScaling(TVideoScaling scaling) { mScaling = scaling; }

protected:
    IConverterSettings* mSettings = nullptr; // one reference while created
    bool mUseInputSize = true;
    unsigned short mWidth = 0;
    unsigned short mHeight = 0;
    double mInputAspectRatio = 4.0 / 3.0;
    double mOutputAspectRatio = 4.0 / 3.0;
    TVideoScaling mScaling = kScaleToFit;
};

// The engine's pulse regulator: "Video In" (any) to "Video Out" (video); always regulates.
class CPulseRegulatorFilter : public CInlineFilter {
public:
    CPulseRegulatorFilter(CDirectShowGraph* graph, const char* name);
    virtual ~CPulseRegulatorFilter();
    // False when the filter cannot be made or has no regulator settings (the filter stays held).
    bool Create() override;
    void Release() override;
    // 0: the input's rate. Stored only; reaches the filter at Create.
    void SetFrameRate(double framesPerSecond) { mFrameRate = framesPerSecond; }

protected:
    IPulseRegulatorSettings* mSettings = nullptr; // one reference while created
    double mFrameRate = 0.0;
    bool mRegulate = true;
};
