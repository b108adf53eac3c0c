#pragma once
// CVideoTypeController: edits the output file type of a CVideoType through one list and shows
// the settings panels that belong to the chosen type: for video output the video and audio
// groups for AVI and the Windows Media panel for Windows Media; for audio output the audio codec
// panel unless the type is Windows Media, which shows the Windows Media panel. It also builds
// the one-line summary of the whole output setting. The type, the list and the panels are
// borrowed. User-interface thread.
#include "appkit/CExpandPanel.h"
#include "core/CObjectController.h"
#include "media/CVideoType.h"
#include "platform/mfc/CControls.h"

class CVideoCodecPanel;
class CAudioCodecPanel;
class CWindowsMediaPanel;

class CVideoTypeController : public CObjectController {
public:
    // audioMode: list the audio output types instead of the video ones.
    explicit CVideoTypeController(bool audioMode) : mAudioMode(audioMode) {}
    ~CVideoTypeController() override = default;

    void SetControls(CComboBox* fileType) { mFileType = fileType; }
    void SetExpandPanels(CExpandPanel* videoExpand, CVideoCodecPanel* videoCodec,
                         CExpandPanel* audioExpand, CAudioCodecPanel* audioCodec,
                         CWindowsMediaPanel* windowsMedia);
    void SetWindows(CAudioCodecPanel* audioCodec, CWindowsMediaPanel* windowsMedia);
    void SetVideoType(CVideoType* type);
    CVideoType* GetVideoType() const { return mVideoType; }

    // The list index of a type in the mode's table, or -1; the type of an index, or -1.
    static int IndexOfType(bool audioMode, ESplitterType type);
    static int TypeOfIndex(bool audioMode, int index);

    void PopulateSplitterTypeCombo();
    void ReflectSplitterType();
    void EnterSplitterType();
    void Refresh() override;
    // "AVI", "WMV", ... followed by a blank and the matching panel's summary.
    char* GetText(bool& ok) override;
    bool Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2) override;
    // Forgets the object when it is destroyed first.
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;

private:
    bool mAudioMode;
    CComboBox* mFileType = nullptr;
    CVideoType* mVideoType = nullptr;
    CExpandPanel* mVideoExpand = nullptr;
    CExpandPanel* mAudioExpand = nullptr;
    CVideoCodecPanel* mVideoCodec = nullptr;
    CAudioCodecPanel* mAudioCodec = nullptr;
    CWindowsMediaPanel* mWindowsMedia = nullptr;
};
