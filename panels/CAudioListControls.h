#pragma once
// The audio lists. CAudioBatchListControl is the audio conversion batch shown as a report list:
// input, output, duration, sample rate, channels and resolution; files are accepted when they
// hold audio. CAudioCdBatchListControl shows the tracks of an audio CD batch with a check box per
// track ("Track 03(Data)" for a data track); a box mirrors the track's Checked and a refused
// change leaves the box as it was.
// The objects shown are borrowed. User-interface thread only.
#include "panels/CMediaBatchListControl.h"

class CAudioCdPlaybackAdministrator;
class CAudioCdTrack;

class CAudioBatchListControl : public CMediaBatchListControl {
public:
    CAudioBatchListControl();

    void CreateListHeaders() override;
    CString GetObjectText(CPersistObject* object, int column, bool forToolTip) override;
    void FillFilePrompter(CFilePrompter& prompter) override;
    void InformRejectedFiles(CPointerList& rejected) override;

    static const char* const kRejectedFiles;
};

// One track's row: redrawn when the track's check or the output name changes.
class CAudioCdBatchListDisplay : public CObjectListDisplay {
public:
    explicit CAudioCdBatchListDisplay(CObjectDisplay* parent);
    ~CAudioCdBatchListDisplay() override;

    bool SetObject(CPersistObject* object) override;
    bool Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2) override;

private:
    void StopListening();

    CAudioCdTrack* mTrack = nullptr;     // listened to, borrowed from the reader
    CPersistFile* mOutputFile = nullptr; // listened to, borrowed from the reader
};

class CAudioCdBatchListControl : public CObjectListControl {
public:
    CAudioCdBatchListControl();
    ~CAudioCdBatchListControl() override;

    void CreateListHeaders() override;
    unsigned GetImageListResource(int& width, int& height) override;
    CString GetObjectText(CPersistObject* object, int column, bool forToolTip) override;
    long GetObjectImage(CPersistObject* object) override;
    bool GetObjectChecked(CPersistObject* object) override;
    // True when the track took the new value or already holds it (the box follows the track).
    bool CheckObject(CPersistObject* object, bool checked) override;

    CObjectDisplay* CreateChildDisplay(CPersistObject* item) override;
    CPersistList* GetList(CPersistObject* object) override;

    // Borrowed; null clears it. Its drive is the caller's to set.
    void SetPlaybackAdministrator(CAudioCdPlaybackAdministrator* administrator)
    {
        mPlayback = administrator;
    }
    // Stopped: the selected track is set up and played ("Please select a track to play."
    // without a selection). Paused: plays on. Playing: nothing.
    void Play();
    void Pause();
    // Stops and releases the graph.
    void Stop();

    static const char* const kSelectToPlay;

    // "Track 09" for the 0-based number 8, "Track 10" for 9, with "(Data)" after a data track.
    static CString FormatTrackName(const CAudioCdTrack& track);

private:
    CAudioCdPlaybackAdministrator* mPlayback = nullptr; // borrowed
};
