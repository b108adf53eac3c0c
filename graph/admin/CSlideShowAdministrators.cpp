/*
 * Turns a list of still pictures and an optional audio file into the source of a graph, for
 * showing or for writing to a file. Both administrators build their input through
 * MakeSlideShowChain, which checks the pictures, moves the slides into a new chain and creates it.
 * They differ in the output: one uses the renderers, the other the inherited video writer, run
 * without a clock and with its progress reported.
 */
#include "graph/admin/CSlideShowAdministrators.h"

#include <sys/stat.h>
#include <unistd.h>

#include "core/UStringBuffer.h"
#include "graph/base/CDirectShowGraph.h"
#include "graph/admin/CRendererFilters.h"
#include "graph/admin/UTaskProgress.h"
#include "graph/input/CSourceInputFilters.h"
#include "graph/output/CVideoOutputFilters.h"

namespace {

// The first slide whose picture is no readable file, named; empty when every one is.
std::string UnreadablePicture(const CSlideShowHandler& slides)
{
    for (int i = 0; i < slides.GetSlideCount(); ++i) {
        const std::string& path = slides.GetSlide(i)->path;
        struct stat info {};
        // A directory or a missing path fails here, while a link to a readable picture passes
        // because stat follows links. An empty list passes too.
        if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
            ::access(path.c_str(), R_OK) != 0)
            return "The picture " + path + " cannot be read.";
    }
    return {};
}

// Makes the slide-show chain on the graph from the administrator's parts, which give up their
// slides to it; null (nothing left behind) when the chain cannot be created.
CSlideShowInputFilters* MakeSlideShowChain(CDirectShowGraph* graph, CSlideShowHandler& slides,
                                           CAudioFileHandler& audio, std::string& failure)
{
    // Overwritten on each call, so an old message never survives. A null result with an empty text
    // means that the chain's own Create failed.
    failure = UnreadablePicture(slides);
    if (!failure.empty())
        return nullptr; // nothing built; the slides stay
    auto* chain = new CSlideShowInputFilters(graph);
    chain->SetSlideWidth(slides.GetSlideWidth());
    chain->SetSlideHeight(slides.GetSlideHeight());
    for (int i = 0; i < slides.GetSlideCount(); ++i) {
        const CSlideShowHandler::SSlide* slide = slides.GetSlide(i);
        chain->AddSlide(slide->path.c_str(), /*aspectRatio=*/slide->aspectRatio,
                        /*duration=*/slide->duration);
    }
    // Only after the loop, which reads from the list's own slides. It also comes before Create, so
    // the list is empty even when the chain then fails.
    slides.ResetSlides(); // the slides live in the chain from now on
    audio.CopyAudioInfoTo(chain);
    if (chain->Create())
        return chain;
    chain->Release();
    delete chain;
    return nullptr;
}

} // namespace

// ---- CSlideShowPlaybackAdministrator

CSlideShowPlaybackAdministrator::CSlideShowPlaybackAdministrator() = default;

CSlideShowPlaybackAdministrator::~CSlideShowPlaybackAdministrator()
{
    CSlideShowPlaybackAdministrator::Release();
}

bool CSlideShowPlaybackAdministrator::CreateInputFilters()
{
    // The administrator passes itself twice, once as the holder of the slides and once as the
    // holder of the audio file.
    mInputFilters = MakeSlideShowChain(mGraph, *this, *this, mFailureText);
    return mInputFilters != nullptr;
}

bool CSlideShowPlaybackAdministrator::CreateOutputFilters()
{
    // Held before Create is tried, so a failed chain stays in mOutputFilters, unlike a failed
    // input chain, which leaves null.
    mOutputFilters = new CRendererFilters(mGraph);
    return mOutputFilters->Create();
}

// ---- CSlideShowVideoWriterAdministrator

CSlideShowVideoWriterAdministrator::CSlideShowVideoWriterAdministrator() = default;

CSlideShowVideoWriterAdministrator::~CSlideShowVideoWriterAdministrator()
{
    CSlideShowVideoWriterAdministrator::Release();
}

bool CSlideShowVideoWriterAdministrator::CreateInputFilters()
{
    mInputFilters = MakeSlideShowChain(mGraph, *this, *this, mFailureText);
    return mInputFilters != nullptr;
}

void CSlideShowVideoWriterAdministrator::ConfigOutputFilters()
{
    // The base call must come first: it sets both stream flags to true and would undo the audio
    // choice below.
    CVideoWriterAdministrator::ConfigOutputFilters();
    CVideoOutputFilters* chain = VideoOutput();
    if (chain == nullptr)
        return;
    chain->SetHasVideo(true);
    chain->SetHasAudio(!mAudioFile.empty());
}

bool CSlideShowVideoWriterAdministrator::Play()
{
    // Without a reference clock the graph does not wait for presentation times, so a long show is
    // written as fast as the machine allows.
    if (mGraph != nullptr)
        mGraph->TurnOffReferenceClock();
    StartProgress();
    return CDirectShowAdministrator::Play();
}

char* CSlideShowVideoWriterAdministrator::GetText()
{
    return UStringBuffer::Text("Writing Slides...");
}

double CSlideShowVideoWriterAdministrator::GetProgress()
{
    // With the sink at 15 seconds of a 60-second show this gives 0.25. It stays 0 until
    // SetInputDuration has been given a length.
    return UTaskProgress::Fraction(mOutputFilters, mInputDuration);
}
