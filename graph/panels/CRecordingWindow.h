#pragma once
// CRecordingWindow: the status window of a recording. It shows "Recording...", "Paused" or
// "Ready" at the top left and the elapsed recording time at the bottom centre, refreshed twice
// a second while recording. The clock follows the administrator's state notices: it runs while
// the administrator plays, holds while it is paused (time spent paused is not counted) and
// goes back to zero when it stops. The administrator is borrowed (watched, never owned); the
// window owns its timer. User-interface thread only.
#include "appkit/CTimer.h"
#include "core/CListener.h"
#include "platform/mfc/CRect.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CWnd.h"

class CDC;
class CDirectShowAdministrator;

class CRecordingWindow : public CWnd, public CListener {
public:
    CRecordingWindow();
    ~CRecordingWindow() override;

    // Nothing for the administrator held; otherwise follows the new one (null: none). The
    // texts are not refreshed here.
    void SetAdministrator(CDirectShowAdministrator* administrator);
    CDirectShowAdministrator* GetAdministrator() const { return mAdministrator; }
    // Moves the clock to the administrator's state: paused, playing or stopped.
    void Refresh();

    // The clock's transitions; each refreshes both texts.
    void Play();
    void Pause();
    void Stop();
    CString CalculateStatus() const;
    CString CalculateTimecode() const;
    void SetStatus(const char* text);
    void SetTimecode(const char* text);

    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;

    const CString& GetStatus() const { return mStatus; }
    const CString& GetTimecode() const { return mTimecode; }
    bool IsTimerActive() const { return mTimer.IsActive(); }

protected:
    void DrawStatusText(CDC* dc);
    void DrawTimecodeText(CDC* dc);
    int OnCreate(LPCREATESTRUCT create);
    void OnClose();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    CString mStatus;
    CRect mStatusRect;
    CString mTimecode;
    CRect mTimecodeRect;
    CTimer mTimer;
    DWORD mStartTime = 0;   // ms (timeGetTime); 0 while the clock is not running
    DWORD mPauseTime = 0;   // when the current pause began; 0 while not paused
    DWORD mPausedTotal = 0; // ms spent in earlier pauses
    CDirectShowAdministrator* mAdministrator = nullptr; // borrowed
};
