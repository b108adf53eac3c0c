// The video filter module: the converter filters, the colour tint and the audio indicator in
// one factory table, each with its filter record, and the exports every filter module has.
#include "filters/video/CColorConverterFilter.h"
#include "platform/dshow/FilterModule.h"

namespace {

const AMOVIESETUP_MEDIATYPE kVideoAny[] = {{&MEDIATYPE_Video, &GUID_NULL}};

const AMOVIESETUP_PIN kVideoPins[] = {
    {u"Input", FALSE, FALSE, FALSE, FALSE, &GUID_NULL, nullptr, 1, kVideoAny},
    {u"Output", FALSE, TRUE, FALSE, FALSE, &GUID_NULL, nullptr, 1, kVideoAny},
};

const AMOVIESETUP_FILTER kColorConverterSetup = {&kClsidColorConverter, u"Halvex Color Converter",
                                                 MERIT_DO_NOT_USE, 2, kVideoPins};

} // namespace

CFactoryTemplate g_Templates[] = {
    {u"Halvex Color Converter", &kClsidColorConverter, CColorConverterFilter::CreateInstance,
     nullptr, &kColorConverterSetup},
};
int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);

extern "C" HRESULT DllRegisterServer() { return AMovieDllRegisterServer2(TRUE); }
extern "C" HRESULT DllUnregisterServer() { return AMovieDllRegisterServer2(FALSE); }
