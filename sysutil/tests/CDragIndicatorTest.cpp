// The drag indicator: the rectangles of drag and move sequences and how often the frame is
// drawn and erased (through a recording frame), then the real rubber band on an Xvfb screen of
// the test's own (skipped, saying why, where Xvfb is missing) and without any display.
#include "sysutil/CDragIndicator.h"

#include <gtest/gtest.h>

#include <vector>

#include "testsupport/XvfbServer.h"

using namespace kttest;

namespace {

// One screen operation in the order it happened. For an erase, rect is all zeros, because
// EraseFrame is not told which frame it removes.
struct SFrameCall {
    bool draw;
    RECT rect;
};

// Records what would reach the screen; drawing always succeeds unless told otherwise.
class CRecordingIndicator : public CDragIndicator {
public:
    CRecordingIndicator() : CDragIndicator(nullptr) {}
    std::vector<SFrameCall> calls;
    bool canDraw = true;
    int Draws() const { return Count(true); }
    int Erases() const { return Count(false); }

protected:
    // The result tells the base class whether a frame is now on the screen. With canDraw false
    // nothing is recorded and IsDrawn has to stay false.
    bool DrawFrame(const RECT& rect) override
    {
        if (canDraw)
            calls.push_back({true, rect});
        return canDraw;
    }
    void EraseFrame() override { calls.push_back({false, RECT{}}); }

private:
    int Count(bool draw) const
    {
        int count = 0;
        for (const SFrameCall& call : calls)
            count += call.draw == draw ? 1 : 0;
        return count;
    }
};

void ExpectRect(const RECT& rect, int left, int top, int right, int bottom)
{
    EXPECT_EQ(rect.left, left);
    EXPECT_EQ(rect.top, top);
    EXPECT_EQ(rect.right, right);
    EXPECT_EQ(rect.bottom, bottom);
}

} // namespace

TEST(DragIndicatorTest, NoRectangleBeforeTheFirstDragOrMove)
{
    CRecordingIndicator indicator;
    RECT rect{1, 2, 3, 4};
    EXPECT_FALSE(indicator.GetDrawRect(rect));
    // Without coordinates Draw must stop before it reaches DrawFrame, or a call would be recorded
    // here.
    indicator.Draw();
    EXPECT_TRUE(indicator.calls.empty());
}

TEST(DragIndicatorTest, TheFirstDragSetsTheAnchorWithoutDrawing)
{
    CRecordingIndicator indicator;
    indicator.Drag(10, 10);
    EXPECT_TRUE(indicator.calls.empty());
    RECT rect{};
    ASSERT_TRUE(indicator.GetDrawRect(rect));
    // The rectangle exists after one point but is empty: both corners are the anchor.
    ExpectRect(rect, 10, 10, 10, 10);
}

TEST(DragIndicatorTest, EachLaterDragErasesAndDrawsTheOrderedRectangle)
{
    CRecordingIndicator indicator;
    indicator.Drag(10, 10);
    indicator.Drag(50, 40);
    // One call and not two: nothing was on the screen before this drag, so there was nothing to
    // erase.
    ASSERT_EQ(indicator.calls.size(), 1u);
    ExpectRect(indicator.calls[0].rect, 10, 10, 50, 40);
    indicator.Drag(5, 60);
    ASSERT_EQ(indicator.calls.size(), 3u);
    EXPECT_FALSE(indicator.calls[1].draw);
    EXPECT_TRUE(indicator.calls[2].draw);
    // The anchor stays at 10,10 while the pointer goes to 5,60. The x values therefore change
    // places: left is 5 and right is the anchor's 10, while top stays 10 and bottom becomes 60.
    ExpectRect(indicator.calls[2].rect, 5, 10, 10, 60);
    EXPECT_TRUE(indicator.IsDrawn());
}

TEST(DragIndicatorTest, DraggingEitherWayGivesTheSameRectangle)
{
    // The first three drags start at different corners of the same box, 20,30 to 200,150. The last
    // starts at negative coordinates, which must come through unclamped as left -40 and top -5.
    const struct {
        short fromX, fromY, toX, toY;
    } drags[] = {{20, 30, 200, 150}, {200, 150, 20, 30}, {200, 30, 20, 150}, {-40, -5, 20, 150}};
    for (const auto& drag : drags) {
        CRecordingIndicator indicator;
        indicator.Drag(drag.fromX, drag.fromY);
        indicator.Drag(drag.toX, drag.toY);
        RECT rect{};
        ASSERT_TRUE(indicator.GetDrawRect(rect));
        ExpectRect(rect, std::min(drag.fromX, drag.toX), std::min(drag.fromY, drag.toY),
                   std::max(drag.fromX, drag.toX), std::max(drag.fromY, drag.toY));
    }
}

TEST(DragIndicatorTest, UndrawTwiceErasesOnce)
{
    CRecordingIndicator indicator;
    indicator.Move(1, 2, 30, 40);
    indicator.Undraw();
    indicator.Undraw();
    EXPECT_EQ(indicator.Draws(), 1);
    EXPECT_EQ(indicator.Erases(), 1);
    EXPECT_FALSE(indicator.IsDrawn());
    // Drawing again shows the same rectangle once more; a second Draw adds nothing.
    indicator.Draw();
    indicator.Draw();
    // One draw came from the Move and one from the first Draw after the erase.
    EXPECT_EQ(indicator.Draws(), 2);
}

TEST(DragIndicatorTest, MovesEraseOnlyWhatWasDrawn)
{
    CRecordingIndicator indicator;
    indicator.Move(100, 80, 10, 20);
    indicator.Move(0, 0, 640, 480);
    indicator.Move(5, 5, 6, 6);
    EXPECT_EQ(indicator.Draws(), 3);
    // The sequence is draw, erase, draw, erase, draw: the first move finds nothing to erase and
    // the last frame is still showing.
    EXPECT_EQ(indicator.Erases(), 2);
    // Move also accepts its corners in either order: 100,80 and 10,20 are sorted into 10,20 to
    // 100,80.
    ExpectRect(indicator.calls[0].rect, 10, 20, 100, 80);
    ExpectRect(indicator.calls.back().rect, 5, 5, 6, 6);
}

TEST(DragIndicatorTest, AFrameThatCannotBeDrawnIsNeverErased)
{
    CRecordingIndicator indicator;
    indicator.canDraw = false;
    indicator.Move(0, 0, 50, 50);
    EXPECT_FALSE(indicator.IsDrawn());
    indicator.Drag(60, 60);
    indicator.Undraw();
    // The Drag and the Undraw would each erase a frame that was showing. As DrawFrame returned
    // false, neither may do so.
    EXPECT_EQ(indicator.Erases(), 0);
}

TEST(DragIndicatorTest, WithoutADisplayNothingIsDrawnAndTheReasonIsGiven)
{
    StNoDisplay noDisplay;
    CDragIndicator indicator(nullptr);
    indicator.Move(0, 0, 50, 50);
    EXPECT_FALSE(indicator.IsDrawn());
    EXPECT_NE(indicator.GetUnavailableReason().find("X11 display"), std::string::npos);
    RECT rect{};
    // The coordinates are kept even though the frame could not be shown, so a missing display
    // affects only the drawing.
    EXPECT_TRUE(indicator.GetDrawRect(rect));
}

TEST(DragIndicatorXvfbTest, TheFrameShowsOnTheScreenAndGoesAway)
{
    if (!HaveXvfb())
        GTEST_SKIP() << "Xvfb is not installed; the rubber band needs an X11 screen.";
    // Declared before the client and the indicator so that it is destroyed after them and the
    // screen outlives its users.
    StXvfb xvfb(320, 240);
    ASSERT_TRUE(xvfb.Running());
    CXClient client;
    ASSERT_TRUE(client.Connected());
    SXRect shown;
    {
        // The inner scope ends the indicator's life while the client is still connected and can
        // look at what remains on the screen.
        CDragIndicator indicator(nullptr);
        ASSERT_TRUE(indicator.GetUnavailableReason().empty()) << indicator.GetUnavailableReason();
        indicator.Drag(200, 150);
        EXPECT_FALSE(client.FramelessBounds(&shown));
        indicator.Drag(40, 30);
        ASSERT_TRUE(indicator.IsDrawn());
        ASSERT_TRUE(client.FramelessBounds(&shown));
        EXPECT_EQ(shown.left, 40);
        EXPECT_EQ(shown.top, 30);
        EXPECT_EQ(shown.right, 200);
        EXPECT_EQ(shown.bottom, 150);
        indicator.Drag(100, 200);
        ASSERT_TRUE(client.FramelessBounds(&shown));
        // The anchor 200,150 still holds, so a drag to 100,200 spans x 100 to 200 and y 150 to
        // 200. The earlier top of 30 must be gone.
        EXPECT_EQ(shown.left, 100);
        EXPECT_EQ(shown.top, 150);
        EXPECT_EQ(shown.right, 200);
        EXPECT_EQ(shown.bottom, 200);
        indicator.Undraw();
        EXPECT_FALSE(client.FramelessBounds(&shown));
        indicator.Draw();
        // The frame is left showing as the scope ends, so the last check covers a destructor that
        // has a visible frame to remove.
        EXPECT_TRUE(client.FramelessBounds(&shown));
    }
    // The indicator's windows go with it.
    EXPECT_FALSE(client.FramelessBounds(&shown));
}
