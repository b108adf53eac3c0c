/*
 * Supplies the base administrator with a CD track as input, and for playback with renderers as
 * output. For the converter, Play marks the output unfinished, the graph's completion clears the
 * mark, and Release deletes the file if the mark is still set. The failure text is cleared when
 * Create or Play begins and filled when one of their steps fails.
 */
#include "graph/admin/CAudioCdAdministrators.h"

#include <sys/stat.h>

#include "core/UStringBuffer.h"
#include "graph/admin/CRendererFilters.h"
#include "graph/admin/UTaskProgress.h"
#include "graph/base/CDirectShowGraph.h"
#include "graph/input/CSourceInputFilters.h"
#include "platform/win32/Files.h"
#include "sysutil/UFileUtils.h"

namespace {

// Returns the chain before its Create has run. The callers store it in mInputFilters first, so a
// chain that fails to open is still held there.
CInputFilters* MakeTrackChain(CDirectShowGraph* graph, unsigned char adapterId,
                              unsigned char scsiId, unsigned char trackNumber)
{
    auto* chain = new CAudioCdInputFilters(graph);
    chain->SetAdapterId(adapterId);
    chain->SetScsiId(scsiId);
    chain->SetTrackNumber(trackNumber);
    return chain;
}

// lstat does not follow links, so a symbolic link whose target is gone still counts as existing.
// An empty path does not.
bool Exists(const CString& path)
{
    struct stat info {};
    return !path.IsEmpty() && ::lstat(path, &info) == 0;
}

// The track as the user sees it: 1-based.
std::string TrackName(unsigned char trackNumber)
{
    // The sum is an int, so track 255 gives "Track 256" and does not wrap.
    return "Track " + std::to_string(trackNumber + 1);
}

} // namespace

// ---- CAudioCdConverterAdministrator

CAudioCdConverterAdministrator::CAudioCdConverterAdministrator() = default;

CAudioCdConverterAdministrator::~CAudioCdConverterAdministrator()
{
    CAudioCdConverterAdministrator::Release();
}

bool CAudioCdConverterAdministrator::Create()
{
    mFailureText.clear();
    if (!mReplaceExisting && Exists(mFilePath)) {
        // The base's Release drops an earlier graph without the file deletion that this class's
        // Release can do.
        CDirectShowAdministrator::Release();
        mFailureText =
            std::string(UFileUtils::GetFileNameOnly(mFilePath)) + " exists and was kept.";
        return false;
    }
    if (CDirectShowAdministrator::Create())
        return true;
    mFailureText = TrackName(mTrackNumber) + " could not be read.";
    return false;
}

void CAudioCdConverterAdministrator::Release()
{
    // The graph goes first, so the writer has let go of the file before it is deleted. Clearing
    // the mark makes a second Release leave the path alone.
    CDirectShowAdministrator::Release();
    if (mRunUnfinished) {
        mRunUnfinished = false;
        if (!mFilePath.IsEmpty())
            DeleteFileA(mFilePath);
    }
}

bool CAudioCdConverterAdministrator::CreateInputFilters()
{
    mInputFilters = MakeTrackChain(mGraph, mAdapterId, mScsiId, mTrackNumber);
    return mInputFilters->Create();
}

bool CAudioCdConverterAdministrator::Play()
{
    StartProgress();
    if (mGraph != nullptr) {
        mGraph->TurnOffReferenceClock();
        // Set before the graph starts, so the output of a run that fails to start is removed too.
        mRunUnfinished = true;
    }
    mFailureText.clear();
    return CDirectShowAdministrator::Play();
}

bool CAudioCdConverterAdministrator::ListenToMessage(LONG message, const void* data1,
                                                     const void* data2)
{
    // Settled before the base handles the message, so whatever reacts to it finds the mark and the
    // text up to date. An error keeps the mark.
    if (message == msgGraphComplete)
        mRunUnfinished = false;
    else if (message == msgGraphError)
        mFailureText = TrackName(mTrackNumber) + " could not be read.";
    return CAudioWriterAdministrator::ListenToMessage(message, data1, data2);
}

char* CAudioCdConverterAdministrator::GetText()
{
    const std::string text = std::string("Converting to ") + UFileUtils::GetFileNameOnly(mFilePath);
    return UStringBuffer::Text(text.c_str());
}

double CAudioCdConverterAdministrator::GetProgress()
{
    return UTaskProgress::Fraction(mOutputFilters, mInputDuration);
}

// ---- CAudioCdPlaybackAdministrator

CAudioCdPlaybackAdministrator::CAudioCdPlaybackAdministrator() = default;

CAudioCdPlaybackAdministrator::~CAudioCdPlaybackAdministrator()
{
    CAudioCdPlaybackAdministrator::Release();
}

bool CAudioCdPlaybackAdministrator::CreateInputFilters()
{
    mInputFilters = MakeTrackChain(mGraph, mAdapterId, mScsiId, mTrackNumber);
    return mInputFilters->Create();
}

bool CAudioCdPlaybackAdministrator::CreateOutputFilters()
{
    mOutputFilters = new CRendererFilters(mGraph);
    return mOutputFilters->Create();
}
