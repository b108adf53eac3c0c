/*
 * Describes filters with one input and one output by class id, component kind and pins. The plain
 * wrappers only pass constants to CClassInlineFilter. The colour converter and the pulse regulator
 * also fetch a settings interface once the base has created the filter, and push their stored
 * values through it. The converter can be updated later with ApplySettings, while the regulator
 * takes its values only in Create.
 */
#include "graph/wrappers/CConverterFilters.h"

#include "graph/wrappers/UFilterSettings.h"

CClassInlineFilter::CClassInlineFilter(CDirectShowGraph* graph, const char* name, REFCLSID clsid,
                                       bool own, const char* inputName, const char* outputName,
                                       const GUID& outputMajor)
    : CInlineFilter(graph, name)
{
    mClsid = clsid;
    // One argument sets both flags, so a wrapper built here is either the engine's own or a system
    // component, never both.
    mOwnComponent = own;
    mSystemComponent = !own;
    MakePins(inputName, GUID_NULL, outputName, outputMajor);
}

CClassInlineFilter::~CClassInlineFilter() = default;

CColorSpaceConverter::CColorSpaceConverter(CDirectShowGraph* graph, const char* name)
    : CClassInlineFilter(graph, name, kClsidColourSpaceConverter, false, "Video In", "Video Out",
                         MEDIATYPE_Video)
{}

CColorSpaceConverter::~CColorSpaceConverter() = default;

CAudioIndicatorFilter::CAudioIndicatorFilter(CDirectShowGraph* graph, const char* name)
    : CClassInlineFilter(graph, name, kClsidAudioIndicator, true, "Audio In", "Video Out",
                         MEDIATYPE_Video)
{}

CAudioIndicatorFilter::~CAudioIndicatorFilter() = default;

CDoubleBufferFilter::CDoubleBufferFilter(CDirectShowGraph* graph, const char* name)
    : CClassInlineFilter(graph, name, kClsidDoubleBuffer, true, "Input", "Output", GUID_NULL)
{}

CDoubleBufferFilter::~CDoubleBufferFilter() = default;

CAsfAcmHandler::CAsfAcmHandler(CDirectShowGraph* graph, const char* name)
    : CClassInlineFilter(graph, name, kClsidAsfAcmHandler, false, "In", "Out", GUID_NULL)
{}

CAsfAcmHandler::~CAsfAcmHandler() = default;

CAsfIcmHandler::CAsfIcmHandler(CDirectShowGraph* graph, const char* name)
    : CClassInlineFilter(graph, name, kClsidAsfIcmHandler, false, "In", "Out", GUID_NULL)
{}

CAsfIcmHandler::~CAsfIcmHandler() = default;

// ---- colour converter

CColorConverterFilter::CColorConverterFilter(CDirectShowGraph* graph, const char* name)
    : CInlineFilter(graph, name)
{
    mClsid = kClsidColorConverter;
    mOwnComponent = true;
    MakePins("Video In", GUID_NULL, "Video Out", MEDIATYPE_Video);
}

// Called here because the base destructor can no longer reach this override, and mSettings would
// keep its reference.
CColorConverterFilter::~CColorConverterFilter() { CColorConverterFilter::Release(); }

bool CColorConverterFilter::Create()
{
    // The base call comes first, as the settings interface is queried from the filter it leaves in
    // mFilter.
    if (!CInlineFilter::Create())
        return false;
    mSettings = UFilterSettings::Query<IConverterSettings>(mFilter, kIidConverterSettings);
    // mSettings stays null here, so a later ApplySettings does nothing.
    if (mSettings == nullptr)
        return false;
    mSettings->SetUseInputSize(mUseInputSize);
    // With the default of true, neither width nor height is sent, whatever the setters stored.
    if (!mUseInputSize) {
        mSettings->SetWidth(mWidth);
        mSettings->SetHeight(mHeight);
    }
    // Zero is a marker and is compared exactly. The default of 4.0 / 3.0 takes the other branch
    // and overrides the stream's ratio.
    if (mInputAspectRatio == 0.0) {
        mSettings->SetUseInputAspectRatio(true);
    } else {
        mSettings->SetUseInputAspectRatio(false);
        mSettings->SetInputAspectRatio(mInputAspectRatio);
    }
    // Decided separately from the input ratio: an input of 0 with an output of 16.0 / 9.0 follows
    // the stream but fixes the output.
    if (mOutputAspectRatio == 0.0) {
        mSettings->SetUseSameAspectRatio(true);
    } else {
        mSettings->SetUseSameAspectRatio(false);
        mSettings->SetOutputAspectRatio(mOutputAspectRatio);
    }
    mSettings->SetScaling(mScaling);
    return true;
}

void CColorConverterFilter::ApplySettings()
{
    if (mSettings == nullptr)
        return;
    // The stored size alone decides, not mUseInputSize: 720 by 0 follows the input, while 720 by
    // 576 fixes the size and switches both ratio flags off.
    const bool followInput = mWidth == 0 || mHeight == 0;
    mSettings->SetUseInputSize(followInput);
    mSettings->SetUseInputAspectRatio(followInput);
    mSettings->SetUseSameAspectRatio(followInput);
    // Leaves the filter's width, height, ratios and scaling as last set; only the three flags have
    // changed.
    if (followInput)
        return;
    mSettings->SetWidth(mWidth);
    mSettings->SetHeight(mHeight);
    mSettings->SetInputAspectRatio(mInputAspectRatio);
    mSettings->SetOutputAspectRatio(mOutputAspectRatio);
    mSettings->SetScaling(mScaling);
}

void CColorConverterFilter::Release()
{
    // The settings interface is dropped while the wrapper still holds the filter, and Drop works
    // on the member itself.
    UFilterSettings::Drop(mSettings);
    CInlineFilter::Release();
}

// ---- pulse regulator

CPulseRegulatorFilter::CPulseRegulatorFilter(CDirectShowGraph* graph, const char* name)
    : CInlineFilter(graph, name)
{
    mClsid = kClsidPulseRegulator;
    mOwnComponent = true;
    MakePins("Video In", GUID_NULL, "Video Out", MEDIATYPE_Video);
}

// Same reason as in the colour converter: mSettings must be dropped before the base destructor
// runs.
CPulseRegulatorFilter::~CPulseRegulatorFilter() { CPulseRegulatorFilter::Release(); }

bool CPulseRegulatorFilter::Create()
{
    // On failure nothing has been queried, so there is no settings reference to give back.
    if (!CInlineFilter::Create())
        return false;
    mSettings =
        UFilterSettings::Query<IPulseRegulatorSettings>(mFilter, kIidPulseRegulatorSettings);
    if (mSettings == nullptr)
        return false;
    // A rate of 0 is passed on as it is, without a separate flag as the converter's ratios have.
    mSettings->SetFrameRate(mFrameRate);
    mSettings->SetRegulate(mRegulate);
    return true;
}

void CPulseRegulatorFilter::Release()
{
    UFilterSettings::Drop(mSettings);
    CInlineFilter::Release();
}
