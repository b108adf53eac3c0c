/*
 * Provides inputs that are not media files, using the same allocate, create and connect sequence
 * as the file chains. The CD chain feeds a track source into a double buffer and exposes only the
 * buffer's output. The slide show does all its work in CreateFilters, where it makes its picture
 * source and, if an audio file is set, borrows a complete file chain's audio pin.
 */
#include "graph/input/CSourceInputFilters.h"

#include "graph/input/UFiltersUtils.h"

CAudioCdInputFilters::CAudioCdInputFilters(CDirectShowGraph* graph) : CInputFilters(graph) {}

CAudioCdInputFilters::~CAudioCdInputFilters()
{
    CAudioCdInputFilters::Release();
    delete mDoubleBuffer;
    delete mTrackSource;
}

bool CAudioCdInputFilters::AllocateFilters()
{
    if (mTrackSource == nullptr)
        mTrackSource = new CAudioCdTrackFilter(mGraph, "Audio Track");
    // Set on every call, not only when the source is new, so changed settings reach a reused
    // wrapper at the next Create.
    mTrackSource->SetAdapterId(mAdapterId);
    mTrackSource->SetScsiId(mScsiId);
    mTrackSource->SetTrackNumber(mTrackNumber);
    if (mDoubleBuffer == nullptr)
        mDoubleBuffer = new CDoubleBufferFilter(mGraph, "Double Buffer");
    return true;
}

bool CAudioCdInputFilters::CreateFilters()
{
    if (mTrackSource != nullptr && mDoubleBuffer != nullptr && mTrackSource->Create() &&
        mDoubleBuffer->Create())
        return true;
    // Also undoes a track source that was created before the buffer failed.
    Release();
    return false;
}

bool CAudioCdInputFilters::ConnectFilters()
{
    return mTrackSource != nullptr && mDoubleBuffer != nullptr &&
           mTrackSource->GetOutputPin()->Connect(mDoubleBuffer->GetInputPin(), nullptr);
}

CFilterPin* CAudioCdInputFilters::GetAudioOutPin()
{
    if (mDoubleBuffer == nullptr || mDoubleBuffer->GetOutputPin()->GetPin() == nullptr)
        return nullptr;
    return mDoubleBuffer->GetOutputPin();
}

void CAudioCdInputFilters::Release()
{
    // Released from the downstream end; the wrappers remain for reuse until the destructor.
    if (mDoubleBuffer != nullptr)
        mDoubleBuffer->Release();
    if (mTrackSource != nullptr)
        mTrackSource->Release();
}

CSlideShowInputFilters::CSlideShowInputFilters(CDirectShowGraph* graph)
    : CInputFilters(graph), mSlideSource(graph, "Slide Shows")
{}

CSlideShowInputFilters::~CSlideShowInputFilters() { CSlideShowInputFilters::Release(); }

bool CSlideShowInputFilters::CreateFilters()
{
    if (!mSlideSource.Create())
        return false;
    // No audio file is a valid, silent show.
    if (mAudioFile.empty())
        return true;
    // A repeated call discards the earlier audio chain before building another.
    if (mAudioChain != nullptr) {
        mAudioChain->Release();
        delete mAudioChain;
    }
    // kVideoNone keeps any video in the audio file out of the show.
    mAudioChain = UFiltersUtils::TestFileInputFilters(
        mGraph, mAudioFile.c_str(), mAudioFileSplitterType, kVideoNone, mAudioFileAudioType);
    return mAudioChain != nullptr;
}

CFilterPin* CSlideShowInputFilters::GetVideoOutPin() { return mSlideSource.GetOutputPin(); }

CFilterPin* CSlideShowInputFilters::GetAudioOutPin()
{
    return mAudioChain != nullptr ? mAudioChain->GetAudioOutPin() : nullptr;
}

void CSlideShowInputFilters::Release()
{
    if (mAudioChain != nullptr) {
        mAudioChain->Release();
        delete mAudioChain;
        mAudioChain = nullptr;
    }
    mSlideSource.Release();
}
