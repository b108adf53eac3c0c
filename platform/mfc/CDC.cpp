// Device context wrappers.
#include "platform/mfc/CDC.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "platform/mfc/CWnd.h"

IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

namespace {
// Per-thread cache of the wrappers that FromHandle gives out. It owns the CDC objects but not the
// device contexts behind them.
struct CTempDCs {
    std::unordered_map<HDC, std::unique_ptr<CDC>> dcs;
    virtual ~CTempDCs() { Clear(); }
    void Clear()
    {
        // Detach empties each wrapper and clears its owned flag, so destroying the wrappers in the
        // next step cannot delete a DC that belongs to someone else.
        for (auto& [hdc, dc] : dcs)
            dc->Detach();
        dcs.clear();
    }
};
CTempDCs& TempDCs()
{
    // One map per thread, so no lock is needed, and a wrapper obtained on one thread is not found
    // by another.
    thread_local CTempDCs temps;
    return temps;
}
} // namespace

CDC* AfxDCFromHandle(HDC hdc) { return CDC::FromHandle(hdc); }

CDC* CDC::FromHandle(HDC hDC)
{
    if (hDC == nullptr)
        return nullptr;
    // The lookup inserts an empty slot for a new handle, which is filled just below. Later calls
    // with the same handle return the same pointer until DeleteTempMap runs, after which the
    // pointer dangles. Growing the map does not move the wrappers, since it holds them by pointer.
    auto& slot = TempDCs().dcs[hDC];
    if (!slot) {
        slot = std::make_unique<CDC>();
        slot->Attach(hDC);
    }
    return slot.get();
}

void CDC::DeleteTempMap() { TempDCs().Clear(); }

CDC::~CDC()
{
    // The window DC classes below detach in their own destructors, so this finds nothing to delete
    // for them; they must give their handle back by EndPaint or ReleaseDC, not DeleteDC.
    if (m_bOwned)
        DeleteDC();
}

BOOL CDC::Attach(HDC hDC)
{
    // An object that already holds a DC refuses another one instead of dropping the first; Detach
    // must come before a new Attach.
    if (hDC == nullptr || m_hDC != nullptr)
        return FALSE;
    m_hDC = m_hAttribDC = hDC;
    m_bOwned = false;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC hdc = m_hDC;
    m_hDC = m_hAttribDC = nullptr;
    // Ownership goes to the caller with the handle: after detaching a DC made by
    // CreateCompatibleDC, the caller must delete it.
    m_bOwned = false;
    return hdc;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    if (m_hDC != nullptr)
        return FALSE;
    // A null pDC gives a memory DC compatible with the screen. A new memory DC holds a 1 by 1
    // monochrome bitmap, so select a real bitmap before drawing into it.
    HDC hdc = ::CreateCompatibleDC(pDC != nullptr ? pDC->m_hDC : nullptr);
    if (hdc == nullptr)
        return FALSE;
    Attach(hdc);
    // Must follow Attach, which resets the flag to false; in the other order the new DC would
    // never be deleted by the destructor.
    m_bOwned = true;
    return TRUE;
}

BOOL CDC::DeleteDC()
{
    if (m_hDC == nullptr)
        return FALSE;
    // Detach runs first, so the object is already empty and the destructor cannot delete the
    // handle a second time. The owned flag is not consulted: a borrowed DC is deleted too.
    return ::DeleteDC(Detach());
}

int CDC::SaveDC() { return ::SaveDC(m_hDC); }
// A positive value is one returned by SaveDC; a negative one counts back, so -1 restores the
// latest save.
BOOL CDC::RestoreDC(int nSavedDC) { return ::RestoreDC(m_hDC, nSavedDC); }
CWnd* CDC::GetWindow() const { return CWnd::FromHandle(::WindowFromDC(m_hDC)); }

CGdiObject* CDC::SelectStockObject(int nIndex)
{
    // As in the SelectObject overloads, the previously selected object is returned, wrapped by
    // FromHandle; keep it to select it back later.
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(nIndex)));
}
CPen* CDC::SelectObject(CPen* pPen)
{
    return CPen::FromHandle(
        static_cast<HPEN>(::SelectObject(m_hDC, pPen != nullptr ? pPen->m_hObject : nullptr)));
}
CBrush* CDC::SelectObject(CBrush* pBrush)
{
    return CBrush::FromHandle(static_cast<HBRUSH>(
        ::SelectObject(m_hDC, pBrush != nullptr ? pBrush->m_hObject : nullptr)));
}
CFont* CDC::SelectObject(CFont* pFont)
{
    return CFont::FromHandle(
        static_cast<HFONT>(::SelectObject(m_hDC, pFont != nullptr ? pFont->m_hObject : nullptr)));
}
CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    return CBitmap::FromHandle(static_cast<HBITMAP>(
        ::SelectObject(m_hDC, pBitmap != nullptr ? pBitmap->m_hObject : nullptr)));
}
HGDIOBJ CDC::SelectObject(HGDIOBJ hObject) { return ::SelectObject(m_hDC, hObject); }
CFont* CDC::GetCurrentFont() const
{
    return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, 6 /* OBJ_FONT */)));
}

COLORREF CDC::SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hDC); }
COLORREF CDC::SetBkColor(COLORREF crColor) { return ::SetBkColor(m_hDC, crColor); }
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hDC); }
int CDC::SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }
int CDC::SetROP2(int nDrawMode) { return ::SetROP2(m_hDC, nDrawMode); }
int CDC::GetTextCharset() const { return ::GetTextCharset(m_hDC); }
CPoint CDC::SetViewportOrg(int x, int y)
{
    // Starts at zero so that a failed call returns (0, 0) rather than indeterminate values.
    // OffsetViewportOrg and MoveTo do the same.
    POINT old{0, 0};
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return CPoint(old);
}
CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight)
{
    POINT old{0, 0};
    ::OffsetViewportOrgEx(m_hDC, nWidth, nHeight, &old);
    return CPoint(old);
}
int CDC::IntersectClipRect(LPCRECT r)
{
    return ::IntersectClipRect(m_hDC, r->left, r->top, r->right, r->bottom);
}
int CDC::GetClipBox(LPRECT lpRect) const { return ::GetClipBox(m_hDC, lpRect); }
int CDC::GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hDC, nIndex); }

// A solid fill; the rectangle is normalised first (Draw3dRect passes edges of width -1).
void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    // FillRect leaves out the right and bottom edges, so the corners must be in ascending order. A
    // call with x 40, y 20, cx -1, cy 40 gives left 40 and right 39; swapped, that fills the
    // single column 39 from row 20 to row 59.
    RECT r{std::min(lpRect->left, lpRect->right), std::min(lpRect->top, lpRect->bottom),
           std::max(lpRect->left, lpRect->right), std::max(lpRect->top, lpRect->bottom)};
    // The brush lives for this call only and is never selected into the DC, so it can be deleted
    // at once. The DC's own brush and background colour stay unchanged.
    HBRUSH brush = ::CreateSolidBrush(clr);
    ::FillRect(m_hDC, &r, brush);
    ::DeleteObject(brush);
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    const RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, clr);
}
void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
    ::FillRect(m_hDC, lpRect, pBrush != nullptr ? static_cast<HBRUSH>(pBrush->m_hObject) : nullptr);
}
void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush)
{
    ::FrameRect(m_hDC, lpRect,
                pBrush != nullptr ? static_cast<HBRUSH>(pBrush->m_hObject) : nullptr);
}
void CDC::InvertRect(LPCRECT lpRect) { ::InvertRect(m_hDC, lpRect); }
// Top and left edges in the first colour, bottom and right in the second, one pixel wide.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    // The top and left edges stop one pixel short, leaving the top right and bottom left corners
    // to the second colour. For x 10, y 20, cx 30, cy 40 the top covers columns 10 to 38 of row
    // 20, and the left covers rows 20 to 58 of column 10.
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    // The negative width places the line just inside the rectangle: with the same numbers the
    // right edge is column 39 and the bottom edge row 59.
    FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
    FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}
void CDC::Draw3dRect(LPCRECT r, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, clrTopLeft, clrBottomRight);
}
void CDC::DrawFocusRect(LPCRECT lpRect) { ::DrawFocusRect(m_hDC, lpRect); }
BOOL CDC::DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags)
{
    return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags);
}
BOOL CDC::DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState)
{
    return ::DrawFrameControl(m_hDC, lpRect, nType, nState);
}
BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Rectangle(LPCRECT r) { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
BOOL CDC::Ellipse(LPCRECT r) { return ::Ellipse(m_hDC, r->left, r->top, r->right, r->bottom); }
CPoint CDC::MoveTo(int x, int y)
{
    POINT old{0, 0};
    ::MoveToEx(m_hDC, x, y, &old);
    return CPoint(old);
}
BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
BOOL CDC::Polygon(const POINT* lpPoints, int nCount) { return ::Polygon(m_hDC, lpPoints, nCount); }
BOOL CDC::Polyline(const POINT* lpPoints, int nCount)
{
    return ::Polyline(m_hDC, lpPoints, nCount);
}
COLORREF CDC::SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop)
{
    return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop);
}
BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                 DWORD dwRop)
{
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC != nullptr ? pSrcDC->m_hDC : nullptr, xSrc,
                    ySrc, dwRop);
}
BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                     int nSrcWidth, int nSrcHeight, DWORD dwRop)
{
    return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC != nullptr ? pSrcDC->m_hDC : nullptr,
                        xSrc, ySrc, nSrcWidth, nSrcHeight, dwRop);
}
BOOL CDC::DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }

BOOL CDC::TextOut(int x, int y, LPCSTR lpszString, int nCount)
{
    return ::TextOutA(m_hDC, x, y, lpszString, nCount);
}
BOOL CDC::TextOut(int x, int y, const CString& str)
{
    return TextOut(x, y, str.GetString(), str.GetLength());
}
int CDC::DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
{
    // With DT_CALCRECT in nFormat nothing is drawn; lpRect is resized to fit the text instead, so
    // pass a copy if the original is still needed.
    return ::DrawTextA(m_hDC, lpszString, nCount, lpRect, nFormat);
}
int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat)
{
    return DrawText(str.GetString(), str.GetLength(), lpRect, nFormat);
}
CSize CDC::GetTextExtent(LPCSTR lpszString, int nCount) const
{
    SIZE size{0, 0};
    ::GetTextExtentPoint32A(m_hDC, lpszString, nCount, &size);
    return CSize(size);
}
CSize CDC::GetTextExtent(const CString& str) const
{
    return GetTextExtent(str.GetString(), str.GetLength());
}
BOOL CDC::GetTextMetrics(TEXTMETRIC* lpMetrics) const
{
    return ::GetTextMetricsA(m_hDC, lpMetrics);
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd != nullptr ? pWnd->m_hWnd : nullptr)
{
    // If BeginPaint fails it returns null, Attach refuses it and m_hDC stays null, which is how
    // the destructor knows to skip EndPaint.
    Attach(::BeginPaint(m_hWnd, &m_ps));
}
CPaintDC::~CPaintDC()
{
    if (m_hDC != nullptr) {
        // Empties the object before the base destructor runs. EndPaint does not need the member,
        // as it takes the DC from m_ps.
        Detach();
        ::EndPaint(m_hWnd, &m_ps);
    }
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd != nullptr ? pWnd->m_hWnd : nullptr)
{
    // A null window yields the DC of the whole screen. Destroy the object on the thread that made
    // it, because ReleaseDC must be called by the thread that called GetDC.
    Attach(::GetDC(m_hWnd));
}
CClientDC::~CClientDC()
{
    if (m_hDC != nullptr)
        ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd != nullptr ? pWnd->m_hWnd : nullptr)
{
    // Covers the whole window including caption and borders, so the origin is the window's top
    // left corner, not that of the client area.
    Attach(::GetWindowDC(m_hWnd));
}
CWindowDC::~CWindowDC()
{
    if (m_hDC != nullptr)
        ::ReleaseDC(m_hWnd, Detach());
}
