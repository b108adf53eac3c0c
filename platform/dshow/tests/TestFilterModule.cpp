// A filter module of the tests' own: one sink and one source in its template table, with the
// exports every filter module has.
#include "platform/dshow/FilterModule.h"
#include "testsupport/TestFilters.h"

using namespace kttest;

namespace {
const AMOVIESETUP_MEDIATYPE kVideoAny[] = {{&MEDIATYPE_Video, &GUID_NULL}};
const AMOVIESETUP_PIN kSinkPins[] = {
    {u"Input", TRUE, FALSE, FALSE, FALSE, nullptr, nullptr, 1, kVideoAny}};
const AMOVIESETUP_PIN kSourcePins[] = {
    {u"Output", FALSE, TRUE, FALSE, FALSE, nullptr, nullptr, 1, kVideoAny}};
const AMOVIESETUP_FILTER kSinkSetup = {&kClsidTestSink, u"Module Test Sink", MERIT_DO_NOT_USE, 1,
                                       kSinkPins};
const AMOVIESETUP_FILTER kSourceSetup = {&kClsidTestSource, u"Module Test Source", MERIT_DO_NOT_USE,
                                         1, kSourcePins};
} // namespace

CFactoryTemplate g_Templates[] = {
    {u"Module Test Sink", &kClsidTestSink, TestSink::CreateInstance, nullptr, &kSinkSetup},
    {u"Module Test Source", &kClsidTestSource, TestSource::CreateInstance, nullptr, &kSourceSetup},
};
int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);

extern "C" HRESULT DllRegisterServer() { return AMovieDllRegisterServer2(TRUE); }
extern "C" HRESULT DllUnregisterServer() { return AMovieDllRegisterServer2(FALSE); }
