#include "graph/admin/CSlideShowAdministrators.h"

#include "core/UStringBuffer.h"
#include "graph/base/CDirectShowGraph.h"
#include "graph/admin/CRendererFilters.h"
#include "graph/admin/UTaskProgress.h"
#include "graph/input/CSourceInputFilters.h"
#include "graph/output/CVideoOutputFilters.h"

namespace {

// Makes the slide-show chain on the graph from the administrator's parts, which give up their
// slides to it; null (nothing left behind) when the chain cannot be created.
CSlideShowInputFilters* MakeSlideShowChain(CDirectShowGraph* graph, CSlideShowHandler& slides,
                                           CAudioFileHandler& audio)
{
    auto* chain = new CSlideShowInputFilters(graph);
    chain->SetSlideWidth(slides.GetSlideWidth());
    chain->SetSlideHeight(slides.GetSlideHeight());
    for (int i = 0; i < slides.GetSlideCount(); ++i) {
        const CSlideShowHandler::SSlide* slide = slides.GetSlide(i);
        chain->AddSlide(slide->path.c_str(), /*aspectRatio=*/slide->aspectRatio,
                        /*duration=*/slide->duration);
    }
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
    mInputFilters = MakeSlideShowChain(mGraph, *this, *this);
    return mInputFilters != nullptr;
}

bool CSlideShowPlaybackAdministrator::CreateOutputFilters()
{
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
    mInputFilters = MakeSlideShowChain(mGraph, *this, *this);
    return mInputFilters != nullptr;
}

void CSlideShowVideoWriterAdministrator::ConfigOutputFilters()
{
    CVideoWriterAdministrator::ConfigOutputFilters();
    CVideoOutputFilters* chain = VideoOutput();
    if (chain == nullptr)
        return;
    chain->SetHasVideo(true);
    chain->SetHasAudio(!mAudioFile.empty());
}

bool CSlideShowVideoWriterAdministrator::Play()
{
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
    return UTaskProgress::Fraction(mOutputFilters, mInputDuration);
}
