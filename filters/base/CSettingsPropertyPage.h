#pragma once
// CSettingsPropertyPage<T>: the property page over one settings interface of the object it is
// connected to. Connecting queries the interface (E_NOINTERFACE without it) and reads the values;
// disconnecting lets it go (E_UNEXPECTED when none is held); applying writes the values, reads
// them back where the page says so, shows them and clears the dirty flag. Subclasses read, write
// and show their values and answer their controls' notifications. Holds one reference to the
// interface while connected. User-interface thread only.
#include "platform/dshow/CBasePropertyPage.h"

template <typename T>
class CSettingsPropertyPage : public CBasePropertyPage {
public:
    CSettingsPropertyPage(LPCTSTR name, LPUNKNOWN outer, int dialogId, int titleId, REFIID iid)
        : CBasePropertyPage(name, outer, dialogId, titleId), mIid(iid)
    {}
    ~CSettingsPropertyPage() override
    {
        if (mSettings != nullptr)
            mSettings->Release();
    }

    HRESULT OnConnect(IUnknown* object) override
    {
        if (object == nullptr)
            return E_POINTER;
        void* settings = nullptr;
        if (FAILED(object->QueryInterface(mIid, &settings)) || settings == nullptr)
            return E_NOINTERFACE;
        if (mSettings != nullptr)
            mSettings->Release();
        mSettings = static_cast<T*>(settings);
        ReadValues();
        return S_OK;
    }

    HRESULT OnDisconnect() override
    {
        if (mSettings == nullptr)
            return E_UNEXPECTED;
        mSettings->Release();
        mSettings = nullptr;
        return S_OK;
    }

    HRESULT OnApplyChanges() override
    {
        if (mSettings != nullptr)
            WriteValues();
        if (m_hwnd != nullptr)
            ShowValues(m_hwnd);
        m_bDirty = FALSE;
        return S_OK;
    }

    // Borrowed; null while not connected.
    T* Settings() const { return mSettings; }

protected:
    // From the interface into the page's values.
    virtual void ReadValues() = 0;
    // The page's values through the interface (and back, where the page reads them again).
    virtual void WriteValues() = 0;
    // Fills the lists of the dialog once it exists.
    virtual void FillLists(HWND dialog) {}
    virtual void ShowValues(HWND dialog) = 0;
    // A control's notification; true when the page handled it.
    virtual bool OnControl(HWND dialog, int id, WORD code) = 0;

    INT_PTR OnReceiveMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        constexpr UINT kInitDialog = 0x0110;
        constexpr UINT kCommand = 0x0111;
        if (message == kInitDialog) {
            FillLists(window);
            ShowValues(window);
            return TRUE;
        }
        if (message == kCommand &&
            OnControl(window, static_cast<int>(wParam & 0xFFFF), static_cast<WORD>(wParam >> 16)))
            return TRUE;
        return CBasePropertyPage::OnReceiveMessage(window, message, wParam, lParam);
    }

private:
    const IID mIid;
    T* mSettings = nullptr; // one reference while connected
};
