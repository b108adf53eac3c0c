#pragma once
// CQuickTimeMovie: one movie file read for the QuickTime source: it opens the file through
// platform/av's movie description and keeps one track reader per video or sound track that can
// be decoded, in track order (other tracks are skipped). Positions of the movie are those of its
// tracks, each in its own time scale.
// Owns its track readers. Open and Close on the graph's thread while no pin streams; the
// position calls on any thread (the tracks guard their positions).
#include <memory>
#include <string>
#include <vector>

#include "filters/source/CQuickTimeTrack.h"

class CQuickTimeMovie {
public:
    CQuickTimeMovie() = default;
    CQuickTimeMovie(const CQuickTimeMovie&) = delete;
    CQuickTimeMovie& operator=(const CQuickTimeMovie&) = delete;
    virtual ~CQuickTimeMovie();

    void SetPath(const std::string& path) { mPath = path; }
    const std::string& GetPath() const { return mPath; }
    // Closes what is open, then opens the path; false (with LastError) when it is not a movie
    // this source reads or holds no track it can decode.
    bool Open();
    void Close();
    const std::string& LastError() const { return mLastError; }

    // Borrowed; valid until Close.
    int GetTrackCount() const { return static_cast<int>(mTracks.size()); }
    CQuickTimeTrack* GetTrack(int index) const;

    // The largest of the tracks' durations and stops; the first track's position.
    double GetDuration() const;
    double GetCurrentPosition() const;
    double GetStopPosition() const;
    void SetCurrentPosition(double seconds);
    void SetStopPosition(double seconds);

private:
    std::string mPath;
    std::vector<std::unique_ptr<CQuickTimeTrack>> mTracks;
    std::string mLastError;
};
