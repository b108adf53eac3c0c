#pragma once
// CBatchFileChecker: probes the files that the user added to a batch list on a worker thread of
// its own, so the window keeps running: each path is opened by a probe administrator, and a file
// with the wanted stream becomes a new CAudioReader item; the others are rejected. The
// probe builds the input chain only: no renderer, no video window and no sound device is made
// on the worker thread. The owner fills the paths, starts the worker, and on msgWorkerFinished
// (on the user-interface thread) takes the items and the rejected paths, then Clear()s.
// Threads: the lists are the user-interface thread's while the worker is idle and the worker's
// while it runs (IsRunning); the status text is guarded by mStatusLock; the index and the
// path count are atomic. The owner keeps the checker (auto-delete off) and its destructor waits
// for a running thread.
#include <atomic>
#include <mutex>
#include <string>

#include "appkit/CWorkerThread.h"
#include "core/CPointerList.h"
#include "graph/admin/CFilePlaybackAdministrator.h"

class CAudioReader;
class CPath;

// A playback administrator that opens the file's input chain and stops there: the findings
// and the duration without any output.
class CFileProbeAdministrator : public CFilePlaybackAdministrator {
public:
    // The input chain, then the seeker on its first output pin for the duration.
    bool Create() override;
    bool CreateOutputFilters() override { return true; }
    bool ConnectFilters() override { return true; }
};

class CBatchFileChecker : public CWorkerThread {
public:
    CBatchFileChecker();
    // Waits for a running thread, then deletes what the lists still hold.
    ~CBatchFileChecker() override;

    void ExecuteSelf(LONG parameter) override;
    // "Checking <name>", copied into the thread's text ring under the lock.
    char* GetText() override;
    // The index of the path being checked over the number of paths; 0 without paths.
    double GetProgress() override;

    // Takes ownership of the path. Not while the worker runs.
    void AddPath(CPath* path);
    // The paths, owned (CPath*); the items, owned until taken (CAudioReader*); the rejected
    // paths, borrowed from the paths (CPath*). Not while the worker runs.
    CPointerList& GetPaths() { return mPaths; }
    CPointerList& GetItems() { return mItems; }
    CPointerList& GetRejected() { return mRejected; }
    // Deletes the paths and the items still held, empties the rejected list.
    void Clear();

    void SetWantVideo(bool wantVideo) { mWantVideo = wantVideo; }
    bool GetWantVideo() const { return mWantVideo; }

protected:
    void Check(CPath* path);
    void SetStatus(const std::string& status);

    CPointerList mPaths;    // CPath*, owned
    CPointerList mItems;    // CAudioReader*, owned until handed to the batch
    CPointerList mRejected; // CPath*, borrowed from mPaths
    bool mWantVideo = true;
    std::atomic<int> mIndex{0};
    std::atomic<int> mPathCount{0};
    std::mutex mStatusLock;
    std::string mStatus; // guarded by mStatusLock
};
