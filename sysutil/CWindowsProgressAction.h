#pragma once
// CWindowsProgressAction: a progress action that also measures time: it remembers the tick
// count at StartProgress and reports the whole seconds passed and an estimate of the seconds
// left from the fraction done. Long-running tasks derive from it; the progress dialog polls it
// on the user-interface thread. The ticks are written by StartProgress and GetEstimateTime,
// which the owner and the polling thread call in turn, not at once.
#include "core/CProgressAction.h"
#include "platform/win32/WinTypes.h"

class CWindowsProgressAction : public CProgressAction {
public:
    // An estimate is never larger than this (99:59:59): a fraction so small that it would
    // give more says nothing, and the progress texts stay readable.
    static constexpr double kMaxEstimateSeconds = 359999.0;

    CWindowsProgressAction();
    ~CWindowsProgressAction() override = default;

    // Start and last tick := the current tick count; the text is emptied.
    virtual void StartProgress();
    // Whole seconds since StartProgress (since system start before it), wrap-safe.
    virtual double GetPassedTime();
    // Whole seconds left, estimated from GetProgress: (1 - p) / p x seconds passed, rounded
    // half up. 0 before any progress or once done; a fraction outside 0..1 (or not a number)
    // counts as no progress below and as done above, and the estimate is capped at
    // kMaxEstimateSeconds.
    virtual double GetEstimateTime();
    // The child action's times; 0 without a child (or a child that keeps no time).
    virtual double GetDetailPassedTime();
    virtual double GetDetailEstimateTime();

    DWORD GetStartTick() const { return mStartTick; }
    DWORD GetLastTick() const { return mLastTick; }

protected:
    // Text buffer for subclasses; emptied by the constructor and StartProgress.
    char mText[128];

private:
    DWORD mStartTick = 0;
    DWORD mLastTick = 0;
};
