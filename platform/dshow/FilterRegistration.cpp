/*
 * Turns a table of CFactoryTemplate entries into COM classes and registry records. A class request
 * finds its entry by CLSID and gets a CClassFactory, whose CreateInstance runs the entry's
 * creation function; classes registered in process reach the same code through a shared map and a
 * temporary factory. Registration walks the table too, writing each class and its filter record
 * under a category's Instance key, where FilterRecordsOf reads the records back. Factories and the
 * map keep pointers into the tables, so a table must outlive both.
 */
#include "platform/dshow/FilterRegistration.h"

#include <map>
#include <mutex>

#include "platform/com/ComRuntime.h"
#include "platform/com/InprocServers.h"
#include "platform/win32/Registry.h"
#include "platform/win32/TextConversion.h"

namespace {
// Shared by all factories; changed only through the Interlocked calls and read atomically, so it
// needs no mutex.
volatile LONG gServerLocks = 0;

std::string Narrow(LPCWSTR text)
{
    if (!text)
        return {};
    // The size counts the terminator: "abc" gives 4, the buffer is filled with 4 characters and
    // then cut to 3. A size of 0 is a failure and 1 is empty text, and both yield an empty string.
    int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string result(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, result.data(), size, nullptr, nullptr);
    result.resize(static_cast<size_t>(size - 1));
    return result;
}

} // namespace

CClassFactory::CClassFactory(const CFactoryTemplate* factoryTemplate)
    : CBaseObject("Class factory"), m_pTemplate(factoryTemplate)
{}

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
    // The count is kept in a local because the member is gone after delete this.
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
    // A creation function can fail in two ways: by returning null, with or without an error in hr,
    // or by returning an object and a failed hr. In the second case the object is deleted here,
    // before any reference to it was given out.
    CUnknown* object = m_pTemplate->CreateInstance(outer, &hr);
    if (!object)
        return FAILED(hr) ? hr : E_OUTOFMEMORY;
    if (FAILED(hr)) {
        delete object;
        return hr;
    }
    // Holds the object during the query. If the query fails, the release below destroys the
    // object; if it succeeds, the caller's reference remains. The non-delegating calls are needed
    // because, with an outer object, the ordinary ones would act on the outer's count.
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

HRESULT TemplatesGetClassObject(const CFactoryTemplate* templates, int count, REFCLSID clsid,
                                REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    *ppv = nullptr;
    // Checked before a factory is made, so one is created only for an interface it has.
    if (riid != IID_IUnknown && riid != IID_IClassFactory)
        return E_NOINTERFACE;
    for (int i = 0; i < count; ++i) {
        // An entry without a creation function is passed over, and the search goes on to later
        // entries.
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
    return (CBaseObject::ObjectsActive() == 0 && CClassFactory::ServerLocks() == 0) ? S_OK
                                                                                    : S_FALSE;
}

// A failed entry doesn't stop the loop: if the second of three fails, the first and third are
// still registered and SELFREG_E_CLASS is returned. When unregistering, the results of the
// removals aren't checked, so entries that were already gone don't matter.
HRESULT TemplatesRegisterServer(const CFactoryTemplate* templates, int count,
                                const std::string& modulePath, BOOL registering)
{
    HRESULT result = S_OK;
    for (int i = 0; i < count; ++i) {
        const CFactoryTemplate& entry = templates[i];
        if (!entry.m_ClsID)
            continue;
        if (registering) {
            if (!ComRegisterInprocServer(*entry.m_ClsID, Narrow(entry.m_Name), modulePath))
                result = SELFREG_E_CLASS;
            if (entry.m_pAMovieSetup_Filter &&
                !RegisterFilterRecord(*entry.m_pAMovieSetup_Filter, CLSID_LegacyAmFilterCategory))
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
// Created on first use and never destroyed, so lookups still work while other static objects are
// being torn down.
std::map<GUID, const CFactoryTemplate*>& InProcessTemplates()
{
    static auto* templates =
        new std::map<GUID, const CFactoryTemplate*>; // guarded by gInProcessLock
    return *templates;
}

HRESULT CreateFromInProcessTemplate(REFCLSID clsid, IUnknown* outer, REFIID riid, void** ppv)
{
    const CFactoryTemplate* entry = nullptr;
    {
        // The lock covers only the lookup. The creation function may itself create another
        // in-process class and come back here, which would deadlock if the lock were still held.
        std::lock_guard<std::mutex> guard(gInProcessLock);
        auto it = InProcessTemplates().find(clsid);
        if (it != InProcessTemplates().end())
            entry = it->second;
    }
    if (!entry)
        return REGDB_E_CLASSNOTREG;
    // It can live on the stack because CreateInstance gives out the new object, never the factory
    // itself.
    CClassFactory factory(entry);
    HRESULT hr = factory.CreateInstance(outer, riid, ppv);
    return hr;
}
} // namespace

bool TemplatesRegisterInProcess(const CFactoryTemplate* templates, int count)
{
    bool all = true;
    for (int i = 0; i < count; ++i) {
        if (!templates[i].m_ClsID || !templates[i].m_lpfnNew)
            continue;
        {
            // The entry goes into the map before the class is announced, so a creation request
            // that arrives right after that finds it. Registering a CLSID again replaces its
            // earlier entry.
            std::lock_guard<std::mutex> guard(gInProcessLock);
            InProcessTemplates()[*templates[i].m_ClsID] = &templates[i];
        }
        // The call stands left of &&, so it runs for each class even after an earlier one failed.
        all = ComRegisterClassWithId(*templates[i].m_ClsID, CreateFromInProcessTemplate) && all;
    }
    return all;
}

namespace {
std::string InstanceKey(REFCLSID category)
{
    return "CLSID\\" + GuidToString(category) + "\\Instance";
}

std::u16string Wide(const std::string& text)
{
    int size = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (size <= 1)
        return {};
    std::u16string result(static_cast<size_t>(size), u'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, result.data(), size);
    result.resize(static_cast<size_t>(size - 1));
    return result;
}

// Accepts only REG_SZ values and leaves *text alone on failure.
bool ReadRecordText(HKEY key, const char* name, std::string* text)
{
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return false;
    // One byte more than the stored size. "Abc" stored with its terminator takes 4 bytes, so the
    // buffer has 5, 4 are read, and the loop below strips the terminator. A value stored without
    // one comes out the same.
    std::string buffer(size + 1, '\0');
    DWORD got = size + 1;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer.data()),
                         &got) != ERROR_SUCCESS)
        return false;
    buffer.resize(got);
    while (!buffer.empty() && buffer.back() == '\0')
        buffer.pop_back();
    *text = buffer;
    return true;
}
} // namespace

bool RegisterFilterRecord(const AMOVIESETUP_FILTER& setup, REFCLSID category)
{
    if (!setup.clsID)
        return false;
    const std::string clsidText = GuidToString(*setup.clsID);
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, (InstanceKey(category) + "\\" + clsidText).c_str(), 0,
                        nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    const std::string name = Narrow(setup.strName);
    const DWORD merit = setup.dwMerit;
    // The chain stops at the first value that fails and false is returned; the key and the values
    // written before it stay. The text sizes include the terminator, as REG_SZ expects.
    bool written =
        RegSetValueExA(key, "FriendlyName", 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                       static_cast<DWORD>(name.size() + 1)) == ERROR_SUCCESS &&
        RegSetValueExA(key, "CLSID", 0, REG_SZ, reinterpret_cast<const BYTE*>(clsidText.c_str()),
                       static_cast<DWORD>(clsidText.size() + 1)) == ERROR_SUCCESS &&
        RegSetValueExA(key, "Merit", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&merit),
                       sizeof merit) == ERROR_SUCCESS;
    RegCloseKey(key);
    return written;
}

bool UnregisterFilterRecord(const AMOVIESETUP_FILTER& setup, REFCLSID category)
{
    if (!setup.clsID)
        return false;
    // Removes only this filter's subkey and leaves the rest of the category. A record that doesn't
    // exist gives false.
    return RegDeleteTreeA(HKEY_CLASSES_ROOT,
                          (InstanceKey(category) + "\\" + GuidToString(*setup.clsID)).c_str()) ==
           ERROR_SUCCESS;
}

std::vector<FilterRecord> FilterRecordsOf(REFCLSID category)
{
    std::vector<FilterRecord> records;
    HKEY instances = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, InstanceKey(category).c_str(), 0, KEY_READ, &instances) !=
        ERROR_SUCCESS)
        return records;
    for (DWORD index = 0;; ++index) {
        // A CLSID in text form has 38 characters, so 64 is enough for the keys
        // RegisterFilterRecord writes; the second attempt is for longer names.
        std::string name(64, '\0');
        DWORD size = static_cast<DWORD>(name.size());
        LSTATUS status =
            RegEnumKeyExA(instances, index, name.data(), &size, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_MORE_DATA) {
            name.assign(size + 1, '\0');
            size = static_cast<DWORD>(name.size());
            status = RegEnumKeyExA(instances, index, name.data(), &size, nullptr, nullptr, nullptr,
                                   nullptr);
        }
        if (status != ERROR_SUCCESS)
            break;
        // On success the size excludes the terminator, so this cuts the padding off the name.
        name.resize(size);
        HKEY entry = nullptr;
        if (RegOpenKeyExA(instances, name.c_str(), 0, KEY_READ, &entry) != ERROR_SUCCESS)
            continue;
        FilterRecord record{};
        std::string text;
        // The CLSID is read from the value, not from the key's name. A record without a readable
        // one is dropped, while a missing name or merit only leaves that field at its initial
        // value.
        bool valid =
            ReadRecordText(entry, "CLSID", &text) && GuidFromString(text.c_str(), &record.clsid);
        if (valid && ReadRecordText(entry, "FriendlyName", &text))
            record.name = Wide(text);
        DWORD merit = 0;
        DWORD type = 0;
        DWORD meritSize = sizeof merit;
        if (RegQueryValueExA(entry, "Merit", nullptr, &type, reinterpret_cast<LPBYTE>(&merit),
                             &meritSize) == ERROR_SUCCESS &&
            type == REG_DWORD)
            record.merit = merit;
        RegCloseKey(entry);
        if (valid)
            records.push_back(std::move(record));
    }
    RegCloseKey(instances);
    return records;
}
