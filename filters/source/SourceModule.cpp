// The ktfsource module: the engine's QuickTime movie source and screen-capture source, with the
// exports every filter module has.
#include "filters/source/CQuickTimeSourceFilter.h"
#include "filters/source/CScreenCapturePropertyPage.h"
#include "filters/source/CScreenCaptureSourceFilter.h"
#include "graph/wrappers/EngineFilterInterfaces.h"
#include "platform/dshow/FilterModule.h"

CFactoryTemplate g_Templates[] = {
    {u"Halvex QuickTime Decoder", &kClsidQuickTimeDecoder, CQuickTimeSourceFilter::CreateInstance,
     nullptr, &CQuickTimeSourceFilter::sSetup},
    {u"Halvex Screen Capture", &kClsidScreenCapture, CScreenCaptureSourceFilter::CreateInstance,
     nullptr, &CScreenCaptureSourceFilter::sSetup},
    // Listed so that a property frame can make the page the screen capture names.
    {u"Halvex Screen Capture Page", &kClsidScreenCapturePropertyPage,
     CScreenCapturePropertyPage::CreateInstance, nullptr, nullptr},
};
int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);

extern "C" HRESULT DllRegisterServer() { return AMovieDllRegisterServer2(TRUE); }
extern "C" HRESULT DllUnregisterServer() { return AMovieDllRegisterServer2(FALSE); }
