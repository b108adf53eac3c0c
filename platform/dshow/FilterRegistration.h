#pragma once
// What a filter module declares about itself: the setup records of its filters (name, merit,
// pins and their types), its factory template table, the class factory over one template, and
// the server registration that writes each class as an in-process server of the module and
// each filter's record in a filter category. Registration runs on the caller's thread.
#include <string>
#include <vector>

#include "platform/dshow/BaseObjects.h"
#include "platform/dshow/DShowInterfaces.h"

constexpr DWORD MERIT_PREFERRED = 0x800000;
constexpr DWORD MERIT_NORMAL = 0x600000;
constexpr DWORD MERIT_UNLIKELY = 0x400000;
constexpr DWORD MERIT_DO_NOT_USE = 0x200000;
constexpr DWORD MERIT_SW_COMPRESSOR = 0x100000;
constexpr DWORD MERIT_HW_COMPRESSOR = 0x100050;

struct AMOVIESETUP_MEDIATYPE {
    const CLSID* clsMajorType;
    const CLSID* clsMinorType; // &GUID_NULL or null: any subtype
};
using REGPINTYPES = AMOVIESETUP_MEDIATYPE;

struct AMOVIESETUP_PIN {
    LPCWSTR strName;
    BOOL bRendered;
    BOOL bOutput;
    BOOL bZero;
    BOOL bMany;
    const CLSID* clsConnectsToFilter;
    LPCWSTR strConnectsToPin;
    UINT nMediaTypes;
    const AMOVIESETUP_MEDIATYPE* lpMediaType;
};
using REGFILTERPINS = AMOVIESETUP_PIN;

struct AMOVIESETUP_FILTER {
    const CLSID* clsID;
    LPCWSTR strName;
    DWORD dwMerit;
    UINT nPins;
    const AMOVIESETUP_PIN* lpPin;
};

// Makes a new object of a template's class; writes its result through the HRESULT*.
using LPFNNewCOMObject = CUnknown* (*)(LPUNKNOWN outer, HRESULT* result);
// Called with TRUE when the module loads and FALSE when it unloads.
using LPFNInitRoutine = void (*)(BOOL loading, const CLSID* clsid);

struct CFactoryTemplate {
    LPCWSTR m_Name;
    const CLSID* m_ClsID;
    LPFNNewCOMObject m_lpfnNew;
    LPFNInitRoutine m_lpfnInit;
    const AMOVIESETUP_FILTER* m_pAMovieSetup_Filter;

    BOOL IsClassID(REFCLSID clsid) const { return m_ClsID && IsEqualCLSID(*m_ClsID, clsid); }
    CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result) const
    {
        return m_lpfnNew(outer, result);
    }
};

// The class factory of one template (the template is borrowed: a module's static table).
class CClassFactory final : public IClassFactory, public CBaseObject {
public:
    explicit CClassFactory(const CFactoryTemplate* factoryTemplate);
    virtual ~CClassFactory();
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override;
    HRESULT LockServer(BOOL lock) override;
    // Server locks taken through LockServer, process-wide.
    static LONG ServerLocks();

private:
    const CFactoryTemplate* m_pTemplate;
    volatile LONG m_cRef = 1;
};

// DllGetClassObject over a template table: the factory of the class, or CLASS_E_CLASSNOTAVAILABLE.
HRESULT TemplatesGetClassObject(const CFactoryTemplate* templates, int count, REFCLSID clsid,
                                REFIID riid, void** ppv);
// DllCanUnloadNow: S_OK when no object of the base classes lives and no server lock is held.
HRESULT TemplatesCanUnloadNow();
// Registers (TRUE) or removes (FALSE) every class of the table as an in-process server of the
// module at modulePath, and every filter with a setup record in the filter category.
HRESULT TemplatesRegisterServer(const CFactoryTemplate* templates, int count,
                                const std::string& modulePath, BOOL registering);
// Puts every class of a table into the process class table (the platform's own filters and
// tests use this instead of a module).
bool TemplatesRegisterInProcess(const CFactoryTemplate* templates, int count);

// Filter-category records in the registry store:
// HKEY_CLASSES_ROOT\CLSID\{category}\Instance\{clsid} with "FriendlyName", "CLSID" and "Merit".
struct FilterRecord {
    CLSID clsid;
    std::u16string name;
    DWORD merit;
};
bool RegisterFilterRecord(const AMOVIESETUP_FILTER& setup, REFCLSID category);
bool UnregisterFilterRecord(const AMOVIESETUP_FILTER& setup, REFCLSID category);
std::vector<FilterRecord> FilterRecordsOf(REFCLSID category);
