/*
 * Converts a media file into another by joining a file input chain to the writer chain of the
 * base. Create refuses to write onto its own input, Play starts progress and runs the graph
 * without a clock, and GetProgress compares the writer's position with the input's length. The
 * unfinished mark ties the rest together: Play sets it, completion clears it, and Release deletes
 * the output while it is set.
 */
#include "graph/admin/CConverterAdministrators.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/UStringBuffer.h"
#include "graph/base/CDirectShowGraph.h"
#include "graph/input/UFiltersUtils.h"
#include "graph/output/COutputFilters.h"
#include "graph/output/CVideoOutputFilters.h"
#include "platform/win32/Files.h"
#include "sysutil/UFileUtils.h"

// Equal text counts as the same file even when nothing exists there. Otherwise device and inode
// decide, so hard links, symbolic links and relative spellings of one file are recognised. An
// output that does not exist yet fails stat and is different. Null matches nothing, not even null.
bool IsSameFile(const char* first, const char* second)
{
    if (first == nullptr || second == nullptr)
        return false;
    if (std::strcmp(first, second) == 0)
        return true;
    struct stat a {};
    struct stat b {};
    return ::stat(first, &a) == 0 && ::stat(second, &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

namespace {

// Makes the file chain of the type on the graph and opens the file with it; null on failure.
CFileInputFilters* OpenInput(CDirectShowGraph* graph, ESplitterType type, const char* path,
                             bool wantVideo, bool wantAudio, EAudioType audioType)
{
    CFileInputFilters* chain = UFiltersUtils::CreateFileInputFilters(graph, type);
    if (chain == nullptr)
        return nullptr;
    // All settings go in before Create, which opens the file with them.
    chain->SetWantVideo(wantVideo);
    chain->SetWantAudio(wantAudio);
    chain->SetAudioType(audioType);
    chain->SetFilePath(path);
    if (!chain->Create()) {
        // The caller receives either an open chain or null, so a failed one is released and
        // deleted here.
        chain->Release();
        delete chain;
        return nullptr;
    }
    return chain;
}

char* ConvertingText(const char* input, const char* output)
{
    const std::string from = UFileUtils::GetFileNameOnly(input);
    const std::string to = UFileUtils::GetFileNameOnly(output);
    const std::string text = "Converting " + from + " to " + to;
    return UStringBuffer::Text(text.c_str());
}

// Gives the fraction done: 30 seconds of 120 is 0.25. An unknown length, a missing chain or an
// unreadable position gives 0. The value is not limited to 1, so a position past the stated length
// exceeds it.
double Progress(COutputFilters* chain, double duration)
{
    if (duration == 0 || chain == nullptr)
        return 0;
    double position = 0;
    if (!chain->GetPosition(position))
        return 0;
    return position / duration;
}

// A run that started and did not complete leaves a file no player can read: remove it.
void RemoveUnfinished(bool& unfinished, const CString& path)
{
    if (!unfinished)
        return;
    // Cleared first, so the Release in the destructor does not delete again after an explicit one.
    unfinished = false;
    if (!path.IsEmpty())
        DeleteFileA(path);
}

} // namespace

// ---- CAudioConverterAdministrator

CAudioConverterAdministrator::CAudioConverterAdministrator() = default;

CAudioConverterAdministrator::~CAudioConverterAdministrator()
{
    CAudioConverterAdministrator::Release();
}

bool CAudioConverterAdministrator::Create()
{
    // Checked before anything is built, since opening the writer on the input would overwrite what
    // is still to be read.
    if (IsSameFile(mInputFile, mFilePath))
        return false;
    return CDirectShowAdministrator::Create();
}

void CAudioConverterAdministrator::Release()
{
    // The writer must have let go of the file before it can be removed.
    CDirectShowAdministrator::Release();
    RemoveUnfinished(mRunUnfinished, mFilePath);
}

bool CAudioConverterAdministrator::CreateInputFilters()
{
    // Video is not wanted even if the input has it; only the sound is converted.
    mInputFilters = OpenInput(mGraph, mInputSplitterType, mInputFile, false, true, mInputAudioType);
    return mInputFilters != nullptr;
}

bool CAudioConverterAdministrator::Play()
{
    StartProgress();
    // Without a reference clock samples are not held back to their presentation time, so the
    // conversion can outrun playback speed.
    if (mGraph != nullptr)
        mGraph->TurnOffReferenceClock();
    // Without a graph nothing was written, and a mark would make Release delete a file this run
    // never touched.
    if (mGraph != nullptr)
        mRunUnfinished = true;
    return CDirectShowAdministrator::Play();
}

bool CAudioConverterAdministrator::ListenToMessage(LONG message, const void* data1,
                                                   const void* data2)
{
    // Only completion clears the mark. After an error or an early stop it stays, and Release
    // removes the partial file.
    if (message == msgGraphComplete)
        mRunUnfinished = false;
    return CAudioWriterAdministrator::ListenToMessage(message, data1, data2);
}

char* CAudioConverterAdministrator::GetText() { return ConvertingText(mInputFile, mFilePath); }

double CAudioConverterAdministrator::GetProgress()
{
    return Progress(mOutputFilters, mInputDuration);
}

// ---- CVideoConverterAdministrator

CVideoConverterAdministrator::CVideoConverterAdministrator() = default;

CVideoConverterAdministrator::~CVideoConverterAdministrator()
{
    CVideoConverterAdministrator::Release();
}

// Rounds up to the next multiple of block: 321 with block 4 gives (80 + 1) * 4 = 324, while 320
// stays 320. A block of 0 leaves the value alone and avoids a division by zero. The rounded result
// must fit in 16 bits.
unsigned short CVideoConverterAdministrator::AdjustSize(unsigned short value, unsigned short block)
{
    if (block == 0 || value % block == 0)
        return value;
    return static_cast<unsigned short>((value / block + 1) * block);
}

bool CVideoConverterAdministrator::Create()
{
    if (IsSameFile(mInputFile, mFilePath))
        return false;
    return CDirectShowAdministrator::Create();
}

void CVideoConverterAdministrator::Release()
{
    CDirectShowAdministrator::Release();
    RemoveUnfinished(mRunUnfinished, mFilePath);
}

bool CVideoConverterAdministrator::CreateInputFilters()
{
    // Sound is requested by the same test that ConfigOutputFilters uses for SetHasAudio, so input
    // and output agree on the streams. Change both together.
    mInputFilters = OpenInput(mGraph, mInputSplitterType, mInputFile, true,
                              mInputAudioType != kAudioNone, mInputAudioType);
    return mInputFilters != nullptr;
}

void CVideoConverterAdministrator::ConfigOutputFilters()
{
    // Runs first, so the input's properties set below win over the base's settings.
    CVideoWriterAdministrator::ConfigOutputFilters();
    CVideoOutputFilters* chain = VideoOutput();
    if (chain == nullptr)
        return;
    chain->SetRegulateTimecode(mRegulateTimecode);
    chain->SetHasVideo(mInputVideoType != kVideoNone);
    chain->SetHasAudio(mInputAudioType != kAudioNone);
    // When this is off, the frame rate the base configured stays.
    if (mUseInputFrameRate)
        chain->SetFrameRate(mInputFrameRate);
}

bool CVideoConverterAdministrator::Play()
{
    if (mGraph != nullptr) {
        mGraph->TurnOffReferenceClock();
        // Set before the base's Play, so a run that fails to start is cleaned up as well.
        mRunUnfinished = true;
    }
    StartProgress();
    return CDirectShowAdministrator::Play();
}

bool CVideoConverterAdministrator::ListenToMessage(LONG message, const void* data1,
                                                   const void* data2)
{
    // Done before the base handles the message, so a Release that follows from it keeps the
    // finished file.
    if (message == msgGraphComplete)
        mRunUnfinished = false;
    return CVideoWriterAdministrator::ListenToMessage(message, data1, data2);
}

char* CVideoConverterAdministrator::GetText() { return ConvertingText(mInputFile, mFilePath); }

double CVideoConverterAdministrator::GetProgress()
{
    return Progress(mOutputFilters, mInputDuration);
}
