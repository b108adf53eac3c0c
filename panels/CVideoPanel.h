#pragma once
// CVideoPanel: previews one media file for front ends that convert a single input: a black video
// area showing the file's first frame, fitted to the output's aspect ratio, above a row of
// playback buttons. When the file's path changes it probes the file in a playback graph, rejects
// a file without the streams the front end needs by emptying its path, and copies what the graph
// found into the input's objects. Files dropped on the video area become the panel's file.
// The file, input, picture, sound and output objects are borrowed from the owner, who keeps them
// alive while they are held or hands over null first. Graph building, probing and the
// notifications that trigger them all run on the user-interface thread.
#include <string>

#include "appkit/CPanel.h"
#include "appkit/CWindowLocator.h"
#include "core/CListener.h"
#include "graph/admin/CFilePlaybackAdministrator.h"
#include "graph/base/CDirectShowWindow.h"
#include "graph/panels/CPlayBackPanel.h"
#include "media/CPersistFile.h"
#include "media/CVideoInput.h"
#include "media/CVideoOutput.h"

class CVideoPanel : public CPanel, public CListener {
public:
    // Which streams a file must have.
    enum EMediaType : LONG { kNeedsVideo = 1, kNeedsAudio = 2, kNeedsBoth = 3 };

    explicit CVideoPanel(CWnd* parent);
    ~CVideoPanel() override;

    // Setting a file does not probe it; a later change of its path does.
    void SetFile(CPersistFile* file);
    void SetVideoInput(CVideoInput* input);
    void SetVideoInfo(CVideoInfo* info);
    void SetAudioInfo(CAudioInfo* info);
    void SetVideoOutput(CVideoOutput* output);
    // What the video area shows while the file's path is empty.
    void SetDrawText(const char* text);
    void SetMediaType(LONG type) { mMediaType = type; }
    // Probe only: no preview graph is kept after a successful probe.
    void SetValidateOnly(bool validateOnly) { mValidateOnly = validateOnly; }

    // Builds the preview graph for the file and pauses on its first frame; false without a file
    // or when no graph can be built.
    bool Activate();
    void Deactivate();
    void RefreshFile();
    void RefreshVideo();
    // Fits the video area to the output's aspect ratio (4/3 without one), centred.
    void PlaceVideo();

    CString GetDetailedText(bool&) override { return CString(); }
    bool Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2) override;
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;

    CDirectShowWindow& GetVideoWindow() { return mVideoWindow; }
    CPlayBackPanel& GetPlayBackPanel() { return mPlayBackPanel; }
    CFileAdjustedPlaybackAdministrator& GetAdministrator() { return mAdministrator; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSize(UINT type, int cx, int cy);
    void OnClose();
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    bool IsUsable() const;
    void CopyFindings();
    void ShowDrawTextIfEmpty();

    CPlayBackPanel mPlayBackPanel;
    CWindowLocator mPlayBackLocator;
    CFileAdjustedPlaybackAdministrator mAdministrator;
    std::string mDrawText;
    CPersistFile* mFile = nullptr;        // watched, borrowed
    CVideoInput* mVideoInput = nullptr;   // watched, borrowed
    CVideoInfo* mVideoInfo = nullptr;     // watched, borrowed
    CAudioInfo* mAudioInfo = nullptr;     // watched, borrowed
    CVideoOutput* mVideoOutput = nullptr; // watched, borrowed
    LONG mMediaType = kNeedsVideo;
    bool mValidateOnly = false;
    CStatic mButtonsArea;
    CDirectShowWindow mVideoWindow;
};
