/*
 * Turns one movie file into a list of track readers and treats them as one timeline. Open uses the
 * file's description just to choose the tracks; each reader gets the path and opens the file for
 * itself later. Position and stop are set on every track, while the getters combine the tracks'
 * answers.
 */
#include "filters/source/CQuickTimeMovie.h"

#include <algorithm>

#include "platform/av/MovieFile.h"

CQuickTimeMovie::~CQuickTimeMovie() { Close(); }

bool CQuickTimeMovie::Open()
{
    // Without this, a second Open would append its tracks to the old ones.
    Close();
    std::unique_ptr<av::MovieFile> file = av::MovieFile::Open(mPath, &mLastError);
    if (!file)
        return false;
    for (const av::MovieTrack& track : file->Tracks()) {
        if (!track.decodable)
            continue;
        if (track.kind == av::MediaKind::Video)
            mTracks.push_back(std::make_unique<CQuickTimeVideoTrack>(
                mPath, track.index, track.duration, static_cast<unsigned short>(track.width),
                static_cast<unsigned short>(track.height), track.frameRate));
        else if (track.kind == av::MediaKind::Audio)
            mTracks.push_back(std::make_unique<CQuickTimeSoundTrack>(
                mPath, track.index, track.duration, track.sampleRate, track.channels));
    }
    if (mTracks.empty()) {
        mLastError = "the movie holds no video or sound that can be decoded";
        return false;
    }
    return true;
}

void CQuickTimeMovie::Close() { mTracks.clear(); }

CQuickTimeTrack* CQuickTimeMovie::GetTrack(int index) const
{
    return index >= 0 && index < GetTrackCount() ? mTracks[static_cast<size_t>(index)].get()
                                                 : nullptr;
}

double CQuickTimeMovie::GetDuration() const
{
    double duration = 0;
    for (const auto& track : mTracks)
        duration = std::max(duration, track->GetDuration());
    return duration;
}

double CQuickTimeMovie::GetCurrentPosition() const
{
    // The tracks advance separately as their pins read, so one has to stand for the movie.
    return mTracks.empty() ? 0.0 : mTracks.front()->GetPosition();
}

double CQuickTimeMovie::GetStopPosition() const
{
    double stop = 0;
    // A track that knows neither a stop nor a duration reports 0 and so never wins; 9.5 and 10.2
    // give 10.2.
    for (const auto& track : mTracks)
        stop = std::max(stop, track->GetStopPosition());
    return stop;
}

void CQuickTimeMovie::SetCurrentPosition(double seconds)
{
    for (const auto& track : mTracks)
        track->SetPosition(seconds);
}

void CQuickTimeMovie::SetStopPosition(double seconds)
{
    for (const auto& track : mTracks)
        track->SetStop(seconds);
}
