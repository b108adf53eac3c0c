#pragma once
// CProgressDialog: the modeless window that shows a long task while the message loop keeps
// running: text, bar, time passed and estimated time left, and a second row for a sub-task.
// Once a second (its CTimer) it polls a CWindowsProgressAction that it does not own. Cancel is
// reported by broadcasting msgProgressCanceled; the task's owner stops it and calls End.
// User-interface thread only; Start needs the thread's main window (for the timer).
#include "appkit/CTimer.h"
#include "core/CBroadcaster.h"
#include "core/CListener.h"
#include "platform/mfc/CControls.h"
#include "platform/mfc/CDialog.h"
#include "sysutil/CWindowsProgressAction.h"

constexpr LONG msgProgressCanceled = 665034;

class CProgressDialog : public CDialog, public CBroadcaster, public CListener {
public:
    static constexpr UINT kPollMilliseconds = 1000;

    explicit CProgressDialog(CWnd* parent = nullptr);
    ~CProgressDialog() override;

    // Borrowed; must outlive the ticks (until End, or until Cancel was reported).
    void SetAction(CWindowsProgressAction* action) { mAction = action; }
    // Creates the window once, titles and shows it, and starts the ticks.
    void Start(const char* title);
    // Stops the ticks and closes the window; the object can be started again.
    void End();
    // One refresh from the action; nothing without one.
    void UpdateProgress();
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;
    CTimer& GetTimer() { return mTimer; }

    BOOL OnInitDialog() override;
    // Stops the ticks and reports the cancel; the window stays.
    void OnCancel() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnClose();
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    static void SetEstimate(CStatic& line, double fraction, double estimate);

    CTimer mTimer;
    CWindowsProgressAction* mAction = nullptr; // borrowed
    CStatic mDetailEstimate;
    CStatic mEstimate;
    CStatic mDetailPassed;
    CStatic mPassed;
    CProgressCtrl mDetailBar;
    CStatic mDetailText;
    CProgressCtrl mBar;
    CStatic mText;
};
