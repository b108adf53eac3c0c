#include "sysutil/CWindowsProgressAction.h"

#include <cmath>

#include "platform/win32/Time.h"

namespace {
// Whole seconds between two tick counts; unsigned 32-bit arithmetic keeps a wrap of the
// counter (after about 49.7 days) right.
DWORD WholeSeconds(DWORD now, DWORD start) { return static_cast<DWORD>(now - start) / 1000; }
} // namespace

CWindowsProgressAction::CWindowsProgressAction() { mText[0] = 0; }

void CWindowsProgressAction::StartProgress()
{
    mStartTick = mLastTick = GetTickCount();
    mText[0] = 0;
}

double CWindowsProgressAction::GetPassedTime() { return WholeSeconds(GetTickCount(), mStartTick); }

double CWindowsProgressAction::GetEstimateTime()
{
    const DWORD now = GetTickCount();
    mLastTick = now;
    const double seconds = WholeSeconds(now, mStartTick);
    const double p = GetProgress();
    // No progress yet (or a fraction that is not one) and work done both leave nothing to say.
    if (!(p > 0.0) || p >= 1.0)
        return 0.0;
    const double estimate = (1.0 - p) / p * seconds + 0.5;
    if (!(estimate < kMaxEstimateSeconds))
        return kMaxEstimateSeconds;
    return std::trunc(estimate);
}

double CWindowsProgressAction::GetDetailPassedTime()
{
    auto* child = dynamic_cast<CWindowsProgressAction*>(GetChildAction());
    return child ? child->GetPassedTime() : 0.0;
}

double CWindowsProgressAction::GetDetailEstimateTime()
{
    auto* child = dynamic_cast<CWindowsProgressAction*>(GetChildAction());
    return child ? child->GetEstimateTime() : 0.0;
}
