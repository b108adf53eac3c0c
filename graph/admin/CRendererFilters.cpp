/*
 * Builds the playback end of a graph: a renderer for the picture, one for the sound, and a colour
 * converter that is made only when the picture needs it. AllocateFilters makes the renderer
 * wrappers, CreateFilters creates their filters, and Connect then joins them to the source's pins.
 * Picture and sound are handled apart, so one success is enough for true. The scaler outlives
 * Disconnect but not Release. The adjusted chain sends every picture through it, unless its width
 * or height is 0.
 */
#include "graph/admin/CRendererFilters.h"

#include "graph/base/CFilterPin.h"
#include "graph/wrappers/CConverterFilters.h"
#include "graph/wrappers/COutputWrappers.h"

// ---- CRendererFilters

CRendererFilters::CRendererFilters(CDirectShowGraph* graph) : COutputFilters(graph) {}

CRendererFilters::~CRendererFilters()
{
    // Release deletes the scaler but keeps the renderer wrappers, which is why they are deleted
    // here.
    CRendererFilters::Release();
    delete mVideoRenderer;
    delete mAudioRenderer;
}

bool CRendererFilters::AllocateFilters()
{
    // Release leaves these wrappers in place, so a repeated call must keep them rather than make
    // new ones.
    if (mVideoRenderer == nullptr)
        mVideoRenderer = new CDefaultVideoRenderer(mGraph, "Video");
    if (mAudioRenderer == nullptr)
        mAudioRenderer = new CAudioRenderer(mGraph, "Audio");
    return true;
}

bool CRendererFilters::CreateFilters()
{
    // Two statements, so that a created video renderer does not keep the audio renderer from being
    // tried. A machine without a sound device still gets its picture.
    const bool video = mVideoRenderer != nullptr && mVideoRenderer->Create();
    const bool audio = mAudioRenderer != nullptr && mAudioRenderer->Create();
    return video || audio;
}

void CRendererFilters::Release()
{
    if (mVideoRenderer != nullptr)
        mVideoRenderer->Release();
    if (mAudioRenderer != nullptr)
        mAudioRenderer->Release();
    if (mVideoScaler != nullptr) {
        mVideoScaler->Release();
        delete mVideoScaler;
        mVideoScaler = nullptr;
    }
}

CColorConverterFilter* CRendererFilters::MakeScaler()
{
    // Only constructs the wrapper; the caller must call Create on a new one and delete it when
    // that fails. A non-null mVideoScaler therefore stands for a created filter.
    if (mVideoScaler != nullptr)
        return mVideoScaler;
    mVideoScaler = new CColorConverterFilter(mGraph, "Video Scaler");
    return mVideoScaler;
}

bool CRendererFilters::ConnectThroughScaler(CFilterPin* videoPin)
{
    if (mVideoScaler == nullptr || mVideoRenderer == nullptr)
        return false;
    // The link from the source comes first; when it fails, the renderer is not tried.
    return mVideoScaler->GetInputPin()->Connect(videoPin, nullptr) &&
           mVideoRenderer->GetInputPin()->Connect(mVideoScaler->GetOutputPin(), nullptr);
}

bool CRendererFilters::ConnectVideo(CFilterPin* videoPin)
{
    if (videoPin == nullptr || mVideoRenderer == nullptr)
        return false;
    if (mVideoRenderer->GetInputPin()->Connect(videoPin, nullptr))
        return true;
    // A picture the renderer does not take passes the scaler, which keeps the input's size.
    const bool made = mVideoScaler != nullptr;
    MakeScaler();
    // Only a scaler made just now is created. The flag is taken before MakeScaler, since
    // afterwards the pointer is set either way.
    if (!made && !mVideoScaler->Create()) {
        mVideoScaler->Release();
        delete mVideoScaler;
        mVideoScaler = nullptr;
        return false;
    }
    return ConnectThroughScaler(videoPin);
}

bool CRendererFilters::ConnectAudio(CFilterPin* audioPin)
{
    return audioPin != nullptr && mAudioRenderer != nullptr &&
           mAudioRenderer->GetInputPin()->Connect(audioPin, nullptr);
}

bool CRendererFilters::Connect(CFilterPin* videoPin, CFilterPin* audioPin)
{
    const bool video = ConnectVideo(videoPin);
    const bool audio = ConnectAudio(audioPin);
    return video || audio;
}

void CRendererFilters::Disconnect()
{
    // Input pins suffice: the renderer's ends its link to the scaler or source, the scaler's its
    // link to the source.
    if (mVideoRenderer != nullptr)
        mVideoRenderer->GetInputPin()->Disconnect();
    if (mVideoScaler != nullptr)
        mVideoScaler->GetInputPin()->Disconnect();
    if (mAudioRenderer != nullptr)
        mAudioRenderer->GetInputPin()->Disconnect();
}

// ---- CAdjustedRendererFilters

CAdjustedRendererFilters::CAdjustedRendererFilters(CDirectShowGraph* graph)
    : CRendererFilters(graph)
{}

CAdjustedRendererFilters::~CAdjustedRendererFilters() = default;

bool CAdjustedRendererFilters::ConnectAdjustedVideo(CFilterPin* videoPin)
{
    if (videoPin == nullptr || mVideoRenderer == nullptr)
        return false;
    // The settings are handed over only to a new scaler, so a size or ratio changed later takes
    // effect after Release.
    if (mVideoScaler == nullptr) {
        MakeScaler();
        mVideoScaler->SetUseInputSize(true);
        mVideoScaler->SetWidth(mWidth);
        mVideoScaler->SetHeight(mHeight);
        mVideoScaler->SetInputAspectRatio(mInputAspectRatio);
        mVideoScaler->SetOutputAspectRatio(mOutputAspectRatio);
        mVideoScaler->SetScaling(mScaling);
        if (!mVideoScaler->Create()) {
            mVideoScaler->Release();
            delete mVideoScaler;
            mVideoScaler = nullptr;
            return false;
        }
    }
    if (!mVideoScaler->GetInputPin()->Connect(videoPin, nullptr))
        return false;
    // The input is known now: the target size and ratios replace the input's.
    mVideoScaler->ApplySettings();
    // The renderer joins last, when the scaler's output already has the target size.
    return mVideoRenderer->GetInputPin()->Connect(mVideoScaler->GetOutputPin(), nullptr);
}

bool CAdjustedRendererFilters::Connect(CFilterPin* videoPin, CFilterPin* audioPin)
{
    if (mWidth == 0 || mHeight == 0)
        return CRendererFilters::Connect(videoPin, audioPin);
    const bool video = ConnectAdjustedVideo(videoPin);
    const bool audio = ConnectAudio(audioPin);
    return video || audio;
}
