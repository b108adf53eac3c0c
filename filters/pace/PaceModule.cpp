// The pace module: the pulse regulator, the double buffer and the noise reducer with their
// filter records, the regulator's property page as a plain class, and the exports every filter
// module has.
#include "filters/pace/CDoubleBufferFilter.h"
#include "filters/pace/CNoiseReducerFilter.h"
#include "filters/pace/CPulseRegulatorPropertyPage.h"
#include "filters/pace/CPulseRegulatorFilter.h"
#include "platform/dshow/FilterModule.h"

namespace {

// GUID_NULL as major type and subtype is a wildcard, so the pins are registered without naming a
// format.
const AMOVIESETUP_MEDIATYPE kAnyType[] = {{&GUID_NULL, &GUID_NULL}};

// One input and one output, shared by the three filter records. The 2 in each record is the length
// of this array and must change with it.
const AMOVIESETUP_PIN kPacePins[] = {
    {u"Input", FALSE, FALSE, FALSE, FALSE, &GUID_NULL, u"Output", 1, kAnyType},
    {u"Output", FALSE, TRUE, FALSE, FALSE, &GUID_NULL, u"Input", 1, kAnyType},
};

// MERIT_DO_NOT_USE keeps automatic graph building from picking the filter; an application has to
// add it itself.
const AMOVIESETUP_FILTER kPulseRegulatorSetup = {&kClsidPulseRegulator, u"Halvex Pulse Regulator",
                                                 MERIT_DO_NOT_USE, 2, kPacePins};
const AMOVIESETUP_FILTER kDoubleBufferSetup = {&kClsidDoubleBuffer, u"Halvex Double Buffer",
                                               MERIT_DO_NOT_USE, 2, kPacePins};
const AMOVIESETUP_FILTER kNoiseReducerSetup = {&kClsidNoiseReducer, u"Halvex Noice Reducer",
                                               MERIT_DO_NOT_USE, 2, kPacePins};

} // namespace

// The base classes' class factory and registration code find this table by its global name and
// take its length from g_cTemplates. The property page has no setup record, so it is registered as
// a COM class but not as a filter.
CFactoryTemplate g_Templates[] = {
    {u"Halvex Pulse Regulator", &kClsidPulseRegulator, CPulseRegulatorFilter::CreateInstance,
     nullptr, &kPulseRegulatorSetup},
    {u"Halvex Double Buffer", &kClsidDoubleBuffer, CDoubleBufferFilter::CreateInstance, nullptr,
     &kDoubleBufferSetup},
    {u"Halvex Noice Reducer", &kClsidNoiseReducer, CNoiseReducerFilter::CreateInstance, nullptr,
     &kNoiseReducerSetup},
    {u"Pulse Regulator Property Page", &kClsidPulseRegulatorPropertyPage,
     CPulseRegulatorPropertyPage::CreateInstance, nullptr, nullptr},
};
int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);

extern "C" HRESULT DllRegisterServer() { return AMovieDllRegisterServer2(TRUE); }
extern "C" HRESULT DllUnregisterServer() { return AMovieDllRegisterServer2(FALSE); }
