/*
 * Checks that the base progress action reports an empty text, zero progress and no detail, and
 * that a parent's detail is the text and progress of its child. Step supplies fixed answers for
 * both roles.
 */
#include "core/CProgressAction.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Step : public CProgressAction {
public:
    Step(double fraction, const char* text, CProgressAction* child)
        : mFraction(fraction), mText(text), mChild(child)
    {}
    char* GetText() override { return mText.data(); }
    double GetProgress() override { return mFraction; }
    CProgressAction* GetChildAction() override { return mChild; }

private:
    double mFraction;
    std::string mText;
    // Borrowed and possibly null; the child must outlive its parent.
    CProgressAction* mChild;
};

TEST(CProgressActionTest, BaseReportsNothing)
{
    CProgressAction base;
    EXPECT_STREQ(base.GetText(), "");
    EXPECT_EQ(base.GetProgress(), 0.0);
    EXPECT_FALSE(base.HasDetail());
    // Starts at 7 so the zero below proves that GetDetail writes its output even without a child.
    double progress = 7;
    EXPECT_EQ(base.GetDetail(progress), nullptr);
    EXPECT_EQ(progress, 0.0);
}

TEST(CProgressActionTest, DetailComesFromTheChild)
{
    Step child(0.5, "file 2 of 4", nullptr);
    Step parent(0.25, "Converting...", &child);
    EXPECT_TRUE(parent.HasDetail());
    double progress = 0;
    EXPECT_STREQ(parent.GetDetail(progress), "file 2 of 4");
    EXPECT_EQ(progress, 0.5);
    EXPECT_EQ(parent.GetDetailProgress(), 0.5);
    EXPECT_STREQ(parent.GetText(), "Converting...");
}

} // namespace
