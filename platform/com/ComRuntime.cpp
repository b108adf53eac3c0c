/*
 * Creates COM objects inside the process and supplies the helpers around them: initialisation
 * counts, task memory and GUID text. A request goes from CoCreateInstance to CoGetClassObject,
 * which tries the class table first and then a server module named in the registry store. Either
 * way a class factory comes back and makes the object. The table, the waiting registrars and the
 * loaded modules share one lock that is not recursive, so registrars and dlclose run outside it.
 */
#include "platform/com/ComRuntime.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/com/InprocServers.h"
#include "platform/win32/TextConversion.h"

namespace {

thread_local ULONG tInitCount = 0;

// The table owns the handle until CoFreeUnusedLibraries closes it. canUnloadNow may be null, and
// such a module stays loaded.
struct LoadedModule {
    std::string path;
    void* handle = nullptr;
    DllGetClassObjectFunction getClassObject = nullptr;
    DllCanUnloadNowFunction canUnloadNow = nullptr;
};

// The process class table and the loaded server modules; one lock guards both.
struct ClassTable {
    std::mutex lock;
    // Each registration sets exactly one of the two pointers, and BuiltinFactory::CreateInstance
    // relies on that to choose which one to call.
    struct Entry {
        ComCreateFunction plain = nullptr;
        ComCreateWithIdFunction withId = nullptr;
    };
    std::map<GUID, Entry> classes;             // guarded by lock
    std::vector<void (*)()> pendingRegistrars; // guarded by lock; run once each
    std::vector<LoadedModule> modules;         // guarded by lock
};

ClassTable& Table()
{
    static ClassTable* table =
        new ClassTable; // lives to the process end: modules may outlive statics
    return *table;
}

// Runs the built-in registrars added since the last look-up, outside the lock (they register).
void RunPendingRegistrars()
{
    std::vector<void (*)()> pending;
    {
        std::lock_guard<std::mutex> guard(Table().lock);
        // Swapping empties the shared list under the lock, so two threads cannot run the same
        // registrar. One that is added while these run waits for the next look-up.
        pending.swap(Table().pendingRegistrars);
    }
    for (auto registrar : pending)
        registrar();
}

// Copies the entry out, so the caller can create objects without holding the lock and is not
// affected by a later ComRevokeClass.
bool FindBuiltin(REFCLSID clsid, ClassTable::Entry* entry)
{
    RunPendingRegistrars();
    std::lock_guard<std::mutex> guard(Table().lock);
    auto it = Table().classes.find(clsid);
    if (it == Table().classes.end())
        return false;
    *entry = it->second;
    return true;
}

// A class factory over a factory function of the class table.
class BuiltinFactory final : public IClassFactory {
public:
    BuiltinFactory(REFCLSID clsid, const ClassTable::Entry& entry) : mClsid(clsid), mEntry(entry) {}
    virtual ~BuiltinFactory() = default;
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *ppv = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return __atomic_add_fetch(&mRefs, 1, __ATOMIC_SEQ_CST); }
    ULONG Release() override
    {
        ULONG refs = __atomic_sub_fetch(&mRefs, 1, __ATOMIC_SEQ_CST);
        if (refs == 0)
            delete this;
        return refs;
    }
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        // When plain is null, withId is set and also receives the CLSID, which lets one function
        // serve many classes.
        return mEntry.plain ? mEntry.plain(outer, riid, ppv)
                            : mEntry.withId(mClsid, outer, riid, ppv);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

private:
    CLSID mClsid;
    ClassTable::Entry mEntry;
    // The first reference belongs to the code that created the factory.
    ULONG mRefs = 1;
};

// Loads (or finds already loaded) the server module at path; the module stays loaded until
// CoFreeUnusedLibraries finds it idle.
DllGetClassObjectFunction LoadServer(const std::string& path)
{
    // The lock is held through dlopen, so two threads asking for the same path load it once.
    // Static initialisers of a module therefore must not call ComRegisterClass or anything else
    // that takes this lock.
    std::lock_guard<std::mutex> guard(Table().lock);
    for (auto& module : Table().modules)
        if (module.path == path)
            return module.getClassObject;
    // RTLD_NOW makes an unresolved symbol fail here instead of at a later call. RTLD_LOCAL keeps
    // the identically named exports of different servers apart.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    LoadedModule module;
    module.path = path;
    module.handle = handle;
    module.getClassObject =
        reinterpret_cast<DllGetClassObjectFunction>(dlsym(handle, "DllGetClassObject"));
    module.canUnloadNow =
        reinterpret_cast<DllCanUnloadNowFunction>(dlsym(handle, "DllCanUnloadNow"));
    // Without this export the module cannot serve classes, so it is closed and not recorded; the
    // next request for the path tries again.
    if (!module.getClassObject) {
        dlclose(handle);
        return nullptr;
    }
    Table().modules.push_back(module);
    return module.getClassObject;
}

bool ParseWideGuid(LPCOLESTR text, GUID* guid)
{
    if (!text || !guid)
        return false;
    std::string narrow;
    for (const OLECHAR* p = text; *p; ++p) {
        // Rejecting wide characters keeps the narrowing exact; otherwise 0x0141 would be cut to
        // 0x41 and pass as the letter A.
        if (*p > 0x7F)
            return false;
        narrow.push_back(static_cast<char>(*p));
    }
    // 32 hex digits, 4 hyphens and 2 braces make 38 characters.
    if (narrow.size() != 38 || narrow.front() != '{' || narrow.back() != '}')
        return false;
    return GuidFromString(narrow.c_str(), guid);
}

} // namespace

HRESULT CoInitialize(void* reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

// The count goes from 0 to 1 with S_OK and from 1 to 2 with S_FALSE. Both are success codes, so
// each call needs its own CoUninitialize. The arguments are ignored.
HRESULT CoInitializeEx(void*, DWORD) { return tInitCount++ == 0 ? S_OK : S_FALSE; }

void CoUninitialize()
{
    // A surplus call is ignored, because the unsigned count would otherwise wrap from 0 to its
    // largest value.
    if (tInitCount > 0)
        --tInitCount;
}

ULONG CoInitializeCount() { return tInitCount; }

bool ComRegisterClass(REFCLSID clsid, ComCreateFunction create)
{
    if (!create)
        return false;
    ClassTable::Entry entry;
    entry.plain = create;
    std::lock_guard<std::mutex> guard(Table().lock);
    // emplace does not replace an existing entry, so the first registration of a CLSID stays in
    // force until it is revoked.
    return Table().classes.emplace(clsid, entry).second;
}

bool ComRegisterClassWithId(REFCLSID clsid, ComCreateWithIdFunction create)
{
    if (!create)
        return false;
    ClassTable::Entry entry;
    entry.withId = create;
    std::lock_guard<std::mutex> guard(Table().lock);
    return Table().classes.emplace(clsid, entry).second;
}

// Factories already handed out hold their own copy of the entry and keep working after the class
// is removed.
bool ComRevokeClass(REFCLSID clsid)
{
    std::lock_guard<std::mutex> guard(Table().lock);
    return Table().classes.erase(clsid) > 0;
}

void ComAddBuiltinRegistrar(void (*registrar)())
{
    if (!registrar)
        return;
    std::lock_guard<std::mutex> guard(Table().lock);
    Table().pendingRegistrars.push_back(registrar);
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD, void*, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    ClassTable::Entry entry;
    if (FindBuiltin(clsid, &entry)) {
        auto* factory = new BuiltinFactory(clsid, entry);
        HRESULT hr = factory->QueryInterface(riid, ppv);
        // Drops the creator's reference. After a successful query the count goes from 2 to 1 and
        // the caller owns the factory; after a refused interface it goes from 1 to 0 and the
        // factory is deleted.
        factory->Release();
        return hr;
    }
    std::string path;
    if (!ComFindInprocServer(clsid, &path))
        return REGDB_E_CLASSNOTREG;
    DllGetClassObjectFunction getClassObject = LoadServer(path);
    // Covers both a module that does not load and one that lacks DllGetClassObject.
    if (!getClassObject)
        return CO_E_DLLNOTFOUND;
    return getClassObject(clsid, riid, ppv);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (outer && riid != IID_IUnknown)
        return CLASS_E_NOAGGREGATION; // an aggregated object is handed out only as its inner
                                      // unknown
    IClassFactory* factory = nullptr;
    HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory,
                                  reinterpret_cast<void**>(&factory));
    if (FAILED(hr))
        return hr;
    hr = factory->CreateInstance(outer, riid, ppv);
    // The factory is needed only for this one creation, so it is released whether or not that
    // succeeded.
    factory->Release();
    return hr;
}

void CoFreeUnusedLibraries()
{
    // Idle modules leave the table under the lock, so later look-ups no longer find them, and are
    // closed after it is released, since their static destructors may call back into this runtime.
    // DllCanUnloadNow itself is called with the lock held and must not do so.
    std::vector<void*> idle;
    {
        std::lock_guard<std::mutex> guard(Table().lock);
        auto& modules = Table().modules;
        for (auto it = modules.begin(); it != modules.end();) {
            if (it->canUnloadNow && it->canUnloadNow() == S_OK) {
                idle.push_back(it->handle);
                it = modules.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (void* handle : idle)
        dlclose(handle);
}

// A request for 0 bytes takes 1, so a null result means only that memory ran out.
void* CoTaskMemAlloc(SIZE_T size) { return std::malloc(size ? size : 1); }
// The same minimum matters more here, because realloc with size 0 may free the block while the
// caller still counts on it.
void* CoTaskMemRealloc(void* block, SIZE_T size) { return std::realloc(block, size ? size : 1); }
void CoTaskMemFree(void* block) { std::free(block); }

namespace {
// IMalloc over the CoTaskMem functions, so blocks can be allocated through one and freed through
// the other. Reference counts are constant, which is why QueryInterface does not call AddRef.
class TaskAllocator final : public IMalloc {
public:
    virtual ~TaskAllocator() = default;
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IMalloc) {
            *ppv = static_cast<IMalloc*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; } // one process-wide allocator, never freed
    ULONG Release() override { return 1; }
    void* Alloc(SIZE_T size) override { return CoTaskMemAlloc(size); }
    void* Realloc(void* block, SIZE_T size) override { return CoTaskMemRealloc(block, size); }
    void Free(void* block) override { CoTaskMemFree(block); }
    SIZE_T GetSize(void*) override { return static_cast<SIZE_T>(-1); }
    // -1 means that the allocator cannot tell whether the block is its own.
    int DidAlloc(void*) override { return -1; }
    void HeapMinimize() override {}
};
} // namespace

HRESULT CoGetMalloc(DWORD, IMalloc** malloc)
{
    if (!malloc)
        return E_POINTER;
    static TaskAllocator* allocator = new TaskAllocator;
    *malloc = allocator;
    return S_OK;
}

HRESULT SHGetMalloc(IMalloc** malloc) { return CoGetMalloc(1, malloc); }

// The size counts characters, not bytes: 38 of text and the zero need 39, and with 38 nothing is
// written.
int StringFromGUID2(REFGUID guid, LPOLESTR text, int size)
{
    std::string narrow = GuidToString(guid);
    if (!text || size < static_cast<int>(narrow.size()) + 1)
        return 0;
    for (size_t i = 0; i < narrow.size(); ++i)
        text[i] = static_cast<OLECHAR>(narrow[i]);
    text[narrow.size()] = 0;
    return static_cast<int>(narrow.size()) + 1;
}

HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text)
{
    if (!text)
        return E_POINTER;
    *text = static_cast<LPOLESTR>(CoTaskMemAlloc(39 * sizeof(OLECHAR)));
    if (!*text)
        return E_OUTOFMEMORY;
    StringFromGUID2(clsid, *text, 39);
    return S_OK;
}

HRESULT StringFromIID(REFIID iid, LPOLESTR* text) { return StringFromCLSID(iid, text); }

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    // Parsing into a local leaves the caller's CLSID unchanged when the text is malformed.
    GUID parsed;
    if (!ParseWideGuid(text, &parsed))
        return CO_E_CLASSSTRING;
    *clsid = parsed;
    return S_OK;
}

HRESULT IIDFromString(LPCOLESTR text, IID* iid)
{
    HRESULT hr = CLSIDFromString(text, iid);
    // Only the malformed-text code is translated; E_POINTER for a null iid passes through.
    return hr == CO_E_CLASSSTRING ? E_INVALIDARG : hr;
}
