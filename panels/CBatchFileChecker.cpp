/*
 * Sorts a list of media paths into reader items and rejected paths on a worker thread. ExecuteSelf
 * hands the paths one by one to Check, which opens each with a probe of its own. Meanwhile GetText
 * and GetProgress report on the run through the locked status and the atomic counters.
 */
#include "panels/CBatchFileChecker.h"

#include "appkit/CPath.h"
#include "core/UStringBuffer.h"
#include "graph/base/CDirectShowGraph.h"
#include "graph/input/CInputFilters.h"
#include "media/CAudioReader.h"
#include "panels/UDirectShowBridge.h"
#include "platform/com/ComRuntime.h"
#include "sysutil/UFileUtils.h"

bool CFileProbeAdministrator::Create()
{
    // The base builds the input chain first, because the pin and the findings used below come from
    // it.
    if (!CFilePlaybackAdministrator::Create())
        return false;
    // Video is preferred; a file without it falls back to the audio pin. With neither pin the
    // probe still succeeds, only without a seeker.
    CFilterPin* pin = mInputFilters->GetVideoOutPin();
    if (pin == nullptr || !HasVideo())
        pin = mInputFilters->GetAudioOutPin();
    if (pin != nullptr)
        mGraph->ReconnectSeeker(pin);
    return true;
}

CBatchFileChecker::CBatchFileChecker() { mAutoDelete = false; }

CBatchFileChecker::~CBatchFileChecker()
{
    // The worker uses the lists, so it must have ended before Clear deletes their contents.
    CancelAndWait();
    Clear();
}

void CBatchFileChecker::AddPath(CPath* path)
{
    if (path != nullptr)
        mPaths.Add(path);
}

void CBatchFileChecker::Clear()
{
    for (int i = 0; i < mPaths.GetItemCount(); ++i)
        delete static_cast<CPath*>(mPaths.GetAt(i));
    mPaths.RemoveAll();
    for (int i = 0; i < mItems.GetItemCount(); ++i)
        delete static_cast<CAudioReader*>(mItems.GetAt(i));
    mItems.RemoveAll();
    // These pointers were deleted with mPaths above, so they are only dropped.
    mRejected.RemoveAll();
    mIndex = 0;
    mPathCount = 0;
}

void CBatchFileChecker::SetStatus(const std::string& status)
{
    std::lock_guard<std::mutex> lock(mStatusLock);
    mStatus = status;
}

char* CBatchFileChecker::GetText()
{
    std::string copy;
    {
        std::lock_guard<std::mutex> lock(mStatusLock);
        copy = mStatus;
    }
    return UStringBuffer::Text(copy.c_str());
}

double CBatchFileChecker::GetProgress()
{
    const int count = mPathCount;
    // Four paths give 0, 0.25, 0.5 and 0.75; the value does not reach 1.
    return count > 0 ? static_cast<double>(mIndex) / count : 0.0;
}

void CBatchFileChecker::ExecuteSelf(LONG)
{
    StartProgress();
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    mIndex = 0;
    mPathCount = mPaths.GetItemCount();
    SetStatus("");
    for (int index = 0; !IsCanceled() && index < mPaths.GetItemCount(); ++index) {
        mIndex = index;
        auto* path = static_cast<CPath*>(mPaths.GetAt(index));
        if (path == nullptr)
            continue;
        SetStatus(std::string("Checking ") + UFileUtils::GetFileNameOnly(path->GetFilePath()));
        Check(path);
    }
    // Balances only a successful CoInitializeEx, S_FALSE included.
    if (SUCCEEDED(com))
        CoUninitialize();
}

void CBatchFileChecker::Check(CPath* path)
{
    CFileProbeAdministrator probe;
    probe.SetFilePath(path->GetFilePath());
    probe.SetSplitterType(kSplitterDetect);
    probe.SetAudioType(kAudioDetect);
    probe.SetWantAudio(true);
    probe.SetVideoType(mWantVideo ? kVideoDetect : kVideoNone);
    probe.SetWantVideo(mWantVideo);
    if (!probe.Create()) {
        mRejected.Add(path);
        return;
    }
    // In video mode a file with sound alone is rejected.
    if (mWantVideo ? probe.HasVideo() : probe.HasAudio()) {
        auto* item = new CAudioReader();
        UDirectShowBridge::Apply(probe, *item);
        mItems.Add(item);
    } else {
        mRejected.Add(path);
    }
    probe.Release();
}
