// GDI object, image list and menu wrappers.
#include "platform/mfc/CGdiObject.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/mfc/CDC.h"
#include "platform/mfc/CWnd.h"
#include "platform/user/Resources.h"

// Ties Win32 handles for drawing objects, image lists and menus to C++ wrappers whose destructors
// free them. Creating and loading calls pass the new handle to Attach, which accepts it only into
// an empty wrapper, and the deleting calls go through Detach, so a handle is given up before it is
// freed. FromHandle takes another path: it finds or makes a borrowed wrapper in a per-thread
// store, which DeleteTempMap empties for GDI objects and menus together.
IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNCREATE(CImageList, CObject)
IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {

// Temporary wrappers of this thread, one map per wrapper class; they never own their handles.
struct CTempObjects {
    // Wrappers of all GDI classes share this list and are told apart by their dynamic type.
    // Holding them through unique_ptr keeps their addresses fixed while the vector grows.
    std::vector<std::unique_ptr<CGdiObject>> objects;
    std::vector<std::unique_ptr<CMenu>> menus;
    virtual ~CTempObjects() { Clear(); }
    // Nulls the handles before the wrappers are destroyed, because their destructors would
    // otherwise delete objects and menus that belong to someone else. Pointers got from FromHandle
    // or GetSubMenu dangle after this.
    void Clear()
    {
        for (auto& o : objects)
            o->m_hObject = nullptr;
        for (auto& m : menus)
            m->m_hMenu = nullptr;
        objects.clear();
        menus.clear();
    }
};
// Each thread gets its own store on first use, so the lists need no lock, and a borrowed wrapper
// ends with its thread at the latest.
CTempObjects& Temps()
{
    thread_local CTempObjects temps;
    return temps;
}

// A match needs the same handle and exactly the class T, so a handle asked for as CPen and then as
// CGdiObject gets two wrappers. Repeated requests give the same pointer until the store is
// cleared.
template <typename T>
T* TempWrapper(HGDIOBJ handle)
{
    if (handle == nullptr)
        return nullptr;
    auto& objects = Temps().objects;
    for (auto& o : objects)
        if (o->m_hObject == handle && typeid(*o) == typeid(T))
            return static_cast<T*>(o.get());
    auto wrapper = std::make_unique<T>();
    wrapper->m_hObject = handle;
    T* raw = wrapper.get();
    objects.push_back(std::move(wrapper));
    return raw;
}

} // namespace

// Serves pens, brushes, fonts, bitmaps and regions alike, since none of them declares a destructor
// of its own.
CGdiObject::~CGdiObject() { DeleteObject(); }

BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    if (hObject == nullptr || m_hObject != nullptr)
        return FALSE;
    m_hObject = hObject;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    if (m_hObject == nullptr)
        return FALSE;
    // Detach empties the wrapper before the system call runs, so the handle is forgotten even if
    // the call fails, and a second DeleteObject just answers FALSE.
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const
{
    return ::GetObjectA(m_hObject, nCount, lpObject);
}
// The stock handle is held like a created one, so the destructor passes it to ::DeleteObject too
// unless it is detached first.
BOOL CGdiObject::CreateStockObject(int nIndex) { return Attach(::GetStockObject(nIndex)); }
// Only clearing the store spares the handle: calling DeleteObject on the borrowed wrapper itself
// still deletes the real object.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) { return TempWrapper<CGdiObject>(hObject); }
void CGdiObject::DeleteTempMap() { Temps().Clear(); }

// The wrapper must be empty beforehand, as for the other creating calls: Attach answers FALSE when
// a handle is already held.
BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}
CPen* CPen::FromHandle(HPEN hPen) { return TempWrapper<CPen>(hPen); }

BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }
BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor)
{
    return Attach(::CreateHatchBrush(nIndex, crColor));
}
BOOL CBrush::CreateSysColorBrush(int nIndex)
{
    // Makes a brush of its own from the colour as it is now, so the wrapper may delete it, and a
    // later change of the system colour does not reach it.
    return Attach(::CreateSolidBrush(::GetSysColor(nIndex)));
}
CBrush* CBrush::FromHandle(HBRUSH hBrush) { return TempWrapper<CBrush>(hBrush); }

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                       BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet,
                       BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily,
                       LPCSTR lpszFacename)
{
    return Attach(::CreateFontA(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic,
                                bUnderline, cStrikeOut, nCharSet, nOutPrecision, nClipPrecision,
                                nQuality, nPitchAndFamily, lpszFacename));
}
BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont)
{
    return Attach(::CreateFontIndirectA(lpLogFont));
}
// Leaves the point size unconverted in lfHeight; CreatePointFontIndirect turns it into pixels.
BOOL CFont::CreatePointFont(int nPointSize, LPCSTR lpszFaceName, CDC* pDC)
{
    LOGFONT lf{};
    // The zeroed structure would otherwise ask for ANSI_CHARSET, whose value is 0.
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfHeight = nPointSize;
    if (lpszFaceName != nullptr) {
        size_t i = 0;
        // Stops one short of the array size to keep room for the terminator, so a longer face name
        // is cut.
        for (; lpszFaceName[i] != 0 && i + 1 < sizeof(lf.lfFaceName); ++i)
            lf.lfFaceName[i] = lpszFaceName[i];
        lf.lfFaceName[i] = 0;
    }
    return CreatePointFontIndirect(&lf, pDC);
}
BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC)
{
    if (lpLogFont == nullptr)
        return FALSE;
    // Works on a copy, so the caller's structure keeps its height in tenths of a point.
    LOGFONT lf = *lpLogFont;
    // Without a usable device context the resolution is 96: a height of 120 (12 points) gives 120
    // * 96 / 720 = 16, stored as -16.
    const int dpi =
        pDC != nullptr && pDC->m_hDC != nullptr ? pDC->GetDeviceCaps(90 /* LOGPIXELSY */) : 96;
    // Tenths of a point to a character height in pixels (negative: character height).
    lf.lfHeight = -MulDivRounded(lf.lfHeight, dpi > 0 ? dpi : 96, 720);
    return Attach(::CreateFontIndirectA(&lf));
}
int CFont::GetLogFont(LOGFONT* pLogFont) const
{
    return ::GetObjectA(m_hObject, sizeof(LOGFONT), pLogFont);
}
CFont* CFont::FromHandle(HFONT hFont) { return TempWrapper<CFont>(hFont); }

BOOL CBitmap::LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCEA(nIDResource)); }
BOOL CBitmap::LoadBitmap(LPCSTR lpszResourceName)
{
    // The module is looked up by name and type first, because the bitmap has to be loaded from the
    // module that holds it.
    HINSTANCE module = FindResourceModule(lpszResourceName, RT_BITMAP);
    return Attach(::LoadBitmapA(module, lpszResourceName));
}
BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount,
                           const void* lpBits)
{
    return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}
BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return Attach(::CreateCompatibleBitmap(pDC != nullptr ? pDC->m_hDC : nullptr, nWidth, nHeight));
}
DWORD CBitmap::SetBitmapBits(DWORD dwCount, const void* lpBits)
{
    return static_cast<DWORD>(::SetBitmapBits(static_cast<HBITMAP>(m_hObject), dwCount, lpBits));
}
DWORD CBitmap::GetBitmapBits(DWORD dwCount, LPVOID lpBits) const
{
    return static_cast<DWORD>(
        ::GetBitmapBits(static_cast<HBITMAP>(m_hObject), static_cast<LONG>(dwCount), lpBits));
}
int CBitmap::GetBitmap(BITMAP* pBitMap) const
{
    return ::GetObjectA(m_hObject, sizeof(BITMAP), pBitMap);
}
CBitmap* CBitmap::FromHandle(HBITMAP hBitmap) { return TempWrapper<CBitmap>(hBitmap); }

// ---- image lists ----

CImageList::~CImageList() { DeleteImageList(); }
BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow)
{
    return Attach(::ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}
// Loads the strip into a local bitmap, sizes the list from it and adds it in one call. The local
// bitmap is deleted on return, which is fine because the image list keeps its own copy of the
// pixels.
BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask)
{
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(nBitmapID))
        return FALSE;
    BITMAP info{};
    bitmap.GetBitmap(&info);
    // The test on cx comes first because it guards the division. A strip 64 pixels wide with cx 16
    // starts the list with room for 4 images, each as tall as the bitmap.
    if (cx <= 0 || !Create(cx, info.bmHeight, ILC_COLOR24 | ILC_MASK, info.bmWidth / cx, nGrow))
        return FALSE;
    // Add answers the index of the first new image, or -1 on failure, so index 0 counts as
    // success.
    return Add(&bitmap, crMask) >= 0;
}
BOOL CImageList::Attach(HIMAGELIST hImageList)
{
    if (hImageList == nullptr || m_hImageList != nullptr)
        return FALSE;
    m_hImageList = hImageList;
    return TRUE;
}
HIMAGELIST CImageList::Detach()
{
    HIMAGELIST h = m_hImageList;
    m_hImageList = nullptr;
    return h;
}
BOOL CImageList::DeleteImageList()
{
    if (m_hImageList == nullptr)
        return FALSE;
    // Same order as CGdiObject::DeleteObject: the member is null before the list is destroyed.
    return ::ImageList_Destroy(Detach());
}
int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask)
{
    return ::ImageList_Add(m_hImageList,
                           pbmImage != nullptr ? static_cast<HBITMAP>(*pbmImage) : nullptr,
                           pbmMask != nullptr ? static_cast<HBITMAP>(*pbmMask) : nullptr);
}
int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
    return ::ImageList_AddMasked(
        m_hImageList, pbmImage != nullptr ? static_cast<HBITMAP>(*pbmImage) : nullptr, crMask);
}
// Index -1 makes ImageList_ReplaceIcon append the icon instead of replacing an image.
int CImageList::Add(HICON hIcon) { return ::ImageList_ReplaceIcon(m_hImageList, -1, hIcon); }
int CImageList::GetImageCount() const { return ::ImageList_GetImageCount(m_hImageList); }
BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle)
{
    return pDC != nullptr && ::ImageList_Draw(m_hImageList, nImage, pDC->m_hDC, pt.x, pt.y, nStyle);
}
COLORREF CImageList::SetBkColor(COLORREF cr) { return ::ImageList_SetBkColor(m_hImageList, cr); }

// ---- menus ----

CMenu::~CMenu() { DestroyMenu(); }
BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
BOOL CMenu::LoadMenu(UINT nIDResource)
{
    LPCSTR name = MAKEINTRESOURCEA(nIDResource);
    return Attach(::LoadMenuA(FindResourceModule(name, RT_MENU), name));
}
BOOL CMenu::Attach(HMENU hMenu)
{
    if (hMenu == nullptr || m_hMenu != nullptr)
        return FALSE;
    m_hMenu = hMenu;
    return TRUE;
}
HMENU CMenu::Detach()
{
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    return h;
}
BOOL CMenu::DestroyMenu()
{
    if (m_hMenu == nullptr)
        return FALSE;
    // Detached first, so the destructor finds nothing left to destroy after an explicit call.
    return ::DestroyMenu(Detach());
}
BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem)
{
    return ::AppendMenuA(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    // A result of -1, which Win32 gives for an item that does not exist, reaches the caller as
    // 0xFFFFFFFF.
    return static_cast<UINT>(::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable));
}
UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    return static_cast<UINT>(::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck));
}
UINT CMenu::GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
UINT CMenu::GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    return ::GetMenuState(m_hMenu, nID, nFlags);
}
// The result is a borrowed wrapper that the caller must not delete; a position without a submenu
// gives null.
CMenu* CMenu::GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }
BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    // With TPM_RETURNCMD among the flags the result is the chosen command's identifier rather than
    // a success flag, so 0 can mean that nothing was chosen.
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd != nullptr ? pWnd->m_hWnd : nullptr,
                            lpRect);
}
// Same scheme as TempWrapper, on the separate menu list; no type test is needed because that list
// holds only CMenu objects.
CMenu* CMenu::FromHandle(HMENU hMenu)
{
    if (hMenu == nullptr)
        return nullptr;
    auto& menus = Temps().menus;
    for (auto& m : menus)
        if (m->m_hMenu == hMenu)
            return m.get();
    menus.push_back(std::make_unique<CMenu>());
    menus.back()->m_hMenu = hMenu;
    return menus.back().get();
}
