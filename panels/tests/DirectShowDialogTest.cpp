// The dialog's COM scope: current while the dialog lives when no other scope is, and gone with
// it; an outer scope stays current.
#include <gtest/gtest.h>

#include "panels/CDirectShowDialog.h"
#include "testsupport/QtTestApp.h"

namespace {

TEST(DirectShowDialogTest, TheDialogKeepsComOnlyWhileItLives)
{
    kttest::EnsureQtApp();
    ASSERT_EQ(nullptr, StDirectShow::GetCurrent());
    {
        CDirectShowDialog dialog(11000, nullptr);
        EXPECT_NE(nullptr, StDirectShow::GetCurrent());
    }
    EXPECT_EQ(nullptr, StDirectShow::GetCurrent());
    StDirectShow outer;
    {
        CDirectShowDialog dialog(11000, nullptr);
        EXPECT_EQ(&outer, StDirectShow::GetCurrent());
    }
    EXPECT_EQ(&outer, StDirectShow::GetCurrent());
}

} // namespace
