/*
 * Stacks panels that fold open and shut. A click on the expander does not change a panel: it
 * broadcasts a request, and the CPanelManager listening to it calls ExpandSelf or CollapsSelf on
 * its panels and then places them all anew. A child's enable change travels the same way, from
 * child to expand panel to manager. Sizes come from the native rectangles, which
 * CExpandPanel::Arrange must refresh before the manager reads them.
 */
#include "appkit/CExpandPanel.h"

#include <algorithm>

#include "appkit/AppkitResource.h"
#include "appkit/CWindowLocator.h"
#include "appkit/UWindowsUtils.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/mfc/MessageMap.h"
#include "platform/user/Styles.h"

BEGIN_MESSAGE_MAP(CExpandPanel, CPanel)
    ON_BN_CLICKED(IDC_KT_EXPANDER, OnExpander)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CExpandPanel::CExpandPanel(CWnd* parent) : CPanel(IDD_KT_EXPAND_PANEL, parent) {}

void CExpandPanel::DoDataExchange(CDataExchange* pDX)
{
    CPanel::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_KT_EXPANDER, mExpander);
    DDX_Control(pDX, IDC_KT_EXPAND_MARKER, mMarker);
    DDX_Control(pDX, IDC_KT_EXPAND_CAPTION, mCaption);
}

BOOL CExpandPanel::OnInitDialog()
{
    CPanel::OnInitDialog();
    mExpander.LoadBitmaps(IDB_KT_EXPAND_UP, IDB_KT_EXPAND_DOWN, IDB_KT_EXPAND_FOCUS,
                          IDB_KT_EXPAND_DISABLED);
    mExpander.LoadCheckedBitmap(static_cast<UINT>(IDB_KT_EXPAND_CHECKED));
    mMarker.ShowWindow(SW_HIDE);
    CRect marker;
    UWindowsUtils::GetInParentRect(&mMarker, &marker);
    // The marker's top is where the first child goes, and also the bottom edge of the collapsed
    // panel.
    mChildrenTop = marker.top;
    mCaption.SetTextColor(RGB(255, 0, 0));
    CRect expander;
    UWindowsUtils::GetInParentRect(&mExpander, &expander);
    mExpander.MoveWindow(mIndentX, expander.top, expander.Width(), expander.Height(), TRUE);
    return TRUE;
}

void CExpandPanel::AddChildPanel(CPanel* child)
{
    if (!child)
        return;
    mChildren.Add(child);
    // Listening to the child lets a change of its enable state lay the panel out again. A child
    // without a window stays in the list but gets no place until a later Arrange.
    child->AddListener(this);
    Arrange();
}

void CExpandPanel::Arrange()
{
    int y = mChildrenTop;
    // A reference, so the panel's stored size is rewritten. The bottom is worked out afresh, while
    // the right edge can grow but does not shrink.
    CRect& native = GetNativeRect();
    native.bottom = y;
    for (int i = 0; i < mChildren.GetItemCount(); ++i) {
        auto* child = static_cast<CPanel*>(mChildren.GetAt(i));
        if (!child || !child->m_hWnd)
            continue;
        // A disabled child takes no room: the next one moves up into its place.
        if (!child->IsEnabled()) {
            child->ShowWindow(SW_HIDE);
            continue;
        }
        const int w = child->GetNativeRect().Width();
        const int h = child->GetNativeRect().Height();
        child->MoveWindow(mIndentX, y, w, h, TRUE);
        native.right = std::max<LONG>(native.right, w + 2 * mIndentX);
        native.bottom = std::max<LONG>(native.bottom, y + h + mIndentY);
        // This happens in a collapsed panel too; there the manager cuts the panel's height at
        // mChildrenTop, and the children lie below that edge.
        child->ShowWindow(SW_SHOW);
        // With mChildrenTop 30 and heights 50 and 40, the children start at 30 and 83, and the
        // native bottom is 123 plus mIndentY.
        y += h + 3;
    }
    ShowText();
}

void CExpandPanel::ShowText()
{
    if (!mCaption.m_hWnd)
        return;
    CString text = mText;
    bool ok = true;
    // The collapsed caption sums up the hidden children: the text "Size" with two enabled children
    // giving "A" and "B" reads "Size A, B". It turns red when ok comes back false; an expanded
    // panel shows its own text in black.
    if (!mExpanded) {
        text += " ";
        bool first = true;
        for (int i = 0; i < mChildren.GetItemCount(); ++i) {
            auto* child = static_cast<CPanel*>(mChildren.GetAt(i));
            if (!child || !child->IsEnabled())
                continue;
            if (!first)
                text += ", ";
            first = false;
            text += child->GetDetailedText(ok);
        }
    }
    UWindowsUtils::SetWindowTextA(&mCaption, text);
    mCaption.SetTextColor(!mExpanded && !ok ? RGB(255, 0, 0) : RGB(0, 0, 0));
}

// Sends a request and changes nothing here; without a listening manager the panel stays as it is.
void CExpandPanel::Expand() { Broadcast(msgExpandPanelExpand, this, nullptr); }

void CExpandPanel::Collaps() { Broadcast(msgExpandPanelCollapse, this, nullptr); }

void CExpandPanel::ExpandSelf()
{
    // Set before Arrange, whose caption depends on it.
    mExpanded = true;
    mExpander.SetCheck(1);
    Arrange();
    ShowText();
}

void CExpandPanel::CollapsSelf()
{
    mExpanded = false;
    mExpander.SetCheck(0);
    // The children are hidden but the window keeps its height until the manager arranges the
    // panels.
    for (int i = 0; i < mChildren.GetItemCount(); ++i)
        if (auto* child = static_cast<CPanel*>(mChildren.GetAt(i)); child && child->m_hWnd)
            child->ShowWindow(SW_HIDE);
    ShowText();
}

CRect CExpandPanel::GetExpanderRect(bool expanded)
{
    // A copy, so cutting the bottom for the collapsed form leaves the native rectangle whole.
    CRect rect = GetNativeRect();
    if (!expanded)
        rect.bottom = mChildrenTop;
    return rect;
}

bool CExpandPanel::IsEnabled()
{
    // A panel with no children, or with disabled ones alone, counts as disabled, and the manager
    // then hides it.
    for (int i = 0; i < mChildren.GetItemCount(); ++i) {
        auto* child = static_cast<CPanel*>(mChildren.GetAt(i));
        if (child && child->IsEnabled())
            return true;
    }
    return false;
}

bool CExpandPanel::ListenToMessage(LONG message, const void* data1, const void* data2)
{
    if (message == msgPanelEnableChanged) {
        Arrange();
        // Passed on after the panel's own layout, because a new height or a hidden panel moves the
        // panels below it.
        Broadcast(msgPanelEnableChanged, nullptr, nullptr);
    }
    return CListener::ListenToMessage(message, data1, data2);
}

void CExpandPanel::OnExpander()
{
    if (mExpanded)
        Collaps();
    else
        Expand();
}

void CExpandPanel::OnPaint()
{
    CPaintDC dc(this);
    // Starts at the second entry, since a line parts a child from the one before it.
    for (int i = 1; i < mChildren.GetItemCount(); ++i) {
        auto* child = static_cast<CPanel*>(mChildren.GetAt(i));
        if (!child || !child->m_hWnd || !child->IsEnabled())
            continue;
        CRect place;
        UWindowsUtils::GetInParentRect(child, &place);
        // The left, right and bottom edges are pushed out of view so that the top edge shows as a
        // line. For a child at 83 it lies at 81, inside the 3-pixel gap that begins at 80.
        const RECT line{-1, place.top - 2, place.right + mIndentY + 999, 999};
        dc.DrawFocusRect(&line);
    }
}

void CPanelManager::AddPanel(CExpandPanel* panel)
{
    if (!panel)
        return;
    // Adding does not place the panel; Arrange has to be called once its window exists.
    mPanels.Add(panel);
    panel->AddListener(this);
}

void CPanelManager::Arrange()
{
    if (!mParent || !mParent->m_hWnd)
        return;
    StWindowUpdate lock(mParent);
    int y = mTopLine;
    CRect client;
    mParent->GetClientRect(&client);
    for (int i = 0; i < mPanels.GetItemCount(); ++i) {
        auto* panel = static_cast<CExpandPanel*>(mPanels.GetAt(i));
        if (!panel || !panel->m_hWnd)
            continue;
        if (!panel->IsEnabled()) {
            panel->ShowWindow(SW_HIDE);
            continue;
        }
        // Must precede the height below, which is read from the native rectangle this call renews.
        panel->Arrange();
        const int height = panel->GetExpanderRect(panel->IsExpanded()).Height();
        panel->MoveWindow(0, y, client.Width(), height, TRUE);
        y += height + 2;
        panel->ShowWindow(SW_SHOW);
    }
    // A top-level parent is fitted to its panels; a parent inside another window keeps its size.
    if (!mParent->GetParent()) {
        CRect window;
        mParent->GetWindowRect(&window);
        // Window height less client height is the frame, and y - 2 drops the gap after the last
        // panel. From a top line of 0, heights 30 and 120 bring y to 154, so a window of 228 with
        // a client height of 200 becomes 180.
        const int height = window.Height() + (y - 2) - client.Height();
        mParent->MoveWindow(window.left, window.top, window.Width(), height, TRUE);
    }
}

void CPanelManager::Paint(CDC* dc)
{
    if (!dc || !mParent || !mParent->m_hWnd)
        return;
    CRect client;
    mParent->GetClientRect(&client);
    for (int i = 0; i < mPanels.GetItemCount(); ++i) {
        auto* panel = static_cast<CExpandPanel*>(mPanels.GetAt(i));
        if (!panel || !panel->m_hWnd || !panel->IsEnabled())
            continue;
        CRect place;
        UWindowsUtils::GetInParentRect(panel, &place);
        // The band fills the 2-pixel gap that Arrange leaves above the panel.
        const RECT band{0, place.top - 2, client.Width(), place.top};
        dc->Draw3dRect(&band, RGB(64, 64, 64), RGB(224, 224, 224));
    }
}

bool CPanelManager::ListenToMessage(LONG message, const void* data1, const void* data2)
{
    if (message == msgExpandPanelExpand || message == msgExpandPanelCollapse) {
        StWindowUpdate lock(mParent);
        for (int i = 0; i < mPanels.GetItemCount(); ++i) {
            auto* panel = static_cast<CExpandPanel*>(mPanels.GetAt(i));
            if (!panel)
                continue;
            // Matches the pointer that Expand and Collaps send, which is the CExpandPanel address
            // itself.
            const bool target = data1 == static_cast<const void*>(panel);
            // Expanding one panel collapses the others, so at most one is left open; a collapse
            // request touches its sender alone.
            if (message == msgExpandPanelExpand) {
                if (target)
                    panel->ExpandSelf();
                else
                    panel->CollapsSelf();
            } else if (target) {
                panel->CollapsSelf();
            }
        }
        // Runs after the loop, so every height follows the new states.
        Arrange();
    } else if (message == msgPanelEnableChanged) {
        Arrange();
    }
    return CListener::ListenToMessage(message, data1, data2);
}
