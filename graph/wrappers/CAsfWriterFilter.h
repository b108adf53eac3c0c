#pragma once
// CAsfWriterFilter: the wrapper of the Windows Media ASF writer, which encodes and writes a
// Windows Media file at once from a Windows Media system profile; added to graphs as "WMV
// Writer". Before Create: the output path (SetFilePath), whether the input has video and audio,
// and the profile's name (empty: the profile nearest to the writer's bitrate with the wanted
// stream kinds). Create makes the writer, sets the file, and configures it with the profile
// found in the system object (CDirectShowSystem::sSystem), or with a video-only copy of it when
// there is no audio; the system's list is never changed. Its inputs are found by the tags
// "Video" and "Audio"; the inherited untyped "Input" stays. Owns its pins and one reference on
// the writer's configuration interface from Create to Release. Thread of the graph (the
// user-interface thread for the error prompt); never copied.
#include <string>

#include "graph/wrappers/COutputWrappers.h"

class CAsfWriterFilter : public CFileSinkFilter {
public:
    CAsfWriterFilter(CDirectShowGraph* graph, const char* name);
    // Releases, then deletes the "Video" and "Audio" pins.
    virtual ~CAsfWriterFilter();

    void SetHasVideo(bool hasVideo) { mHasVideo = hasVideo; }
    void SetHasAudio(bool hasAudio) { mHasAudio = hasAudio; }
    // Stores a copy (null: empty).
    void SetProfileName(const char* name);
    // Borrowed; valid while this wrapper lives.
    CFilterPin* GetVideoInPin() const { return mVideoPin; }
    CFilterPin* GetAudioInPin() const { return mAudioPin; }

    // False when the writer cannot be made (the user is told, when prompting is on), has no file
    // sink or configuration interface, refuses the file, or no profile fits (nothing shown).
    bool Create() override;
    // The configuration interface, the "Video" and "Audio" pins, then as the file sink.
    void Release() override;
    // The Windows Media Format message, offering the runtime's download page.
    void PromptCreateError() override;
    // Finds the profile and hands it to the writer; false without a system object, without a
    // fitting profile or when the writer refuses it.
    virtual bool ConfigureProfile();

private:
    IConfigAsfWriter2* mConfig = nullptr; // one reference while created
    CFilterPin* mVideoPin;                // owned
    CFilterPin* mAudioPin;                // owned
    bool mHasVideo = true;
    bool mHasAudio = true;
    ULONG mBitrate = 65536; // wanted when no profile is named
    std::string mProfileName;
};
