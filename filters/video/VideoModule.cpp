// The video filter module: the converter filters, the colour tint and the audio indicator in
// one factory table, each with its filter record, then the filters' property pages, and the
// exports every filter module has.
#include "filters/video/CAudioIndicatorFilter.h"
#include "filters/video/CColorConverterFilter.h"
#include "filters/video/CColorTintFilter.h"
#include "filters/video/CMotionDetectorFilter.h"
#include "filters/video/CVideoEffectFilter.h"
#include "filters/video/CVideoScalerFilter.h"
#include "filters/video/VideoPropertyPages.h"
#include "platform/dshow/FilterModule.h"

namespace {

// GUID_NULL as subtype stands for any subtype, so the registered record promises video but no
// particular colour format.
const AMOVIESETUP_MEDIATYPE kVideoAny[] = {{&MEDIATYPE_Video, &GUID_NULL}};

// The four flags are rendered, output, zero and many; only the second differs, marking the output
// pin. The 1 is the length of the media type array and must follow it if types are added.
const AMOVIESETUP_PIN kVideoPins[] = {
    {u"Input", FALSE, FALSE, FALSE, FALSE, &GUID_NULL, nullptr, 1, kVideoAny},
    {u"Output", FALSE, TRUE, FALSE, FALSE, &GUID_NULL, nullptr, 1, kVideoAny},
};

// The indicator has a pin table of its own because its record lists PCM audio going in and video
// coming out.
const AMOVIESETUP_MEDIATYPE kAudioPcm[] = {{&MEDIATYPE_Audio, &MEDIASUBTYPE_PCM}};
const AMOVIESETUP_PIN kIndicatorPins[] = {
    {u"Input", FALSE, FALSE, FALSE, FALSE, &GUID_NULL, nullptr, 1, kAudioPcm},
    {u"Output", FALSE, TRUE, FALSE, FALSE, &GUID_NULL, nullptr, 1, kVideoAny},
};

// MERIT_DO_NOT_USE keeps the graph manager from choosing the filter when it connects pins by
// itself; a program has to add it by class id. The 2 counts the entries of the pin table.
const AMOVIESETUP_FILTER kVideoScalerSetup = {&kClsidVideoScaler, u"Halvex Video Scaler",
                                              MERIT_DO_NOT_USE, 2, kVideoPins};
const AMOVIESETUP_FILTER kColorConverterSetup = {&kClsidColorConverter, u"Halvex Color Converter",
                                                 MERIT_DO_NOT_USE, 2, kVideoPins};
const AMOVIESETUP_FILTER kMotionDetectorSetup = {&kClsidMotionDetector, u"Halvex Motion Detector",
                                                 MERIT_DO_NOT_USE, 2, kVideoPins};
const AMOVIESETUP_FILTER kVideoEffectSetup = {&kClsidVideoEffect, u"Halvex Video Effect",
                                              MERIT_DO_NOT_USE, 2, kVideoPins};
const AMOVIESETUP_FILTER kAudioIndicatorSetup = {&kClsidAudioIndicator, u"Halvex Audio Indicator",
                                                 MERIT_DO_NOT_USE, 2, kIndicatorPins};
const AMOVIESETUP_FILTER kColorTintSetup = {&kClsidColorTint, u"Halvex Color Tint",
                                            MERIT_DO_NOT_USE, 2, kVideoPins};

} // namespace

// The DirectShow base classes search this table by class id when an object is asked for, then call
// the entry's creation function. The fourth field, an optional routine for module load and unload,
// is null throughout. The last field is the filter record: with null there, the entry is
// registered as a COM class but not as a filter. A new filter therefore needs both a record above
// and an entry here.
CFactoryTemplate g_Templates[] = {
    {u"Halvex Video Scaler", &kClsidVideoScaler, CVideoScalerFilter::CreateInstance, nullptr,
     &kVideoScalerSetup},
    {u"Halvex Color Converter", &kClsidColorConverter, CColorConverterFilter::CreateInstance,
     nullptr, &kColorConverterSetup},
    {u"Halvex Motion Detector", &kClsidMotionDetector, CMotionDetectorFilter::CreateInstance,
     nullptr, &kMotionDetectorSetup},
    {u"Halvex Video Effect", &kClsidVideoEffect, CVideoEffectFilter::CreateInstance, nullptr,
     &kVideoEffectSetup},
    {u"Halvex Audio Indicator", &kClsidAudioIndicator, CAudioIndicatorFilter::CreateInstance,
     nullptr, &kAudioIndicatorSetup},
    {u"Halvex ColorTint", &kClsidColorTint, CColorTintFilter::CreateInstance, nullptr,
     &kColorTintSetup},
    // The pages the filters name, as plain classes, so that a property frame can make them.
    {u"Color Property Page", &kClsidColorPropertyPage, CColorPropertyPage::CreateInstance, nullptr,
     nullptr},
    {u"Scaling Property Page", &kClsidScalingPropertyPage, CScalingPropertyPage::CreateInstance,
     nullptr, nullptr},
    {u"Video Size Property Page", &kClsidVideoSizePropertyPage,
     CVideoSizePropertyPage::CreateInstance, nullptr, nullptr},
    {u"Motion Detection Property Page", &kClsidMotionDetectionPropertyPage,
     CMotionDetectionPropertyPage::CreateInstance, nullptr, nullptr},
    {u"Video Effect Property Page", &kClsidVideoEffectPropertyPage,
     CVideoEffectPropertyPage::CreateInstance, nullptr, nullptr},
    {u"Video Specify Property Page", &kClsidVideoSpecifyPropertyPage,
     CVideoSpecifyPropertyPage::CreateInstance, nullptr, nullptr},
};
// The base classes refer to both this name and g_Templates, so neither can be renamed. Six filters
// and six pages give 12.
int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);

// TRUE registers the entries of g_Templates and FALSE removes them. The C linkage keeps the names
// unmangled, as registration tools look them up by name.
extern "C" HRESULT DllRegisterServer() { return AMovieDllRegisterServer2(TRUE); }
extern "C" HRESULT DllUnregisterServer() { return AMovieDllRegisterServer2(FALSE); }
