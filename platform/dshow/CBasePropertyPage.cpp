/*
 * Drives a property page from connection to dialog to applied changes. A frame sets the site and
 * one object, then activates the page; the dialog work goes to the callbacks in gHost, and derived
 * pages add their part through the On... hooks. The object must be set before Activate, and Apply
 * needs both object and site. SetDirty and Apply share m_bDirty, which decides whether there is
 * anything to apply.
 */
#include "platform/dshow/CBasePropertyPage.h"

#include <cstring>
#include <mutex>

#include "platform/com/ComRuntime.h"

namespace {
std::mutex gHostLock;
PropertyPageHost gHost; // guarded by gHostLock

// Returns a copy so that the callbacks run with gHostLock free; one that led back into a page
// method would otherwise lock the mutex twice.
PropertyPageHost Host()
{
    std::lock_guard<std::mutex> guard(gHostLock);
    return gHost;
}

LPOLESTR TaskCopy(const std::u16string& text)
{
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
    if (copy)
        std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(OLECHAR));
    return copy;
}
} // namespace

void SetPropertyPageHost(const PropertyPageHost& host)
{
    std::lock_guard<std::mutex> guard(gHostLock);
    gHost = host;
}

CBasePropertyPage::CBasePropertyPage(LPCTSTR name, LPUNKNOWN outer, int dialogId, int titleId)
    : CUnknown(name, outer), m_TitleId(titleId), m_DialogId(dialogId)
{}

CBasePropertyPage::~CBasePropertyPage()
{
    // Covers a page released while still active. OnDeactivate is not called, as the derived part
    // no longer exists.
    if (m_hwnd) {
        PropertyPageHost host = Host();
        if (host.destroyDialog)
            host.destroyDialog(m_hwnd);
    }
    SafeRelease(&m_pPageSite);
}

HRESULT CBasePropertyPage::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IPropertyPage)
        return GetInterface(static_cast<IPropertyPage*>(this), ppv);
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CBasePropertyPage::SetPageSite(IPropertyPageSite* site)
{
    if (site) {
        // A site must be cleared with null before another is set, so the held reference is never
        // overwritten.
        if (m_pPageSite)
            return E_UNEXPECTED;
        site->AddRef();
        m_pPageSite = site;
    } else {
        SafeRelease(&m_pPageSite);
    }
    return S_OK;
}

HRESULT CBasePropertyPage::Activate(HWND parent, LPCRECT rect, BOOL)
{
    CheckPointer(rect, E_POINTER);
    if (!m_bObjectSet)
        return E_UNEXPECTED;
    if (m_hwnd)
        return E_UNEXPECTED;
    PropertyPageHost host = Host();
    if (!host.createDialog)
        return E_NOTIMPL;
    // Messages sent while the dialog is being created arrive before m_hwnd is set, so a handler
    // must use its window argument for them.
    m_hwnd = m_Dlg = host.createDialog(this, parent, m_DialogId);
    if (!m_hwnd)
        return E_OUTOFMEMORY;
    // The hook runs before the dialog is placed and shown, so a derived page can fill its controls
    // first.
    OnActivate();
    Move(rect);
    return Show(1 /* SW_SHOWNORMAL */);
}

HRESULT CBasePropertyPage::Deactivate()
{
    if (!m_hwnd)
        return E_UNEXPECTED;
    // The dialog still exists here, so the hook can read its controls for the last time.
    OnDeactivate();
    PropertyPageHost host = Host();
    if (host.destroyDialog)
        host.destroyDialog(m_hwnd);
    m_hwnd = m_Dlg = nullptr;
    return S_OK;
}

HRESULT CBasePropertyPage::GetPageInfo(PROPPAGEINFO* info)
{
    CheckPointer(info, E_POINTER);
    PropertyPageHost host = Host();
    const std::u16string title = host.loadString ? host.loadString(m_TitleId) : std::u16string();
    info->cb = sizeof(PROPPAGEINFO);
    // The title is task memory that the caller frees. A missing loadString still yields a title
    // block.
    info->pszTitle = TaskCopy(title);
    if (!info->pszTitle)
        return E_OUTOFMEMORY;
    info->size = host.pageSize;
    info->pszDocString = nullptr;
    info->pszHelpFile = nullptr;
    info->dwHelpContext = 0;
    return S_OK;
}

HRESULT CBasePropertyPage::SetObjects(ULONG count, IUnknown** objects)
{
    // The page edits exactly one object: 1 connects, 0 disconnects, and 2 or more is refused
    // without touching the state.
    if (count == 1) {
        if (!objects || !objects[0])
            return E_POINTER;
        m_bObjectSet = true;
        return OnConnect(objects[0]);
    }
    if (count == 0) {
        m_bObjectSet = false;
        return OnDisconnect();
    }
    return E_UNEXPECTED;
}

HRESULT CBasePropertyPage::Show(UINT command)
{
    if (!m_hwnd)
        return E_UNEXPECTED;
    PropertyPageHost host = Host();
    if (host.showDialog)
        host.showDialog(m_hwnd, command);
    return S_OK;
}

HRESULT CBasePropertyPage::Move(LPCRECT rect)
{
    CheckPointer(rect, E_POINTER);
    if (!m_hwnd)
        return E_UNEXPECTED;
    PropertyPageHost host = Host();
    if (host.moveDialog)
        host.moveDialog(m_hwnd, *rect);
    return S_OK;
}

HRESULT CBasePropertyPage::Apply()
{
    if (!m_bObjectSet)
        return E_UNEXPECTED;
    if (!m_pPageSite)
        return E_UNEXPECTED;
    if (!m_bDirty)
        return S_OK;
    HRESULT hr = OnApplyChanges();
    // The flag falls only on success, so after a failed Apply the changes still count as pending
    // and can be applied again.
    if (SUCCEEDED(hr))
        m_bDirty = FALSE;
    return hr;
}

INT_PTR CBasePropertyPage::OnReceiveMessage(HWND, UINT, WPARAM, LPARAM) { return 0; }

void CBasePropertyPage::SetDirty()
{
    // The flag is set before the site hears of it, because the site may ask IsPageDirty from
    // inside OnStatusChange.
    m_bDirty = TRUE;
    if (m_pPageSite)
        m_pPageSite->OnStatusChange(PROPPAGESTATUS_DIRTY);
}
