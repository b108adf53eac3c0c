/*
 * Enumerates devices by category from a process-wide catalogue of published entries. An
 * enumeration first runs the queued provider routines, then copies the category's entries, appends
 * the filter records registered under it and gives the list to an enumerator. The enumerator makes
 * one moniker for each entry it returns, and the moniker makes the filter or opens a property bag.
 * Enumerators, monikers and bags hold their own copies, so later changes to the catalogue do not
 * reach them and its lock is held just for short list operations.
 */
#include "platform/dshow/SystemDeviceEnum.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "platform/dshow/FilterRegistration.h"

namespace {

struct Catalogue {
    std::mutex lock;
    std::map<GUID, std::vector<DeviceEntry>> categories; // guarded by lock
    std::vector<void (*)()> pendingProviders;            // guarded by lock
};

Catalogue& TheCatalogue()
{
    // Made at first use and never deleted, so callers that run during static construction or
    // process exit still find a live catalogue.
    static auto* catalogue = new Catalogue;
    return *catalogue;
}

void RunPendingProviders()
{
    // The queue is swapped out under the lock but its routines run without it: a provider calls
    // DShowPublishDevice, which takes the same non-recursive mutex and would deadlock. A provider
    // added by one of these routines waits for the next enumeration.
    std::vector<void (*)()> pending;
    {
        std::lock_guard<std::mutex> guard(TheCatalogue().lock);
        pending.swap(TheCatalogue().pendingProviders);
    }
    for (auto provider : pending)
        provider();
}

BSTR ToBstr(const std::u16string& text)
{
    return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

std::u16string GuidText(REFGUID guid)
{
    // 32 digits, 4 hyphens and 2 braces make 38 characters; the 39th is the terminator.
    OLECHAR text[39];
    StringFromGUID2(guid, text, 39);
    return text;
}

// IUnknown for the enumerator's objects: one interface (and those it derives from, named by
// Answers), counted references, deleted at the last release.
template <typename Interface>
class RefCounted : public Interface {
public:
    virtual ~RefCounted() = default;
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (Answers(riid)) {
            *ppv = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override
    {
        return static_cast<ULONG>(__atomic_add_fetch(&mRefs, 1, __ATOMIC_SEQ_CST));
    }
    ULONG Release() override
    {
        // The decision rests on the value this decrement returned. Reading mRefs again would be
        // wrong, as another thread may have released the last reference and deleted the object by
        // then.
        LONG refs = __atomic_sub_fetch(&mRefs, 1, __ATOMIC_SEQ_CST);
        if (refs == 0)
            delete this;
        return static_cast<ULONG>(refs);
    }

protected:
    virtual bool Answers(REFIID riid) const = 0;

private:
    // The first reference belongs to whoever calls new. Creators here query for the wanted
    // interface and then release, which leaves the caller's reference, or deletes the object when
    // the query failed.
    volatile LONG mRefs = 1;
};

// The values of one entry, readable by name.
class DevicePropertyBag final : public RefCounted<IPropertyBag> {
public:
    explicit DevicePropertyBag(const DeviceEntry& entry) : mTexts(entry.texts)
    {
        // Set after the entry's texts were copied, so a text published under either of these two
        // names is replaced.
        mTexts[u"FriendlyName"] = entry.friendlyName;
        mTexts[u"CLSID"] = GuidText(entry.filterClsid);
    }
    virtual ~DevicePropertyBag() = default;
    bool Answers(REFIID riid) const override
    {
        return riid == IID_IUnknown || riid == IID_IPropertyBag;
    }
    HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog*) override
    {
        if (!name || !value)
            return E_POINTER;
        auto it = mTexts.find(name);
        if (it == mTexts.end())
            return E_INVALIDARG;
        // The type is looked at before anything is written, so the caller must pass an initialised
        // VARIANT. A string already in it is freed by the VariantClear below, which lets one
        // VARIANT serve several reads.
        if (value->vt != VT_EMPTY && value->vt != VT_BSTR)
            return E_FAIL;
        VariantClear(value);
        value->vt = VT_BSTR;
        value->bstrVal = ToBstr(it->second);
        return value->bstrVal ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT Write(LPCOLESTR, VARIANT*) override { return E_ACCESSDENIED; }

private:
    std::map<std::u16string, std::u16string> mTexts;
};

class DeviceMoniker final : public RefCounted<IMoniker> {
public:
    explicit DeviceMoniker(DeviceEntry entry) : mEntry(std::move(entry)) {}
    virtual ~DeviceMoniker() = default;
    bool Answers(REFIID riid) const override
    {
        return riid == IID_IUnknown || riid == IID_IPersist || riid == IID_IMoniker;
    }
    HRESULT GetClassID(CLSID* clsid) override
    {
        if (!clsid)
            return E_POINTER;
        *clsid = CLSID_CDeviceMoniker;
        return S_OK;
    }
    HRESULT BindToObject(IBindCtx*, IMoniker*, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        // An entry's own routine goes first; without one the filter comes from the class table by
        // its CLSID.
        if (mEntry.create)
            return mEntry.create(nullptr, riid, ppv);
        return CoCreateInstance(mEntry.filterClsid, nullptr, CLSCTX_INPROC_SERVER, riid, ppv);
    }
    HRESULT BindToStorage(IBindCtx*, IMoniker*, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        auto* bag = new DevicePropertyBag(mEntry);
        HRESULT hr = bag->QueryInterface(riid, ppv);
        bag->Release();
        return hr;
    }
    HRESULT GetDisplayName(IBindCtx*, IMoniker*, LPOLESTR* displayName) override
    {
        if (!displayName)
            return E_POINTER;
        // The terminator is counted and copied too: a name of 3 characters takes (3 + 1) * 2 = 8
        // bytes. The caller frees the block with CoTaskMemFree.
        const size_t bytes = (mEntry.displayName.size() + 1) * sizeof(OLECHAR);
        *displayName = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
        if (!*displayName)
            return E_OUTOFMEMORY;
        std::memcpy(*displayName, mEntry.displayName.c_str(), bytes);
        return S_OK;
    }

private:
    DeviceEntry mEntry;
};

class DeviceMonikerEnum final : public RefCounted<IEnumMoniker> {
public:
    explicit DeviceMonikerEnum(std::vector<DeviceEntry> entries, size_t position = 0)
        : mEntries(std::move(entries)), mPosition(position)
    {}
    virtual ~DeviceMonikerEnum() = default;
    bool Answers(REFIID riid) const override
    {
        return riid == IID_IUnknown || riid == IID_IEnumMoniker;
    }
    HRESULT Next(ULONG count, IMoniker** monikers, ULONG* fetched) override
    {
        if (!monikers)
            return E_POINTER;
        // May stop short: with two entries left and a count of 3 it fills two slots, reports 2 and
        // answers S_FALSE, leaving the third slot untouched. Each moniker carries a reference the
        // caller must release.
        ULONG made = 0;
        while (made < count && mPosition < mEntries.size())
            monikers[made++] = new DeviceMoniker(mEntries[mPosition++]);
        if (fetched)
            *fetched = made;
        return made == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override
    {
        mPosition += count;
        // Stopping exactly at the end is still a success: with 3 entries and position 2, Skip(1)
        // gives 3 and S_OK, while Skip(2) gives 4, which is cut back to 3 with S_FALSE.
        if (mPosition > mEntries.size()) {
            mPosition = mEntries.size();
            return S_FALSE;
        }
        return S_OK;
    }
    HRESULT Reset() override
    {
        mPosition = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumMoniker** copy) override
    {
        if (!copy)
            return E_POINTER;
        *copy = new DeviceMonikerEnum(mEntries, mPosition);
        return S_OK;
    }

private:
    std::vector<DeviceEntry> mEntries;
    size_t mPosition;
};

class SystemDeviceEnum final : public RefCounted<ICreateDevEnum> {
public:
    virtual ~SystemDeviceEnum() = default;
    bool Answers(REFIID riid) const override
    {
        return riid == IID_IUnknown || riid == IID_ICreateDevEnum;
    }
    HRESULT CreateClassEnumerator(REFCLSID category, IEnumMoniker** monikers, DWORD) override
    {
        if (!monikers)
            return E_POINTER;
        *monikers = nullptr;
        // Has to come before the lookup so that what the providers publish is part of this
        // enumeration.
        RunPendingProviders();
        std::vector<DeviceEntry> entries;
        {
            std::lock_guard<std::mutex> guard(TheCatalogue().lock);
            auto it = TheCatalogue().categories.find(category);
            if (it != TheCatalogue().categories.end())
                entries = it->second;
        }
        // Filters that modules registered under the category appear too.
        for (const FilterRecord& record : FilterRecordsOf(category)) {
            // No create routine is set, so a moniker for a registered filter binds through
            // CoCreateInstance.
            DeviceEntry entry;
            entry.friendlyName = record.name;
            entry.displayName =
                u"@device:sw:" + GuidText(category) + u"\\" + GuidText(record.clsid);
            entry.filterClsid = record.clsid;
            entries.push_back(std::move(entry));
        }
        if (entries.empty())
            return S_FALSE;
        *monikers = new DeviceMonikerEnum(std::move(entries));
        return S_OK;
    }

private:
};

} // namespace

// Duplicates are not looked for: publishing an entry twice lists it twice. The category comes into
// being with its first entry.
void DShowPublishDevice(REFCLSID category, const DeviceEntry& entry)
{
    std::lock_guard<std::mutex> guard(TheCatalogue().lock);
    TheCatalogue().categories[category].push_back(entry);
}

// Affects published entries only; filters registered under the category still appear, and queued
// providers stay queued. An unknown category is left as it is.
void DShowClearCategory(REFCLSID category)
{
    std::lock_guard<std::mutex> guard(TheCatalogue().lock);
    TheCatalogue().categories.erase(category);
}

void DShowAddDeviceProvider(void (*provider)())
{
    if (!provider)
        return;
    std::lock_guard<std::mutex> guard(TheCatalogue().lock);
    TheCatalogue().pendingProviders.push_back(provider);
}

HRESULT CreateSystemDeviceEnum(IUnknown* outer, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // The enumerator keeps its own reference count and cannot delegate to an outer object.
    if (outer)
        return CLASS_E_NOAGGREGATION;
    auto* devices = new SystemDeviceEnum;
    HRESULT hr = devices->QueryInterface(riid, ppv);
    devices->Release();
    return hr;
}
