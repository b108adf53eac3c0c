// A tiny in-process server for the tests: one class whose objects count calls, the four
// exports of a server module, and registration of its own path.
#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include "platform/com/ComRuntime.h"
#include "platform/com/InprocServers.h"
#include "platform/com/tests/TestServerIds.h"

namespace {

// Counter objects alive in the whole module. Objects may be made and released on different
// threads, so it is changed atomically.
volatile LONG gObjects = 0;
// LockServer(TRUE) calls not yet undone by LockServer(FALSE). Above zero it keeps the module
// loaded even when no object is left.
volatile LONG gLocks = 0;

class Counter final : public ITestCounter {
public:
    Counter() { __atomic_add_fetch(&gObjects, 1, __ATOMIC_SEQ_CST); }
    virtual ~Counter() { __atomic_sub_fetch(&gObjects, 1, __ATOMIC_SEQ_CST); }
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_ITestCounter) {
            *ppv = static_cast<ITestCounter*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override
    {
        ULONG refs = --mRefs;
        if (!refs)
            delete this;
        return refs;
    }
    LONG Next() override { return ++mValue; }
    LONG ModuleObjects() override { return __atomic_load_n(&gObjects, __ATOMIC_SEQ_CST); }

private:
    ULONG mRefs = 0;
    LONG mValue = 0;
};

class Factory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *ppv = static_cast<IClassFactory*>(this);
            // No AddRef is needed here, because the factory is a static object whose lifetime no
            // reference controls.
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed answers: nothing is counted, and Release never deletes the factory.
    ULONG AddRef() override { return 2; } // one static factory
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto* counter = new Counter;
        // The count goes 0, 1, 2, 1 for a supported riid and leaves the caller one reference. For
        // any other it goes 0, 1, 0, which deletes the Counter and takes gObjects back down.
        counter->AddRef();
        HRESULT hr = counter->QueryInterface(riid, ppv);
        counter->Release();
        return hr;
    }
    HRESULT LockServer(BOOL lock) override
    {
        if (lock)
            __atomic_add_fetch(&gLocks, 1, __ATOMIC_SEQ_CST);
        else
            __atomic_sub_fetch(&gLocks, 1, __ATOMIC_SEQ_CST);
        return S_OK;
    }
};

Factory gFactory;

std::string OwnPath()
{
    Dl_info info{};
    // Looks up the loaded module that contains this very function, which gives the path of the
    // server and not of the program that loaded it.
    if (!dladdr(reinterpret_cast<const void*>(&OwnPath), &info) || !info.dli_fname)
        return {};
    // The module may have been loaded by a relative name such as ./server.ax, which would mean
    // nothing to a process in another folder. If the path cannot be resolved, the loader's name is
    // used as it stands.
    char* resolved = realpath(info.dli_fname, nullptr);
    std::string path = resolved ? resolved : info.dli_fname;
    // The buffer from realpath belongs to the caller; free accepts the null of a failed call.
    std::free(resolved);
    return path;
}

} // namespace

extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // The module serves one class, so any other id is refused before the factory is involved.
    if (clsid != kClsidTestServerCounter)
        return CLASS_E_CLASSNOTAVAILABLE;
    return gFactory.QueryInterface(riid, ppv);
}

// One live Counter or one lock is enough for S_FALSE. A factory pointer does not count, so a
// client that keeps only the factory has to hold the module with LockServer.
extern "C" HRESULT DllCanUnloadNow()
{
    return __atomic_load_n(&gObjects, __ATOMIC_SEQ_CST) == 0 &&
                   __atomic_load_n(&gLocks, __ATOMIC_SEQ_CST) == 0
               ? S_OK
               : S_FALSE;
}

extern "C" HRESULT DllRegisterServer()
{
    const std::string path = OwnPath();
    // With no path there is nothing to record. This and a failed registration both end as exit
    // status 5 in regsvr32.
    if (path.empty())
        return E_FAIL;
    return ComRegisterInprocServer(kClsidTestServerCounter, "Test Counter", path) ? S_OK
                                                                                  : SELFREG_E_CLASS;
}

extern "C" HRESULT DllUnregisterServer()
{
    ComUnregisterInprocServer(kClsidTestServerCounter);
    return S_OK;
}
