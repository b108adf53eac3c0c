#pragma once
// The audio CD administrators: one track of a disc, its drive addressed by host adapter and SCSI
// target, the track by its 0-based number. CAudioCdConverterAdministrator writes the track into
// an audio file through the audio writer chains, read as fast as the drive delivers, and is the
// progress action the progress dialog polls ("Converting to Track01.wav", the sink's position
// over the track's length). CAudioCdPlaybackAdministrator plays the track.
// The converter never replaces a file that exists unless it was told it may (the caller asked
// the overwrite question); a track whose read fails ends the run with the error, the unfinished
// output is removed and GetFailureText names the track, so a batch can tell it and go on.
// User-interface thread only.
#include <string>

#include "graph/admin/CDirectShowAdministrator.h"
#include "graph/admin/CWriterAdministrators.h"
#include "sysutil/CWindowsProgressAction.h"

class CAudioCdConverterAdministrator : public CAudioWriterAdministrator,
                                       public CWindowsProgressAction {
public:
    CAudioCdConverterAdministrator();
    virtual ~CAudioCdConverterAdministrator();

    // False, with nothing built, when the output exists and may not be replaced; else the
    // base's Create.
    bool Create() override;
    // Also removes an output left unfinished.
    void Release() override;
    // The CD track chain given adapter, SCSI target and track, in this order.
    bool CreateInputFilters() override;
    // Progress starts, the reference clock goes off, the graph runs.
    bool Play() override;
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;

    char* GetText() override;
    double GetProgress() override;

    void SetAdapterId(unsigned char id) { mAdapterId = id; }
    void SetScsiId(unsigned char id) { mScsiId = id; }
    void SetTrackNumber(unsigned char track) { mTrackNumber = track; }
    // The track's length in seconds, the denominator of the progress.
    void SetInputDuration(double seconds) { mInputDuration = seconds; }
    // Whether an existing output file may be replaced; false until the caller says so.
    void SetReplaceExisting(bool replace) { mReplaceExisting = replace; }

    // Why the last Create or run of a track failed, naming the track ("Track 2 could not be
    // read."), or why the output was kept; empty when it did not fail.
    const std::string& GetFailureText() const { return mFailureText; }

protected:
    unsigned char mAdapterId = 0;
    unsigned char mScsiId = 0;
    unsigned char mTrackNumber = 0;
    double mInputDuration = 0;
    bool mReplaceExisting = false;
    bool mRunUnfinished = false; // the output is being written and has not completed
    std::string mFailureText;
};

class CAudioCdPlaybackAdministrator : public CDirectShowAdministrator {
public:
    CAudioCdPlaybackAdministrator();
    virtual ~CAudioCdPlaybackAdministrator();

    bool CreateInputFilters() override;
    // The renderer chain.
    bool CreateOutputFilters() override;

    void SetAdapterId(unsigned char id) { mAdapterId = id; }
    void SetScsiId(unsigned char id) { mScsiId = id; }
    void SetTrackNumber(unsigned char track) { mTrackNumber = track; }

protected:
    unsigned char mAdapterId = 0;
    unsigned char mScsiId = 0;
    unsigned char mTrackNumber = 0;
};
