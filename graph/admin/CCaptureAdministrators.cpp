/*
 * Feeds capture devices or the screen into a file writer or live renderers. Each
 * CreateInputFilters copies the stored settings into a new chain and then creates it. The three
 * recorders share one pattern through CCaptureRecording: Play resets it, Stop ends the writer's
 * inputs before the base stops the graph, and ListenToMessage turns an unasked completion into an
 * error. The live feed has no file and so none of this.
 */
#include "graph/admin/CCaptureAdministrators.h"

#include "graph/admin/CRendererFilters.h"
#include "graph/base/CDirectShowGraph.h"
#include "graph/input/CCaptureInputFilters.h"
#include "graph/output/CVideoOutputFilters.h"

namespace {

// Ends every connected input of the chain's multiplexer (the writer itself when it multiplexes,
// as the Windows Media writer does). A capture source never ends its stream, and a multiplexer
// that is only stopped leaves its file without an index; ended inputs make it write the index
// and the rest of the file before the graph stops. The sources' late samples are refused.
void EndWriterInputs(COutputFilters* output)
{
    // A null output or a chain that is no writer gives null here, and there is nothing to end.
    auto* writer = dynamic_cast<CWriterFilters*>(output);
    if (writer == nullptr)
        return;
    CDirectShowFilter* sink = writer->GetMultiplexer();
    if (sink == nullptr)
        sink = writer->GetWriter();
    IBaseFilter* filter = sink != nullptr ? sink->GetFilter() : nullptr;
    IEnumPins* pins = nullptr;
    if (filter == nullptr || FAILED(filter->EnumPins(&pins)) || pins == nullptr)
        return;
    IPin* pin = nullptr;
    // Next returns S_OK only when it delivered the one pin asked for. Each delivered pin carries a
    // reference, released at the end of the loop body.
    while (pins->Next(1, &pin, nullptr) == S_OK) {
        PIN_DIRECTION direction = PINDIR_OUTPUT;
        IPin* peer = nullptr;
        // Unconnected inputs are skipped: a multiplexer with video and audio connected and one
        // spare input gets two EndOfStream calls.
        if (SUCCEEDED(pin->QueryDirection(&direction)) && direction == PINDIR_INPUT &&
            SUCCEEDED(pin->ConnectedTo(&peer)) && peer != nullptr) {
            // ConnectedTo adds a reference to the peer. Only its existence matters here, so it is
            // returned at once.
            peer->Release();
            pin->EndOfStream();
        }
        pin->Release();
    }
    pins->Release();
}

} // namespace

// ---- CCaptureRecording

void CCaptureRecording::StopRecording(const CDirectShowAdministrator& administrator,
                                      COutputFilters* output)
{
    // Set before the inputs are ended, because that can complete the graph, and EndMessage must
    // then take the completion as wanted. A stopped graph has no stream left to end.
    mStopped = true;
    if (!administrator.IsStopped())
        EndWriterInputs(output);
}

// Changes one case only: completion while mStopped is false becomes msgGraphError. Completion
// after Stop, and every other message, passes unchanged.
LONG CCaptureRecording::EndMessage(LONG message)
{
    // Capture sources have no end: a graph that completes on its own lost its device.
    if (message == msgGraphComplete && !mStopped)
        return msgGraphError;
    return message;
}

// ---- CAudioRecordingAdministrator

CAudioRecordingAdministrator::CAudioRecordingAdministrator() = default;

CAudioRecordingAdministrator::~CAudioRecordingAdministrator()
{
    CAudioRecordingAdministrator::Release();
}

// Names CDirectShowAdministrator and not the direct base, so a Create in CAudioWriterAdministrator
// would be passed over.
bool CAudioRecordingAdministrator::Create() { return CDirectShowAdministrator::Create(); }

bool CAudioRecordingAdministrator::Play()
{
    // Must come before the graph runs. With the flag still set from the last Stop, a device lost
    // in this run would be reported as a normal completion.
    mRecording.Reset();
    return CAudioWriterAdministrator::Play();
}

bool CAudioRecordingAdministrator::CreateInputFilters()
{
    auto* chain = new CAudioCaptureInputFilters(mGraph);
    // Stored before Create, so a chain that fails to open stays reachable through the member.
    mInputFilters = chain;
    chain->SetDeviceName(mAudioSource);
    chain->SetAudioConnector(mAudioConnector);
    chain->SetVolume(mAutomaticGain, mLevel);
    return chain->Create();
}

void CAudioRecordingAdministrator::SetupOutputFilters()
{
    // The base goes first, so that its settings cannot undo the display turned on here.
    CAudioWriterAdministrator::SetupOutputFilters();
    if (CAudioOutputFilters* chain = AudioOutput())
        chain->SetShowVideo(true);
}

void CAudioRecordingAdministrator::SetVolume(bool automaticGain, unsigned char level)
{
    mAutomaticGain = automaticGain;
    mLevel = level;
    // The cast relies on CreateInputFilters above making exactly this type; a subclass that makes
    // another chain must override both. Before a chain is built the values are only stored, and
    // the next CreateInputFilters passes them on.
    if (auto* chain = static_cast<CAudioCaptureInputFilters*>(mInputFilters))
        chain->SetVolume(automaticGain, level);
}

bool CAudioRecordingAdministrator::Stop()
{
    // Needs the graph still running or paused, so it precedes the base's Stop, whose result is the
    // one returned.
    mRecording.StopRecording(*this, mOutputFilters);
    return CAudioWriterAdministrator::Stop();
}

bool CAudioRecordingAdministrator::ListenToMessage(LONG message, const void* data1,
                                                   const void* data2)
{
    return CAudioWriterAdministrator::ListenToMessage(mRecording.EndMessage(message), data1, data2);
}

// ---- CScreenCaptureAdministrator

CScreenCaptureAdministrator::CScreenCaptureAdministrator() = default;

CScreenCaptureAdministrator::~CScreenCaptureAdministrator()
{
    CScreenCaptureAdministrator::Release();
}

bool CScreenCaptureAdministrator::Play()
{
    mRecording.Reset();
    return CVideoWriterAdministrator::Play();
}

bool CScreenCaptureAdministrator::CreateInputFilters()
{
    auto* chain = new CScreenCaptureInputFilters(mGraph);
    mInputFilters = chain;
    chain->SetDeviceName(mAudioSource);
    chain->SetAudioConnector(mAudioConnector);
    chain->SetVolume(mAutomaticGain, mLevel);
    // Mode, rectangle and window are all passed whatever the mode is, and the sound device even
    // when mCaptureAudio is false. The chain chooses what it uses.
    chain->SetCapture(mCapture);
    chain->SetX(mCaptureX);
    chain->SetY(mCaptureY);
    chain->SetWidth(mCaptureWidth);
    chain->SetHeight(mCaptureHeight);
    chain->SetWindow(mWindow);
    chain->SetWantCursor(mCaptureCursor);
    chain->SetCaptureAudio(mCaptureAudio);
    chain->SetFrameRate(mFrameRate);
    return chain->Create();
}

void CScreenCaptureAdministrator::SetVolume(bool automaticGain, unsigned char level)
{
    mAutomaticGain = automaticGain;
    mLevel = level;
    // Depends on the type made in CreateInputFilters, as in the audio recorder.
    if (auto* chain = static_cast<CScreenCaptureInputFilters*>(mInputFilters))
        chain->SetVolume(automaticGain, level);
}

bool CScreenCaptureAdministrator::Stop()
{
    mRecording.StopRecording(*this, mOutputFilters);
    return CVideoWriterAdministrator::Stop();
}

bool CScreenCaptureAdministrator::ListenToMessage(LONG message, const void* data1,
                                                  const void* data2)
{
    return CVideoWriterAdministrator::ListenToMessage(mRecording.EndMessage(message), data1, data2);
}

// ---- CLiveFeedAdministrator

CLiveFeedAdministrator::CLiveFeedAdministrator() = default;

// This class has no Release of its own, so the destructor names the base's.
CLiveFeedAdministrator::~CLiveFeedAdministrator() { CDirectShowAdministrator::Release(); }

bool CLiveFeedAdministrator::CreateInputFilters()
{
    // No volume is set here, unlike in the audio and screen recorders.
    auto* chain = new CVideoCaptureInputFilters(mGraph);
    mInputFilters = chain;
    chain->SetVideoDeviceName(mVideoSource);
    chain->SetDeviceName(mAudioSource);
    chain->SetAudioConnector(mAudioConnector);
    return chain->Create();
}

bool CLiveFeedAdministrator::CreateOutputFilters()
{
    mOutputFilters = new CRendererFilters(mGraph);
    return mOutputFilters->Create();
}

// ---- CWebCamAdministrator

CWebCamAdministrator::CWebCamAdministrator() = default;

CWebCamAdministrator::~CWebCamAdministrator() { CWebCamAdministrator::Release(); }

bool CWebCamAdministrator::Play()
{
    mRecording.Reset();
    return CVideoWriterAdministrator::Play();
}

bool CWebCamAdministrator::CreateInputFilters()
{
    auto* chain = new CVideoCaptureInputFilters(mGraph);
    mInputFilters = chain;
    chain->SetDeviceName(mAudioDevice);
    chain->SetAudioConnector(mAudioConnector);
    chain->SetVideoDeviceName(mVideoDevice);
    if (chain->Create())
        return true;
    // Released before deletion, and the member cleared, so that a later Release does not reach a
    // deleted chain.
    chain->Release();
    delete chain;
    mInputFilters = nullptr;
    return false;
}

void CWebCamAdministrator::ConfigOutputFilters()
{
    // The base configures first; the three settings below then replace its choices.
    CVideoWriterAdministrator::ConfigOutputFilters();
    CVideoOutputFilters* chain = VideoOutput();
    if (chain == nullptr)
        return;
    chain->SetRegulateTimecode(false);
    chain->SetHasVideo(true);
    // An empty device name means a file without sound, so the writer does not expect an audio
    // stream.
    chain->SetHasAudio(!mAudioDevice.IsEmpty());
}

bool CWebCamAdministrator::Stop()
{
    mRecording.StopRecording(*this, mOutputFilters);
    return CVideoWriterAdministrator::Stop();
}

bool CWebCamAdministrator::ListenToMessage(LONG message, const void* data1, const void* data2)
{
    // The base sees the translated message, so it treats a lost camera like any other graph error.
    return CVideoWriterAdministrator::ListenToMessage(mRecording.EndMessage(message), data1, data2);
}
