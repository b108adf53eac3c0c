#pragma once
// CBasePropertyPage: a property page over a dialog template of its module. It connects to the
// object being edited (SetObjects), shows its dialog inside the frame's window (Activate), keeps
// a dirty flag that it reports to its site, and applies the changes (Apply -> OnApplyChanges).
// Dialogs come from the window system through PropertyPageHost; with no host the page can
// be connected, applied and queried but not shown (Activate answers E_NOTIMPL).
// User-interface thread only.
#include <string>

#include "platform/com/PropertyPages.h"
#include "platform/dshow/BaseObjects.h"

// The window system's part: making a page's dialog and loading its title.
struct PropertyPageHost {
    // Makes the child dialog of the template inside parent; every message goes to page->
    // OnReceiveMessage. Null on failure.
    HWND (*createDialog)(class CBasePropertyPage* page, HWND parent, int dialogId) = nullptr;
    void (*destroyDialog)(HWND dialog) = nullptr;
    void (*moveDialog)(HWND dialog, const RECT& rect) = nullptr;
    void (*showDialog)(HWND dialog, UINT command) = nullptr;
    // The string of the table; empty when missing.
    std::u16string (*loadString)(int stringId) = nullptr;
    SIZE pageSize{300, 200}; // the size a page asks of its frame
};
// Sets the host (copied); the window system calls it once when it starts.
void SetPropertyPageHost(const PropertyPageHost& host);

class CBasePropertyPage : public CUnknown, public IPropertyPage {
public:
    CBasePropertyPage(LPCTSTR name, LPUNKNOWN outer, int dialogId, int titleId);
    virtual ~CBasePropertyPage();
    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    HRESULT SetPageSite(IPropertyPageSite* site) override;
    HRESULT Activate(HWND parent, LPCRECT rect, BOOL modal) override;
    HRESULT Deactivate() override;
    HRESULT GetPageInfo(PROPPAGEINFO* info) override;
    HRESULT SetObjects(ULONG count, IUnknown** objects) override;
    HRESULT Show(UINT command) override;
    HRESULT Move(LPCRECT rect) override;
    HRESULT IsPageDirty() override { return m_bDirty ? S_OK : S_FALSE; }
    HRESULT Apply() override;
    HRESULT Help(LPCOLESTR) override { return E_NOTIMPL; }
    HRESULT TranslateAccelerator(MSG*) override { return E_NOTIMPL; }

    // Optional hooks, each S_OK / no-op in the base.
    virtual HRESULT OnConnect(IUnknown* object) { return S_OK; } // object borrowed for the call
    virtual HRESULT OnDisconnect() { return S_OK; }
    virtual HRESULT OnActivate() { return S_OK; }
    virtual HRESULT OnDeactivate() { return S_OK; }
    virtual HRESULT OnApplyChanges() { return S_OK; }
    // Messages of the page's dialog; the base handles none (answers 0).
    virtual INT_PTR OnReceiveMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // Marks the page changed and tells the site.
    void SetDirty();

protected:
    HWND m_hwnd = nullptr; // the page's dialog while active
    HWND m_Dlg = nullptr;  // same as m_hwnd (kept for pages written against either)
    IPropertyPageSite* m_pPageSite = nullptr; // a reference while set
    BOOL m_bDirty = FALSE;
    int m_TitleId;
    int m_DialogId;
    bool m_bObjectSet = false;
};
