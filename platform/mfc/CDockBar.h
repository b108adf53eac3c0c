#pragma once
// Docking: a frame with docking enabled keeps a dock bar along each edge it allows; a control
// bar that can dock lives on one of them (laid out there one row or column per bar) or floats
// in a mini-frame (a top-level tool window holding a floating dock bar). CDockContext moves its
// bar between the two: toggling, or dragging it with the mouse to an edge of the frame or
// anywhere else to float it. Dock bars and contexts hold their bars borrowed; a bar owns its
// context. User-interface thread only.
#include <vector>

#include "platform/mfc/CControlBar.h"
#include "platform/mfc/CFrameWnd.h"

constexpr UINT AFX_IDW_DOCKBAR_TOP = 0xE81B;    // 59419
constexpr UINT AFX_IDW_DOCKBAR_LEFT = 0xE81C;   // 59420
constexpr UINT AFX_IDW_DOCKBAR_RIGHT = 0xE81D;  // 59421
constexpr UINT AFX_IDW_DOCKBAR_BOTTOM = 0xE81E; // 59422
constexpr UINT AFX_IDW_DOCKBAR_FLOAT = 0xE81F;  // 59423

// Mini-frame styles (the mini-frame's own window style bits).
constexpr DWORD MFS_SYNCACTIVE = 0x0100;
constexpr DWORD MFS_4THICKFRAME = 0x0200;
constexpr DWORD MFS_THICKFRAME = 0x0400;
constexpr DWORD MFS_MOVEFRAME = 0x0800;

class CDockBar : public CControlBar {
    DECLARE_DYNAMIC(CDockBar)

public:
    explicit CDockBar(bool floating = false) : m_bFloating(floating) {}
    ~CDockBar() override = default;

    // dwStyle: the edge (CBRS_ALIGN_x); parent: the frame (or the mini-frame).
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);
    // Takes the bar (borrowed) from wherever it is docked and lays it out here.
    void DockControlBar(CControlBar* pBar);
    // Forgets the bar; false when it was not here.
    bool RemoveControlBar(CControlBar* pBar);
    int GetDockedCount() const { return static_cast<int>(m_arrBars.size()); }
    bool IsHorizontal() const;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
    // Places the visible docked bars inside the dock bar's client area.
    void LayOutBars();

    bool m_bFloating;
    std::vector<CControlBar*> m_arrBars; // borrowed, in order

protected:
    void OnSize(UINT nType, int cx, int cy);
    void DoPaint(CDC*) override {}
    DECLARE_MESSAGE_MAP()
};

// A floating bar's top-level tool window: caption, close box and a floating dock bar that fills
// it. Closing it hides the bar; it is destroyed when its bar docks again (it deletes itself).
class CMiniDockFrameWnd : public CFrameWnd {
    DECLARE_DYNAMIC(CMiniDockFrameWnd)

public:
    CMiniDockFrameWnd() = default;
    ~CMiniDockFrameWnd() override = default;

    // owner: the docking frame (borrowed); point: the top-left corner in screen coordinates.
    BOOL Create(CFrameWnd* owner, CPoint point, LPCTSTR title);
    // Fits the window around its bar's floating size.
    void RecalcLayout(BOOL bNotify = TRUE) override;

    CDockBar m_wndDockBar{true};
    CFrameWnd* m_pDockSite = nullptr; // borrowed

protected:
    void OnClose();
    void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};

class CDockContext {
public:
    explicit CDockContext(CControlBar* pBar) : m_pBar(pBar) {}
    CDockContext(const CDockContext&) = delete;
    CDockContext& operator=(const CDockContext&) = delete;
    virtual ~CDockContext() = default;

    // Floats a docked bar where it floated last (or where it is); docks a floating one on the
    // dock bar it left last (or the first its docking style allows).
    void ToggleDocking();
    // Follows the mouse with the capture until the left button comes up: released near an edge
    // of the frame's client area the bar docks there, elsewhere it floats with its top-left
    // corner moved as far as the mouse. Escape or a lost capture leaves it where it was.
    void StartDrag(CPoint pt);

    CControlBar* m_pBar;            // borrowed; owns this context
    UINT m_uMRUDockID = 0;          // the dock bar it left last
    CPoint m_ptMRUFloatPos{-1, -1}; // where it floated last (screen); -1: not yet
    int m_nHitTest = HTNOWHERE;     // the corner a floating bar is resized by, if any
    CRect m_rectFrameDragHorz;      // the outline of a floating bar being resized
    bool m_bDragging = false;
};
