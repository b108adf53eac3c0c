#pragma once
// CPlayBackPanel: the Play, Pause and Stop buttons (and a position slider in tenths of a
// second) of a playback, on the graph library's panel template. It follows one graph through
// the transport base: the buttons mirror the graph's state on every state notice, and the
// slider follows the position on each refresh tick. The graph is borrowed (SetGraph); the
// panel owns its controls. User-interface thread only.
#include "appkit/CPanel.h"
#include "appkit/CWindowLocator.h"
#include "graph/base/CDirectShowInterface.h"
#include "platform/mfc/CCommonControls.h"
#include "platform/mfc/CControls.h"

class CPlayBackPanel : public CPanel, public CDirectShowInterface {
public:
    explicit CPlayBackPanel(CWnd* parent);
    ~CPlayBackPanel() override = default;

    // Enables or disables the slider; no refresh timer is started for it.
    void EnableSeeker(bool on) override;
    // Play enabled while the graph is not playing, Pause while it plays, Stop while it is not
    // stopped; all three disabled without a graph.
    void ReflectState() override;
    // Range 0..duration x 10 and position x 10, when both can be read.
    void ReflectSeeker() override;

    CSliderCtrl& GetSlider() { return mSlider; }
    CButton& GetPlayButton() { return mPlay; }
    CButton& GetPauseButton() { return mPause; }
    CButton& GetStopButton() { return mStop; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnButtonPlay();
    void OnButtonPause();
    void OnButtonStop();
    // Seeks to the slider's position and shows the picture there on a graph that is not playing.
    void OnReleasedcaptureSliderTime(NMHDR* header, LRESULT* result);
    void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    CWindowLocator mPlayLocator;
    CWindowLocator mPauseLocator;
    CWindowLocator mStopLocator;
    CWindowLocator mSliderLocator;
    CSliderCtrl mSlider;
    CButton mStop;
    CButton mPause;
    CButton mPlay;
};
