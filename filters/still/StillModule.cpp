// The ktfstill module: the engine's still-pictures source, with the exports every filter module
// has.
#include "filters/still/CStillPicturesSourceFilter.h"
#include "platform/dshow/FilterModule.h"

CFactoryTemplate g_Templates[] = {
    {u"Halvex Still Pictures", &kClsidStillPictures, CStillPicturesSourceFilter::CreateInstance,
     nullptr, &CStillPicturesSourceFilter::sSetup},
};
int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);

extern "C" HRESULT DllRegisterServer() { return AMovieDllRegisterServer2(TRUE); }
extern "C" HRESULT DllUnregisterServer() { return AMovieDllRegisterServer2(FALSE); }
