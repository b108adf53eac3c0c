#pragma once
// Included by a filter module (one translation unit): the module defines its table
//     CFactoryTemplate g_Templates[] = {...};  int g_cTemplates = ...;
// and links ktdshow_module, which gives it DllGetClassObject, DllCanUnloadNow and
// AMovieDllRegisterServer2 over that table. DllRegisterServer/DllUnregisterServer are the
// module's own and normally call AMovieDllRegisterServer2(TRUE/FALSE).
#include "platform/dshow/FilterRegistration.h"

extern CFactoryTemplate g_Templates[];
extern int g_cTemplates;

// Registers or removes the module's classes and filter records (the module's own path is
// found from its table).
HRESULT AMovieDllRegisterServer2(BOOL registering);

extern "C" {
HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv);
HRESULT DllCanUnloadNow();
HRESULT DllRegisterServer();
HRESULT DllUnregisterServer();
}
