/*
 * Replaces the tick counter with a variable that the tests move by hand, so passed and estimated
 * times can be checked exactly without waiting. A small subclass supplies the progress fraction
 * and the child action. The tests start an action, advance the tick, set the fraction and read the
 * times back. The fixture installs the test clock before each test and restores the previous
 * source afterwards.
 */
#include "sysutil/CWindowsProgressAction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/UTimecodeUtils.h"
#include "platform/win32/Time.h"

namespace {

// A test clock for GetTickCount.
DWORD gTick = 0;
DWORD TestTick() { return gTick; }

class CFixedProgress : public CWindowsProgressAction {
public:
    double GetProgress() override { return mProgress; }
    CProgressAction* GetChildAction() override { return mChild; }
    double mProgress = 0.0;
    CProgressAction* mChild = nullptr;
};

class CWindowsProgressActionTest : public ::testing::Test {
protected:
    void SetUp() override { mPrevious = SetTickCountSource(&TestTick); }
    void TearDown() override { SetTickCountSource(mPrevious); }
    TickCountSource mPrevious = nullptr;
};

// The estimate's rule, independently: remaining share over done share times the whole
// seconds passed, rounded half up.
double Expected(double p, DWORD elapsedMs)
{
    // Part seconds are dropped before the division: 10999 ms counts as 10 s, so at p = 0.5 the
    // result is 10 and not 11. The caller must not pass a p of zero.
    const double seconds = std::floor(elapsedMs / 1000.0);
    return std::floor((1.0 - p) / p * seconds + 0.5);
}

TEST_F(CWindowsProgressActionTest, PassedTimeCountsWholeSecondsAcrossATickWrap)
{
    CFixedProgress action;
    gTick = 123456;
    EXPECT_EQ(action.GetPassedTime(), 123.0); // before any start: since system start
    action.StartProgress();
    EXPECT_EQ(action.GetStartTick(), 123456u);
    gTick += 999;
    EXPECT_EQ(action.GetPassedTime(), 0.0);
    gTick += 1;
    EXPECT_EQ(action.GetPassedTime(), 1.0);

    gTick = 0xFFFFFFFFu - 1500; // the counter wraps while the work runs
    action.StartProgress();
    // The tick wraps round to 2499, below the start tick. Unsigned 32-bit subtraction still gives
    // 4000 ms.
    gTick += 4000;
    EXPECT_EQ(action.GetPassedTime(), 4.0);
}

TEST_F(CWindowsProgressActionTest, EstimatesFromTheFractionDone)
{
    struct Case {
        double p;
        DWORD elapsedMs;
    } cases[] = {{0.25, 30000},   {0.5, 10999},  {0.1, 7000},
                 {0.3333, 61000}, {0.9, 123000}, {0.75, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p << " after " << c.elapsedMs);
        CFixedProgress action;
        gTick = 5000;
        action.StartProgress();
        gTick += c.elapsedMs;
        action.mProgress = c.p;
        // A quarter done after 30 s leaves 0.75 / 0.25 * 30 = 90 s. The 500 ms case has no whole
        // second yet and expects 0.
        EXPECT_EQ(action.GetEstimateTime(), Expected(c.p, c.elapsedMs));
        EXPECT_EQ(action.GetLastTick(), gTick);
    }
}

TEST_F(CWindowsProgressActionTest, NoProgressBackwardsProgressOrNonsenseGiveSaneEstimates)
{
    CFixedProgress action;
    gTick = 1000;
    action.StartProgress();
    gTick += 60000;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // One action takes all the values in turn, so the final 0.6, 0.2 and 0.05 also show progress
    // falling back. Each estimate must depend on the current fraction alone.
    const double values[] = {0.0, -0.0, -0.5, -1e-300, 1e-300, 1e-12, 1.0,
                             1.5, inf,  -inf, nan,     0.6,    0.2,   0.05};
    for (double p : values) {
        SCOPED_TRACE(p);
        action.mProgress = p;
        const double estimate = action.GetEstimateTime();
        EXPECT_TRUE(std::isfinite(estimate));
        EXPECT_GE(estimate, 0.0);
        // For 1e-300 the plain formula gives about 6e301 seconds, so a cap is needed before the
        // value is converted to ULONG below.
        EXPECT_LE(estimate, CWindowsProgressAction::kMaxEstimateSeconds);
        EXPECT_EQ(estimate, std::floor(estimate));
        // Written as a negated comparison so that NaN, which compares false with everything, is
        // expected to give 0 as well.
        if (!(p > 0.0) || p >= 1.0) {
            EXPECT_EQ(estimate, 0.0);
        }
        // Leaves out the tiny fractions, where the cap replaces the formula. For 0.05 the result
        // is 0.95 / 0.05 * 60 = 1140.
        if (p > 0.01 && p < 1.0) {
            EXPECT_EQ(estimate, Expected(p, 60000));
        }
        // The text the progress dialog shows stays within its hours.
        const std::string text = UTimecodeUtils::FullFormat(static_cast<ULONG>(estimate));
        EXPECT_FALSE(text.empty());
        const size_t hours = text.find(" hour");
        if (hours != std::string::npos) {
            EXPECT_LE(std::stoul(text.substr(0, hours)), 99u);
        }
    }
}

TEST_F(CWindowsProgressActionTest, DetailTimesComeFromTheChild)
{
    CFixedProgress parent;
    gTick = 0;
    // With no child both detail times read as zero.
    EXPECT_EQ(parent.GetDetailPassedTime(), 0.0);
    EXPECT_EQ(parent.GetDetailEstimateTime(), 0.0);
    CFixedProgress child;
    parent.mChild = &child;
    gTick = 2000;
    child.StartProgress();
    gTick += 20000;
    child.mProgress = 0.5;
    EXPECT_EQ(parent.GetDetailPassedTime(), 20.0);
    EXPECT_EQ(parent.GetDetailEstimateTime(), Expected(0.5, 20000));
    CProgressAction plain; // a child that keeps no time
    parent.mChild = &plain;
    // The plain base class is not a CWindowsProgressAction, so the parent has to notice that and
    // answer zero.
    EXPECT_EQ(parent.GetDetailEstimateTime(), 0.0);
}

} // namespace
