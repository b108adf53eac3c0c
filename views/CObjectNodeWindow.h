#pragma once
// CObjectNodeWindow: a window that is the top display of a persistent object and draws each child
// object as a node (CObjectNode) in model coordinates, through the window's scales and origins.
// A node may be dragged: a press on a node whose StartDragging gives a drag indicator
// (CNodeDragIndicator, owned by the window for the drag) starts the drag, mouse moves process it
// and the release lets the node act and deletes the indicator. A child display's handle is the
// display itself. The plain node cannot be dragged; subclasses of node and indicator can.
// User-interface thread only.
#include "core/CObjectDisplay.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/CWnd.h"

class CNodeDragIndicator;
class CObjectNodeWindow;

struct RealPoint {
    double x;
    double y;
};

using DragT = int; // 0: not dragging; subclasses define other values

class CObjectNode : public CObjectDisplay {
public:
    // parent: borrowed.
    explicit CObjectNode(CObjectDisplay* parent);
    // The top display's Redraw: the window repaints.
    void Redraw() override;

    // DrawSelf, then each child node in order.
    virtual void Draw(CDC* dc, double xScale, double yScale, int xOrigin, int yOrigin);
    virtual void DrawSelf(CDC* dc, double xScale, double yScale, int xOrigin, int yOrigin);
    // A new indicator the caller owns, or null: the plain node cannot be dragged.
    virtual CNodeDragIndicator* StartDragging(CPoint& point, double xScale, double yScale,
                                              int xOrigin, int yOrigin);
    virtual void StopDragging(CNodeDragIndicator* indicator, CPoint& point, double xScale,
                              double yScale, int xOrigin, int yOrigin);
    virtual void ProcessDragging(CNodeDragIndicator* indicator, CPoint& point, double xScale,
                                 double yScale, int xOrigin, int yOrigin);
    virtual void DragAction(CNodeDragIndicator* indicator, double xScale, double yScale,
                            int xOrigin, int yOrigin);
};

class CNodeDragIndicator {
public:
    // window: borrowed; valid while the indicator lives.
    CNodeDragIndicator(CWnd* window, double xScale, double yScale, int xOrigin, int yOrigin);
    virtual ~CNodeDragIndicator();
    CNodeDragIndicator(const CNodeDragIndicator&) = delete;
    CNodeDragIndicator& operator=(const CNodeDragIndicator&) = delete;

    virtual bool StartDragSelf(RealPoint& point);
    virtual bool EndDrag(RealPoint& point);
    virtual void ProcessSelf(RealPoint& point);
    // Called once to show and once to take the drawing away: draws in an inverting mode.
    virtual void Draw(CDC* dc);

    RealPoint TranslatePoint(POINT& point) const;
    POINT TranslatePoint(RealPoint& point) const;
    bool StartDrag(POINT& point);
    bool EndDrag(POINT& point);
    void Process(POINT& point);
    void Process(RealPoint& point);
    void Refresh(bool shown);
    static bool CloseTo(POINT& a, POINT& b);
    static bool CloseTo(RealPoint& a, RealPoint& b);
    DragT GetDragType() const { return mDragType; }
    RealPoint GetCurrentPoint() const { return mCurrentPoint; }

protected:
    CWnd* mWindow; // borrowed
    RealPoint mCurrentPoint{0.0, 0.0};
    DragT mDragType = 0;
    bool mDrawn = false;
    double mXScale;
    double mYScale;
    int mXOrigin;
    int mYOrigin;
};

class CObjectNodeWindow : public CWnd, public CTopObjectDisplay {
public:
    CObjectNodeWindow();
    ~CObjectNodeWindow() override;

    virtual void Draw(CDC* dc);
    virtual void DrawBackground(CDC* dc);
    virtual void DrawDisplays(CDC* dc);
    virtual void DrawDisplay(CDC* dc, CObjectDisplay* display, double xScale, double yScale,
                             int xOrigin, int yOrigin);
    virtual double GetXScale();
    virtual double GetYScale();
    virtual int GetXOrigin();
    virtual int GetYOrigin();
    // The first child node, in order, for which StartDragging succeeds (borrowed); null when none.
    virtual CObjectNode* DragDisplay(CPoint& point, double xScale, double yScale, int xOrigin,
                                     int yOrigin);
    virtual bool StartDragging(CObjectNode* node, CPoint& point, double xScale, double yScale,
                               int xOrigin, int yOrigin);
    virtual bool StopDragging(CObjectNode* node, CPoint& point, double xScale, double yScale,
                              int xOrigin, int yOrigin);
    virtual bool ProcessDragging(CObjectNode* node, CPoint& point, double xScale, double yScale,
                                 int xOrigin, int yOrigin);

    LONG_PTR CreateChildDisplayHandle(CObjectDisplay* child, CPersistObject* item,
                                      int index) override;
    void DisposeChildDisplayHandle(CObjectDisplay* child) override;
    CObjectDisplay* CreateChildDisplay(CPersistObject* item) override;
    LONG_PTR GetChildDisplayHandle(CObjectDisplay* child) override;
    // The whole client area is invalidated, without erasing.
    void Redraw() override;

    CObjectNode* GetDraggedNode() const { return mDraggedNode; }
    CNodeDragIndicator* GetDragIndicator() const { return mDragIndicator; }

protected:
    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnDestroy();
    // A removed child that is being dragged ends the drag without acting.
    void RemoveChildDisplay(CObjectDisplay* child) override;
    DECLARE_MESSAGE_MAP()

private:
    void ForgetDrag();

    CObjectNode* mDraggedNode = nullptr;          // borrowed: a child display; null when none
    CNodeDragIndicator* mDragIndicator = nullptr; // owned; null when none
};
