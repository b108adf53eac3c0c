#pragma once
// CTimer: a periodic tick source for objects that are not windows. An active timer is a system
// timer on the calling thread's main window, served by one timer procedure for all timers;
// each tick is broadcast to the timer's listeners as msgTimerTick (data1 = the timer, data2 =
// null). Identifiers start at kFirstTimerId and are one above the largest active one.
// User-interface thread only: the list of active timers has no lock.
#include "core/CBroadcaster.h"
#include "core/CPointerList.h"
#include "platform/user/UserTypes.h"
#include "platform/win32/WinTypes.h"

constexpr LONG msgTimerTick = 40002000;

class CTimer : public CBroadcaster {
public:
    static constexpr UINT kFirstTimerId = 200;

    CTimer();
    CTimer(const CTimer&) = delete;
    CTimer& operator=(const CTimer&) = delete;
    // Deactivates first.
    ~CTimer() override;

    // Starts ticking every milliseconds under a fresh identifier. An active timer is stopped
    // first, so it never keeps a second system timer. Without a main window on the calling
    // thread the timer stays inactive.
    void Activate(ULONG milliseconds);
    // Stops the timer; harmless when inactive.
    void Deactivate();
    bool IsActive() const { return mTimerHandle != 0; }
    // The identifier the next activation takes.
    static ULONG GetFreeTimerId();
    // The identifier of the last activation.
    ULONG GetTimerId() const { return mTimerId; }
    // Broadcasts msgTimerTick.
    virtual void OnTimer();

    // The active timers in activation order (borrowed entries), made on first use.
    static CPointerList& GetTimerList();

private:
    static void TimerProc(HWND hwnd, UINT message, UINT_PTR id, DWORD time);

    UINT mTimerHandle = 0; // the system's answer to SetTimer; 0 while inactive
    UINT mTimerId = 0;
    HWND mWindow = nullptr; // the window the system timer was set on
};
