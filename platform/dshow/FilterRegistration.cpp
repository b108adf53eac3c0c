#include "platform/dshow/FilterRegistration.h"

#include <map>
#include <mutex>

#include "platform/com/ComRuntime.h"
#include "platform/com/InprocServers.h"
#include "platform/win32/TextConversion.h"

namespace {
volatile LONG gServerLocks = 0;

std::string Narrow(LPCWSTR text)
{
    if (!text)
        return {};
    int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string result(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, result.data(), size, nullptr, nullptr);
    result.resize(static_cast<size_t>(size - 1));
    return result;
}

// The category records of this process, guarded by the lock.
struct CategoryStore {
    std::mutex lock;
    std::map<GUID, std::map<GUID, FilterRecord>> categories;  // guarded by lock
};
CategoryStore& Store()
{
    static CategoryStore* store = new CategoryStore;
    return *store;
}
}  // namespace

CClassFactory::CClassFactory(const CFactoryTemplate* factoryTemplate)
    : CBaseObject("Class factory"), m_pTemplate(factoryTemplate)
{
}

CClassFactory::~CClassFactory() = default;

HRESULT CClassFactory::QueryInterface(REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
        *ppv = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG CClassFactory::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_cRef)); }
ULONG CClassFactory::Release()
{
    LONG refs = InterlockedDecrement(&m_cRef);
    if (refs == 0)
        delete this;
    return static_cast<ULONG>(refs);
}

HRESULT CClassFactory::CreateInstance(IUnknown* outer, REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    *ppv = nullptr;
    // An aggregated object is handed out only as its inner unknown.
    if (outer && riid != IID_IUnknown)
        return CLASS_E_NOAGGREGATION;
    HRESULT hr = S_OK;
    CUnknown* object = m_pTemplate->CreateInstance(outer, &hr);
    if (!object)
        return FAILED(hr) ? hr : E_OUTOFMEMORY;
    if (FAILED(hr)) {
        delete object;
        return hr;
    }
    object->NonDelegatingAddRef();
    hr = object->NonDelegatingQueryInterface(riid, ppv);
    object->NonDelegatingRelease();
    return hr;
}

HRESULT CClassFactory::LockServer(BOOL lock)
{
    if (lock)
        InterlockedIncrement(&gServerLocks);
    else
        InterlockedDecrement(&gServerLocks);
    return S_OK;
}

LONG CClassFactory::ServerLocks() { return __atomic_load_n(&gServerLocks, __ATOMIC_SEQ_CST); }

HRESULT TemplatesGetClassObject(const CFactoryTemplate* templates, int count, REFCLSID clsid, REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    *ppv = nullptr;
    if (riid != IID_IUnknown && riid != IID_IClassFactory)
        return E_NOINTERFACE;
    for (int i = 0; i < count; ++i) {
        if (templates[i].IsClassID(clsid) && templates[i].m_lpfnNew) {
            auto* factory = new CClassFactory(&templates[i]);
            *ppv = static_cast<IClassFactory*>(factory);
            return S_OK;
        }
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT TemplatesCanUnloadNow()
{
    return (CBaseObject::ObjectsActive() == 0 && CClassFactory::ServerLocks() == 0) ? S_OK : S_FALSE;
}

HRESULT TemplatesRegisterServer(const CFactoryTemplate* templates, int count, const std::string& modulePath,
                                BOOL registering)
{
    HRESULT result = S_OK;
    for (int i = 0; i < count; ++i) {
        const CFactoryTemplate& entry = templates[i];
        if (!entry.m_ClsID)
            continue;
        if (registering) {
            if (!ComRegisterInprocServer(*entry.m_ClsID, Narrow(entry.m_Name), modulePath))
                result = SELFREG_E_CLASS;
            if (entry.m_pAMovieSetup_Filter && !RegisterFilterRecord(*entry.m_pAMovieSetup_Filter, CLSID_LegacyAmFilterCategory))
                result = SELFREG_E_CLASS;
        } else {
            if (entry.m_pAMovieSetup_Filter)
                UnregisterFilterRecord(*entry.m_pAMovieSetup_Filter, CLSID_LegacyAmFilterCategory);
            ComUnregisterInprocServer(*entry.m_ClsID);
        }
    }
    return result;
}

namespace {
// In-process classes made from templates: the class table holds a factory per CLSID.
std::mutex gInProcessLock;
std::map<GUID, const CFactoryTemplate*>& InProcessTemplates()
{
    static auto* templates = new std::map<GUID, const CFactoryTemplate*>;  // guarded by gInProcessLock
    return *templates;
}

HRESULT CreateFromInProcessTemplate(REFCLSID clsid, IUnknown* outer, REFIID riid, void** ppv)
{
    const CFactoryTemplate* entry = nullptr;
    {
        std::lock_guard<std::mutex> guard(gInProcessLock);
        auto it = InProcessTemplates().find(clsid);
        if (it != InProcessTemplates().end())
            entry = it->second;
    }
    if (!entry)
        return REGDB_E_CLASSNOTREG;
    CClassFactory factory(entry);
    HRESULT hr = factory.CreateInstance(outer, riid, ppv);
    return hr;
}
}  // namespace

bool TemplatesRegisterInProcess(const CFactoryTemplate* templates, int count)
{
    bool all = true;
    for (int i = 0; i < count; ++i) {
        if (!templates[i].m_ClsID || !templates[i].m_lpfnNew)
            continue;
        {
            std::lock_guard<std::mutex> guard(gInProcessLock);
            InProcessTemplates()[*templates[i].m_ClsID] = &templates[i];
        }
        all = ComRegisterClassWithId(*templates[i].m_ClsID, CreateFromInProcessTemplate) && all;
    }
    return all;
}

bool RegisterFilterRecord(const AMOVIESETUP_FILTER& setup, REFCLSID category)
{
    if (!setup.clsID)
        return false;
    std::lock_guard<std::mutex> guard(Store().lock);
    Store().categories[category][*setup.clsID] = FilterRecord{*setup.clsID, setup.strName ? setup.strName : u"", setup.dwMerit};
    return true;
}

bool UnregisterFilterRecord(const AMOVIESETUP_FILTER& setup, REFCLSID category)
{
    if (!setup.clsID)
        return false;
    std::lock_guard<std::mutex> guard(Store().lock);
    auto it = Store().categories.find(category);
    return it != Store().categories.end() && it->second.erase(*setup.clsID) > 0;
}

std::vector<FilterRecord> FilterRecordsOf(REFCLSID category)
{
    std::vector<FilterRecord> records;
    std::lock_guard<std::mutex> guard(Store().lock);
    auto it = Store().categories.find(category);
    if (it != Store().categories.end())
        for (auto& entry : it->second)
            records.push_back(entry.second);
    return records;
}
