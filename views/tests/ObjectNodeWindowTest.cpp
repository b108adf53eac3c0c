// The node window and its drag indicator: model and window coordinates, closeness, drawing once
// to show and once to hide, a node drag from press to release with the node acting once, no drag
// with the plain node, and a node removed mid-drag whose indicator goes with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CPersistList.h"
#include "testsupport/QtTestApp.h"
#include "views/CObjectNodeWindow.h"

namespace {

// Shared by nodes and indicators so that one list shows the order of their calls. It outlives each
// test, so SetUp empties it.
std::vector<std::string> gLog;

class CCountingIndicator : public CNodeDragIndicator {
public:
    using CNodeDragIndicator::CNodeDragIndicator;
    // Logged because the window deletes the indicator itself; the test sees when that happens
    // relative to the node's calls.
    ~CCountingIndicator() override { gLog.push_back("indicator deleted"); }
    // The type and the point are set before Refresh, which draws at once and should find them
    // ready.
    bool StartDragSelf(RealPoint& point) override
    {
        mDragType = 1;
        mCurrentPoint = point;
        Refresh(true);
        return true;
    }
    // Counts hiding as well as showing, since both go through Draw.
    void Draw(CDC*) override { ++draws; }
    int draws = 0;
};

class CDraggableNode : public CObjectNode {
public:
    using CObjectNode::CObjectNode;
    // Creates and starts the indicator, then hands it to the window, which deletes it when the
    // drag ends. The cast crosses from the display side of the window object to its CWnd side.
    CNodeDragIndicator* StartDragging(CPoint& point, double xScale, double yScale, int xOrigin,
                                      int yOrigin) override
    {
        auto* indicator = new CCountingIndicator(dynamic_cast<CWnd*>(GetTopDisplay()), xScale,
                                                 yScale, xOrigin, yOrigin);
        POINT p = point;
        indicator->StartDrag(p);
        return indicator;
    }
    void ProcessDragging(CNodeDragIndicator* indicator, CPoint& point, double, double, int,
                         int) override
    {
        POINT p = point;
        indicator->Process(p);
        // Logs the model coordinate, not the window one, so the log also checks the conversion.
        gLog.push_back("move " + std::to_string(indicator->GetCurrentPoint().x));
    }
    void StopDragging(CNodeDragIndicator* indicator, CPoint& point, double, double, int,
                      int) override
    {
        POINT p = point;
        indicator->EndDrag(p);
        gLog.push_back("stop");
    }
    void DragAction(CNodeDragIndicator*, double, double, int, int) override
    {
        gLog.push_back("act");
    }
};

class CTestHolder : public CPersistObject {
public:
    CPersistList items;
};

class CTestNodeWindow : public CObjectNodeWindow {
public:
    CPersistList* GetList(CPersistObject* object) override
    {
        return object != nullptr ? &static_cast<CTestHolder*>(object)->items : nullptr;
    }
    // The flag is read when a display is made, so a test must set it before SetObject.
    CObjectDisplay* CreateChildDisplay(CPersistObject* item) override
    {
        if (item == nullptr)
            return nullptr;
        return draggable ? new CDraggableNode(this) : CObjectNodeWindow::CreateChildDisplay(item);
    }
    // With the origin of 10 below, a window x of 50 becomes (50 - 10) / 2 = 20 in the model.
    double GetXScale() override { return 2.0; }
    int GetXOrigin() override { return 10; }
    bool draggable = true;
};

// Shows a list of one plain object. The holder is declared before the window, so it outlives the
// window's displays.
class ObjectNodeWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        kttest::EnsureQtApp();
        gLog.clear();
        ASSERT_TRUE(
            window.CreateEx(0, nullptr, "nodes", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
        holder.items.Add(new CPersistObject);
    }
    void TearDown() override { window.DestroyWindow(); }
    void Mouse(UINT message, int x, int y)
    {
        // The wParam 1 is MK_LBUTTON: the button is down during press and move, and up on release.
        window.SendMessage(message, message == WM_LBUTTONUP ? 0 : 1, MAKELPARAM(x, y));
    }
    CTestHolder holder;
    CTestNodeWindow window;
};

} // namespace

// Needs no window, since conversion and closeness are plain arithmetic. Window x 30 gives (30 -
// 10) / 2 = 10, and back 10 * 2 + 10 = 30; y has scale 1 and origin 0 and stays 7.
TEST(NodeDragIndicator, TranslatesBetweenWindowAndModelAndTellsClosePoints)
{
    CNodeDragIndicator indicator(nullptr, 2.0, 1.0, 10, 0);
    POINT window{30, 7};
    const RealPoint model = indicator.TranslatePoint(window);
    EXPECT_DOUBLE_EQ(model.x, 10.0);
    EXPECT_DOUBLE_EQ(model.y, 7.0);
    RealPoint back{10.0, 7.0};
    const POINT again = indicator.TranslatePoint(back);
    EXPECT_EQ(again.x, 30);
    EXPECT_EQ(again.y, 7);
    // The near point is 4 away on both axes and still counts as close; 5 away on x alone does not.
    POINT a{10, 10}, near{14, 6}, far{15, 10};
    EXPECT_TRUE(CNodeDragIndicator::CloseTo(a, near));
    EXPECT_FALSE(CNodeDragIndicator::CloseTo(a, far));
    EXPECT_EQ(indicator.GetDragType(), 0);
    EXPECT_FALSE(indicator.EndDrag(window)); // not dragging
}

// The press creates the indicator and captures the mouse, the move redraws it, and the release
// stops the drag, lets the node act and then deletes the indicator.
TEST_F(ObjectNodeWindowTest, ANodeDragRunsFromPressToReleaseAndTheNodeActsOnce)
{
    window.SetObject(&holder);
    Mouse(WM_LBUTTONDOWN, 30, 5);
    ASSERT_NE(window.GetDraggedNode(), nullptr);
    auto* indicator = static_cast<CCountingIndicator*>(window.GetDragIndicator());
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(::GetCapture(), window.GetSafeHwnd());
    EXPECT_EQ(indicator->draws, 1);
    indicator->Refresh(true); // already drawn: nothing
    EXPECT_EQ(indicator->draws, 1);
    Mouse(WM_MOUSEMOVE, 50, 5);
    // One draw from the press plus two from the move.
    EXPECT_EQ(indicator->draws, 3); // taken away, then put back
    Mouse(WM_LBUTTONUP, 50, 5);
    // Window x 50 is 20 in the model, and std::to_string prints six decimals. After the release
    // the indicator pointer is dangling, so the checks below ask the window instead.
    EXPECT_EQ(gLog,
              (std::vector<std::string>{"move 20.000000", "stop", "act", "indicator deleted"}));
    EXPECT_EQ(window.GetDraggedNode(), nullptr);
    EXPECT_EQ(window.GetDragIndicator(), nullptr);
    EXPECT_NE(::GetCapture(), window.GetSafeHwnd());
}

// The press lands where the draggable node would start a drag, so only the kind of node makes the
// difference.
TEST_F(ObjectNodeWindowTest, ThePlainNodeIsNeverDragged)
{
    window.draggable = false;
    window.SetObject(&holder);
    ASSERT_EQ(window.GetChildDisplayCount(), 1);
    // In this window a display's handle is the display's own address.
    EXPECT_EQ(window.GetChildDisplayHandle(window.GetChildDisplay(0)),
              reinterpret_cast<LONG_PTR>(window.GetChildDisplay(0)));
    Mouse(WM_LBUTTONDOWN, 30, 5);
    EXPECT_EQ(window.GetDraggedNode(), nullptr);
    EXPECT_EQ(window.GetDragIndicator(), nullptr);
}

// Removing the item takes its display away while the window still holds the drag, so the window
// must drop both node and indicator.
TEST_F(ObjectNodeWindowTest, ANodeRemovedDuringItsDragTakesTheDragAlong)
{
    window.SetObject(&holder);
    Mouse(WM_LBUTTONDOWN, 30, 5);
    ASSERT_NE(window.GetDraggedNode(), nullptr);
    CPersistObject* item = holder.items.GetAt(0);
    holder.items.Remove(item);
    delete item;
    EXPECT_EQ(window.GetDraggedNode(), nullptr);
    EXPECT_EQ(window.GetDragIndicator(), nullptr);
    // The rest of the gesture still arrives. With the drag gone it must reach no node, so the log
    // gains no "move", "stop" or "act".
    Mouse(WM_MOUSEMOVE, 60, 5);
    Mouse(WM_LBUTTONUP, 60, 5);
    EXPECT_EQ(gLog, (std::vector<std::string>{"indicator deleted"}));
}

// The window gives up the object and its displays, while the list keeps its item. TearDown then
// calls DestroyWindow a second time, on a window already destroyed.
TEST_F(ObjectNodeWindowTest, DestroyingTheWindowLetsGoOfTheObject)
{
    window.SetObject(&holder);
    window.DestroyWindow();
    EXPECT_EQ(window.GetObjectA(), nullptr);
    EXPECT_EQ(window.GetChildDisplayCount(), 0);
    EXPECT_EQ(holder.items.GetItemCount(), 1);
}
