/*
 * Draws a tree of nodes in a window and runs the mouse drag of one node at a time. Painting passes
 * the window's scales and origins down through the nodes. A button press looks for the first child
 * that hands over a drag indicator; moves and the release then go to that node together with the
 * indicator. The window owns the indicator but only borrows the node, so both pointers are cleared
 * before the node can go away. Indicators convert between pixels and model coordinates and take
 * their drawing away by drawing it a second time.
 */
#include "views/CObjectNodeWindow.h"

#include <cmath>
#include <cstdlib>

#include "platform/mfc/MessageMap.h"

// ---- node ----

CObjectNode::CObjectNode(CObjectDisplay* parent) : CObjectDisplay(parent) {}

void CObjectNode::Redraw()
{
    // A node that is its own top display would call itself without end, hence the second test.
    CObjectDisplay* top = GetTopDisplay();
    if (top != nullptr && top != this)
        top->Redraw();
}

// A node draws before its children, so they lie on top of it. Scales and origins go down
// unchanged: a child's coordinates are not relative to its parent. Child displays that are not
// nodes are skipped along with everything below them.
void CObjectNode::Draw(CDC* dc, double xScale, double yScale, int xOrigin, int yOrigin)
{
    DrawSelf(dc, xScale, yScale, xOrigin, yOrigin);
    for (int i = 0; i < GetChildDisplayCount(); ++i)
        if (auto* node = dynamic_cast<CObjectNode*>(GetChildDisplay(i)))
            node->Draw(dc, xScale, yScale, xOrigin, yOrigin);
}

void CObjectNode::DrawSelf(CDC*, double, double, int, int) {}

// Null tells the window to go on to the next child.
CNodeDragIndicator* CObjectNode::StartDragging(CPoint&, double, double, int, int)
{
    return nullptr;
}

void CObjectNode::StopDragging(CNodeDragIndicator*, CPoint&, double, double, int, int) {}

void CObjectNode::ProcessDragging(CNodeDragIndicator*, CPoint&, double, double, int, int) {}

void CObjectNode::DragAction(CNodeDragIndicator*, double, double, int, int) {}

// ---- drag indicator ----

CNodeDragIndicator::CNodeDragIndicator(CWnd* window, double xScale, double yScale, int xOrigin,
                                       int yOrigin)
    : mWindow(window), mXScale(xScale), mYScale(yScale), mXOrigin(xOrigin), mYOrigin(yOrigin)
{}

CNodeDragIndicator::~CNodeDragIndicator() = default;

// A subclass that accepts the drag also has to set mDragType to a nonzero value, since Process and
// EndDrag do nothing while it is 0.
bool CNodeDragIndicator::StartDragSelf(RealPoint&) { return false; }

bool CNodeDragIndicator::EndDrag(RealPoint&)
{
    if (mDragType == 0)
        return false;
    Refresh(false);
    return true;
}

void CNodeDragIndicator::ProcessSelf(RealPoint&) {}

void CNodeDragIndicator::Draw(CDC*) {}

// Pixel to model, so the scales must not be 0. With scale 2 and origin 10, pixel 30 becomes (30 -
// 10) / 2 = 10.
RealPoint CNodeDragIndicator::TranslatePoint(POINT& point) const
{
    return RealPoint{(point.x - mXOrigin) / mXScale, (point.y - mYOrigin) / mYScale};
}

// Model to pixel. Adding 0.5 before the cut rounds positive results to the nearest pixel: with
// scale 2 and origin 10, 10.3 gives 30.6, then 31.1, then 31.
POINT CNodeDragIndicator::TranslatePoint(RealPoint& point) const
{
    return POINT{static_cast<LONG>(std::trunc(mXScale * point.x + mXOrigin + 0.5)),
                 static_cast<LONG>(std::trunc(mYScale * point.y + mYOrigin + 0.5))};
}

bool CNodeDragIndicator::StartDrag(POINT& point)
{
    RealPoint model = TranslatePoint(point);
    return StartDragSelf(model);
}

bool CNodeDragIndicator::EndDrag(POINT& point)
{
    RealPoint model = TranslatePoint(point);
    return EndDrag(model);
}

void CNodeDragIndicator::Process(POINT& point)
{
    RealPoint model = TranslatePoint(point);
    Process(model);
}

void CNodeDragIndicator::Process(RealPoint& point)
{
    if (mDragType == 0)
        return;
    // The old drawing has to go before ProcessSelf changes what Draw depends on, because only the
    // identical drawing inverts itself away. ProcessSelf still sees the previous point in
    // mCurrentPoint.
    Refresh(false);
    ProcessSelf(point);
    mCurrentPoint = point;
    Refresh(true);
}

void CNodeDragIndicator::Refresh(bool shown)
{
    // Draw toggles the picture, so a second call for the same state would undo it.
    if (mDrawn == shown)
        return;
    if (mWindow != nullptr && mWindow->GetSafeHwnd() != nullptr) {
        CClientDC dc(mWindow);
        Draw(&dc);
    }
    mDrawn = shown;
}

// Each axis is tested alone and the limit is included: 100 and 104 are close, 100 and 105 are not.
bool CNodeDragIndicator::CloseTo(POINT& a, POINT& b)
{
    return std::abs(a.x - b.x) <= 4 && std::abs(a.y - b.y) <= 4;
}

// The limit is in model units here, so at scale 2 it spans 8 pixels on the screen.
bool CNodeDragIndicator::CloseTo(RealPoint& a, RealPoint& b)
{
    return std::fabs(a.x - b.x) <= 4.0 && std::fabs(a.y - b.y) <= 4.0;
}

// ---- window ----

BEGIN_MESSAGE_MAP(CObjectNodeWindow, CWnd)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CObjectNodeWindow::CObjectNodeWindow() = default;

CObjectNodeWindow::~CObjectNodeWindow() { ForgetDrag(); }

void CObjectNodeWindow::Draw(CDC* dc)
{
    DrawBackground(dc);
    DrawDisplays(dc);
}

// Redraw invalidates without erasing, so a subclass covers the old pixels here.
void CObjectNodeWindow::DrawBackground(CDC*) {}

void CObjectNodeWindow::DrawDisplays(CDC* dc)
{
    // Read once per pass, so that all children are drawn with the same values.
    const double xScale = GetXScale();
    const double yScale = GetYScale();
    const int xOrigin = GetXOrigin();
    const int yOrigin = GetYOrigin();
    for (int i = 0; i < GetChildDisplayCount(); ++i)
        DrawDisplay(dc, GetChildDisplay(i), xScale, yScale, xOrigin, yOrigin);
}

void CObjectNodeWindow::DrawDisplay(CDC* dc, CObjectDisplay* display, double xScale, double yScale,
                                    int xOrigin, int yOrigin)
{
    if (auto* node = dynamic_cast<CObjectNode*>(display))
        node->Draw(dc, xScale, yScale, xOrigin, yOrigin);
}

// With scales of 1 and origins of 0, model coordinates equal client pixels.
double CObjectNodeWindow::GetXScale() { return 1.0; }

double CObjectNodeWindow::GetYScale() { return 1.0; }

int CObjectNodeWindow::GetXOrigin() { return 0; }

int CObjectNodeWindow::GetYOrigin() { return 0; }

// Asks direct children in drawing order, so where two overlapping nodes would both accept, the one
// drawn first wins.
CObjectNode* CObjectNodeWindow::DragDisplay(CPoint& point, double xScale, double yScale,
                                            int xOrigin, int yOrigin)
{
    for (int i = 0; i < GetChildDisplayCount(); ++i) {
        auto* node = dynamic_cast<CObjectNode*>(GetChildDisplay(i));
        if (node != nullptr && StartDragging(node, point, xScale, yScale, xOrigin, yOrigin))
            return node;
    }
    return nullptr;
}

bool CObjectNodeWindow::StartDragging(CObjectNode* node, CPoint& point, double xScale,
                                      double yScale, int xOrigin, int yOrigin)
{
    if (node == nullptr)
        return false;
    // Ownership of the indicator passes to the window here.
    CNodeDragIndicator* indicator = node->StartDragging(point, xScale, yScale, xOrigin, yOrigin);
    if (indicator == nullptr)
        return false;
    delete mDragIndicator; // a drag that never ended
    mDragIndicator = indicator;
    return true;
}

bool CObjectNodeWindow::StopDragging(CObjectNode* node, CPoint& point, double xScale, double yScale,
                                     int xOrigin, int yOrigin)
{
    if (node == nullptr)
        return false;
    // The node finishes the drag and then acts on it; the indicator is deleted only after both
    // calls, as both receive it.
    node->StopDragging(mDragIndicator, point, xScale, yScale, xOrigin, yOrigin);
    node->DragAction(mDragIndicator, xScale, yScale, xOrigin, yOrigin);
    delete mDragIndicator;
    mDragIndicator = nullptr;
    return true;
}

bool CObjectNodeWindow::ProcessDragging(CObjectNode* node, CPoint& point, double xScale,
                                        double yScale, int xOrigin, int yOrigin)
{
    if (node == nullptr)
        return false;
    node->ProcessDragging(mDragIndicator, point, xScale, yScale, xOrigin, yOrigin);
    return true;
}

LONG_PTR CObjectNodeWindow::CreateChildDisplayHandle(CObjectDisplay* child, CPersistObject*, int)
{
    return reinterpret_cast<LONG_PTR>(child);
}

// The handle is the child's own pointer, so there is nothing to release.
void CObjectNodeWindow::DisposeChildDisplayHandle(CObjectDisplay*) {}

CObjectDisplay* CObjectNodeWindow::CreateChildDisplay(CPersistObject* item)
{
    return item != nullptr ? new CObjectNode(this) : nullptr;
}

LONG_PTR CObjectNodeWindow::GetChildDisplayHandle(CObjectDisplay* child)
{
    return reinterpret_cast<LONG_PTR>(child);
}

void CObjectNodeWindow::Redraw()
{
    if (GetSafeHwnd() != nullptr)
        Invalidate(FALSE);
}

void CObjectNodeWindow::RemoveChildDisplay(CObjectDisplay* child)
{
    // Must come before the base call, after which the child may be gone and mDraggedNode would
    // dangle. Capture is given back only if this window holds it.
    if (child != nullptr && child == mDraggedNode) {
        ForgetDrag();
        if (GetSafeHwnd() != nullptr && ::GetCapture() == GetSafeHwnd())
            ::ReleaseCapture();
    }
    CTopObjectDisplay::RemoveChildDisplay(child);
}

// Leaves the mouse capture to the caller.
void CObjectNodeWindow::ForgetDrag()
{
    delete mDragIndicator;
    mDragIndicator = nullptr;
    mDraggedNode = nullptr;
}

void CObjectNodeWindow::OnPaint()
{
    // Constructing the paint context validates the window's dirty area; without it WM_PAINT would
    // keep coming.
    CPaintDC dc(this);
    Draw(&dc);
}

void CObjectNodeWindow::OnLButtonDown(UINT flags, CPoint point)
{
    mDraggedNode = DragDisplay(point, GetXScale(), GetYScale(), GetXOrigin(), GetYOrigin());
    // Capture keeps moves and the release coming here when the pointer leaves the window.
    if (mDraggedNode != nullptr)
        SetCapture();
    CWnd::OnLButtonDown(flags, point);
}

void CObjectNodeWindow::OnMouseMove(UINT flags, CPoint point)
{
    if (mDraggedNode != nullptr)
        ProcessDragging(mDraggedNode, point, GetXScale(), GetYScale(), GetXOrigin(), GetYOrigin());
    CWnd::OnMouseMove(flags, point);
}

void CObjectNodeWindow::OnLButtonUp(UINT flags, CPoint point)
{
    if (mDraggedNode != nullptr) {
        StopDragging(mDraggedNode, point, GetXScale(), GetYScale(), GetXOrigin(), GetYOrigin());
        // Cleared before the capture is released, so messages raised by that find no drag running.
        mDraggedNode = nullptr;
        ::ReleaseCapture();
    }
    CWnd::OnLButtonUp(flags, point);
}

void CObjectNodeWindow::OnLButtonDblClk(UINT flags, CPoint point)
{
    CWnd::OnLButtonDblClk(flags, point);
}

void CObjectNodeWindow::OnDestroy()
{
    // The drag is dropped before SetObject(nullptr) takes the child displays away, one of which
    // may be the dragged node.
    ForgetDrag();
    SetObject(nullptr);
    CWnd::OnDestroy();
}
