#pragma once
// Property pages: the page interface a frame drives, the site a page reports to, and the
// page information a frame shows. Pages run on the user-interface thread.
#include <string>

#include "platform/com/ComInterfaces.h"

DEFINE_GUID(IID_IPropertyPage2, 0x01E44665, 0x24AC, 0x101B, 0x84, 0xED, 0x08, 0x00, 0x2B, 0x2E,
            0xC7, 0x13);

constexpr DWORD PROPPAGESTATUS_DIRTY = 0x1;
constexpr DWORD PROPPAGESTATUS_VALIDATE = 0x2;
constexpr DWORD PROPPAGESTATUS_CLEAN = 0x4;

// pszTitle, pszDocString and pszHelpFile are CoTaskMemAlloc'd for the receiver (or null).
struct PROPPAGEINFO {
    ULONG cb;
    LPOLESTR pszTitle;
    SIZE size;
    LPOLESTR pszDocString;
    LPOLESTR pszHelpFile;
    DWORD dwHelpContext;
};

struct MSG;

struct IPropertyPageSite : IUnknown {
    virtual HRESULT OnStatusChange(DWORD flags) = 0;
    virtual HRESULT GetLocaleID(DWORD* locale) = 0;
    virtual HRESULT GetPageContainer(IUnknown** container) = 0;
    virtual HRESULT TranslateAccelerator(MSG* message) = 0;
};

struct IPropertyPage : IUnknown {
    virtual HRESULT SetPageSite(IPropertyPageSite* site) = 0;
    virtual HRESULT Activate(HWND parent, LPCRECT rect, BOOL modal) = 0;
    virtual HRESULT Deactivate() = 0;
    virtual HRESULT GetPageInfo(PROPPAGEINFO* info) = 0;
    virtual HRESULT SetObjects(ULONG count, IUnknown** objects) = 0;
    virtual HRESULT Show(UINT command) = 0;
    virtual HRESULT Move(LPCRECT rect) = 0;
    virtual HRESULT IsPageDirty() = 0;
    virtual HRESULT Apply() = 0;
    virtual HRESULT Help(LPCOLESTR helpDir) = 0;
    virtual HRESULT TranslateAccelerator(MSG* message) = 0;
};

// What a property frame is asked to show: borrowed for the call.
struct PropertyFrameRequest {
    HWND owner;
    std::u16string caption;
    ULONG objectCount;
    IUnknown** objects;
    ULONG pageCount;
    const CLSID* pages;
};
// Shows the frame modally and answers when it closes. The window system sets one; tests set
// their own. With none, the pages are made, connected to the objects and released again, as if
// the frame were cancelled at once.
using PropertyFrameHandler = HRESULT (*)(const PropertyFrameRequest& request);
PropertyFrameHandler SetPropertyFrameHandler(PropertyFrameHandler handler);

HRESULT OleCreatePropertyFrame(HWND owner, UINT x, UINT y, LPCOLESTR caption, ULONG objectCount,
                               IUnknown** objects, ULONG pageCount, const CLSID* pages,
                               DWORD locale, DWORD reserved, void* reserved2);
