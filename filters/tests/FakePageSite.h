#pragma once
// A property page site of the tests' own: it keeps the status flags pages report. Lives on the
// test's stack; its reference count is not used for its lifetime. Test thread only.
#include "platform/com/PropertyPages.h"

namespace filtertest {

class CFakePageSite final : public IPropertyPageSite {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (ppv == nullptr)
            return E_POINTER;
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++mReferences; }
    ULONG Release() override { return --mReferences; }
    HRESULT OnStatusChange(DWORD flags) override
    {
        mFlags |= flags;
        return S_OK;
    }
    HRESULT GetLocaleID(DWORD* locale) override
    {
        if (locale)
            *locale = 0;
        return S_OK;
    }
    HRESULT GetPageContainer(IUnknown**) override { return E_NOTIMPL; }
    HRESULT TranslateAccelerator(MSG*) override { return E_NOTIMPL; }

    DWORD mFlags = 0;
    ULONG mReferences = 1;
};

} // namespace filtertest
