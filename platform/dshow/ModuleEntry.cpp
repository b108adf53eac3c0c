// The exports of a filter module over its own template table (linked into each module).
#include <dlfcn.h>

#include "platform/dshow/FilterModule.h"

HRESULT AMovieDllRegisterServer2(BOOL registering)
{
    Dl_info info{};
    if (!dladdr(static_cast<const void*>(g_Templates), &info) || !info.dli_fname)
        return E_FAIL;
    // The module's path as the loader resolved it: whole, never cut to a buffer.
    char* resolved = realpath(info.dli_fname, nullptr);
    std::string path = resolved ? resolved : info.dli_fname;
    free(resolved);
    return TemplatesRegisterServer(g_Templates, g_cTemplates, path, registering);
}

extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv)
{
    return TemplatesGetClassObject(g_Templates, g_cTemplates, clsid, riid, ppv);
}

extern "C" HRESULT DllCanUnloadNow() { return TemplatesCanUnloadNow(); }
