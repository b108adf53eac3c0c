#pragma once
// The COM runtime of the platform: per-thread initialisation counts, object creation through
// the process class table and then the registry store's InprocServer32 modules, the task
// allocator and the text forms of GUIDs. In-process only; apartments are not enforced.
// Every function may be called from any thread.
#include <string>
#include "platform/com/ComInterfaces.h"
#include "platform/com/Unknown.h"

constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3);
constexpr HRESULT CO_E_DLLNOTFOUND = static_cast<HRESULT>(0x800401F8);

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_ALL = 0x17;
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
constexpr DWORD COINIT_MULTITHREADED = 0x0;

// Counted per thread: the first call on a thread answers S_OK, each further one S_FALSE.
HRESULT CoInitialize(void* reserved);
HRESULT CoInitializeEx(void* reserved, DWORD coinit);
void CoUninitialize();
// The calling thread's initialisation count (for tests and diagnostics).
ULONG CoInitializeCount();

// Makes an object of a class: the process class table first, then the registry store.
// REGDB_E_CLASSNOTREG when neither knows the class.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** ppv);
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* reserved, REFIID riid, void** ppv);
// Asks each loaded module through DllCanUnloadNow and unloads those that answer S_OK.
void CoFreeUnusedLibraries();

// The process class table. A class is made by its factory function; the registration lives
// until it is removed or the process ends. Returns false when the CLSID is already registered.
// The platform's own classes register through ComRegisterBuiltinClasses hooks on first use.
using ComCreateFunction = HRESULT (*)(IUnknown* outer, REFIID riid, void** ppv);
bool ComRegisterClass(REFCLSID clsid, ComCreateFunction create);
// The same with a factory function that is told which class to make (one function, many classes).
using ComCreateWithIdFunction = HRESULT (*)(REFCLSID clsid, IUnknown* outer, REFIID riid,
                                            void** ppv);
bool ComRegisterClassWithId(REFCLSID clsid, ComCreateWithIdFunction create);
bool ComRevokeClass(REFCLSID clsid);
// Adds a routine that registers a group of built-in classes; it runs once, the first time a
// class is looked up after it was added (never from static initialisation order).
void ComAddBuiltinRegistrar(void (*registrar)());

// Task memory: blocks that cross an interface and are freed by the receiver.
void* CoTaskMemAlloc(SIZE_T size);
void* CoTaskMemRealloc(void* block, SIZE_T size);
void CoTaskMemFree(void* block);
HRESULT CoGetMalloc(DWORD context, IMalloc** malloc);
// The shell's allocator: the same task allocator.
HRESULT SHGetMalloc(IMalloc** malloc);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in wide text: writes 39 units with the terminating
// zero and answers 39, or 0 when the buffer is shorter.
int StringFromGUID2(REFGUID guid, LPOLESTR text, int size);
// The same text in a CoTaskMemAlloc block that the caller frees.
HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text);
HRESULT StringFromIID(REFIID iid, LPOLESTR* text);
HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid);
HRESULT IIDFromString(LPCOLESTR text, IID* iid);

// The exports of an in-process server module, as COM calls them.
using DllGetClassObjectFunction = HRESULT (*)(REFCLSID, REFIID, void**);
using DllCanUnloadNowFunction = HRESULT (*)();
using DllRegisterServerFunction = HRESULT (*)();
