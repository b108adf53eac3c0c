/*
 * Builds the output chain that writes a graph's sound or video to a file, and words the messages
 * for failed connections and starts. CreateOutputFilters makes the output folder, picks the chain
 * by container, copies the stored settings into it and only then creates it. The chain is held in
 * mOutputFilters, which AudioOutput and VideoOutput view as the type needed. The video writer
 * reuses the audio settings and the connection messages, and subclasses can adjust the settings
 * through the virtual setup methods.
 */
#include "graph/admin/CWriterAdministrators.h"

#include <string>

#include "appkit/CErrorDialog.h"
#include "appkit/UDirectoryUtils.h"
#include "graph/output/CAudioWriterFilters.h"
#include "graph/output/CVideoWriterFilters.h"

// These first sentences end in a space because PromptError joins the cause directly to them.
const char* const CAudioWriterAdministrator::kConnectWmfFailure =
    "Failed to connect Windows Media Format components. ";
const char* const CAudioWriterAdministrator::kConnectFailure =
    "Failed to connect DirectShow components. ";
const char* const CAudioWriterAdministrator::kPlayWmfFailure =
    "Failed to start the DirectShow task to create Windows Media file. ";
const char* const CAudioWriterAdministrator::kPlayFailure = "Failed to start the DirectShow task. ";
const char* const CVideoWriterAdministrator::kPlayWmvFailureCause =
    "This is usually caused by non-standard video size or absent or outdated Windows Media "
    "Format installation. ";

namespace {

const char* const kConnectWmfCause = "This is usually caused by bad file path, or absent or "
                                     "outdated Windows Media Format installation. ";
const char* const kConnectCause =
    "This is usually caused by bad file path, or absent or outdated DirectX installation. ";
const char* const kPlayWmaCause =
    "This is usually caused by absent or outdated Windows Media Format installation. ";
const char* const kPlayCause = "This can be caused by bad file path, or installation problem "
                               "with the application or DirectX.";

} // namespace

// ---- CAudioWriterAdministrator

CAudioWriterAdministrator::CAudioWriterAdministrator() = default;

// A video writer's destructor calls Release and then this one does so again, so Release must bear
// being called on an administrator that is already released.
CAudioWriterAdministrator::~CAudioWriterAdministrator() { CDirectShowAdministrator::Release(); }

CAudioOutputFilters* CAudioWriterAdministrator::AudioOutput() const
{
    // An unchecked cast: a subclass that stores another kind of chain in mOutputFilters must not
    // let this be called. Null stays null.
    return static_cast<CAudioOutputFilters*>(mOutputFilters);
}

void CAudioWriterAdministrator::PromptError(const char* first, const char* second)
{
    const std::string text = std::string(first) + second;
    CErrorDialog::Prompt(text.c_str(), nullptr);
}

bool CAudioWriterAdministrator::CreateOutputFilters()
{
    // Done before a chain is made, so a folder that cannot be made leaves mOutputFilters as it
    // was.
    if (!UDirectoryUtils::EstablishPath(mFilePath))
        return false;
    // Holds the four chains that take a compressor's display name. The Windows Media chain is not
    // given one and goes straight into mOutputFilters.
    CAudioWriterFilters* named = nullptr;
    switch (mSplitterType) {
    case kSplitterAvi:
        named = new CAviAudioWriterFilters(mGraph);
        break;
    case kSplitterMpeg1:
        named = new CMp3WriterFilters(mGraph);
        break;
    case kSplitterWav:
        named = new CWavWriterFilters(mGraph);
        break;
    case kSplitterOgg:
        named = new COggWriterFilters(mGraph);
        break;
    case kSplitterWindowsMedia:
        mOutputFilters = new CWmaWriterFilters(mGraph);
        break;
    // A container such as kSplitterDetect has to leave here, since the code below uses
    // mOutputFilters without a null test.
    default:
        return false;
    }
    if (named != nullptr) {
        named->SetAudioCodecDisplayName(mAudioCodec);
        mOutputFilters = named;
    }
    // Must precede Create, which would otherwise run without the output path and format. The call
    // is virtual, so a subclass's own setup takes part.
    SetupOutputFilters();
    return mOutputFilters->Create();
}

// Also serves the video writer, whose chains are audio output chains too. The profile is not
// included; both callers set it themselves.
void CAudioWriterAdministrator::HandAudioSettings(CAudioOutputFilters* chain) const
{
    chain->SetOutputPath(mFilePath);
    chain->SetUseOriginal(mUseOriginal);
    chain->SetSampleRate(mSampleRate);
    chain->SetBitsPerSample(mBitsPerSample);
    chain->SetChannelCount(mChannelCount);
    chain->SetAudioBitrate(mAudioBitrate);
}

void CAudioWriterAdministrator::SetupOutputFilters()
{
    CAudioOutputFilters* chain = AudioOutput();
    if (chain == nullptr)
        return;
    HandAudioSettings(chain);
    chain->SetProfile(mProfile);
}

void CAudioWriterAdministrator::PromptConnectFailure()
{
    // The video writer does not override this, so its failed connections show the same two texts.
    if (mSplitterType == kSplitterWindowsMedia)
        PromptError(kConnectWmfFailure, kConnectWmfCause);
    else
        PromptError(kConnectFailure, kConnectCause);
}

void CAudioWriterAdministrator::PromptPlayFailure()
{
    if (mSplitterType == kSplitterWindowsMedia)
        PromptError(kPlayWmfFailure, kPlayWmaCause);
    else
        PromptError(kPlayFailure, kPlayCause);
}

// ---- CVideoWriterAdministrator

CVideoWriterAdministrator::CVideoWriterAdministrator() = default;

CVideoWriterAdministrator::~CVideoWriterAdministrator() { CDirectShowAdministrator::Release(); }

CVideoOutputFilters* CVideoWriterAdministrator::VideoOutput() const
{
    // The same unchecked cast as AudioOutput, but narrower: the chain held must be a video output
    // chain.
    return static_cast<CVideoOutputFilters*>(mOutputFilters);
}

bool CVideoWriterAdministrator::CreateOutputFilters()
{
    if (!UDirectoryUtils::EstablishPath(mFilePath))
        return false;
    // Another container makes no chain here. With none held, ConfigOutputFilters returns at once
    // and the null test at the end gives false.
    if (mSplitterType == kSplitterAvi) {
        auto* chain = new CAviVideoWriterFilters(mGraph);
        chain->SetVideoCodecDisplayName(mVideoCodec);
        chain->SetAudioCodecDisplayName(mAudioCodec);
        mOutputFilters = chain;
    } else if (mSplitterType == kSplitterWindowsMedia) {
        mOutputFilters = new CWmvWriterFilters(mGraph);
    }
    // Virtual: the slide-show writer's version runs here and corrects the stream flags before
    // Create.
    ConfigOutputFilters();
    return mOutputFilters != nullptr && mOutputFilters->Create();
}

void CVideoWriterAdministrator::ConfigOutputFilters()
{
    CVideoOutputFilters* chain = VideoOutput();
    if (chain == nullptr)
        return;
    HandAudioSettings(chain);
    // The use-input flags travel along with the explicit size and frame rate; nothing is chosen
    // between them here.
    chain->SetUseInputSize(mUseInputSize);
    chain->SetWidth(mWidth);
    chain->SetHeight(mHeight);
    chain->SetUseInputFrameRate(mUseInputFrameRate);
    chain->SetFrameRate(mFrameRate);
    chain->SetInputAspectRatio(mInputAspectRatio);
    chain->SetOutputAspectRatio(mOutputAspectRatio);
    chain->SetScaling(mScaling);
    // Both streams are assumed. A subclass whose source may lack one must change the flag after
    // calling this method, as the slide-show writer does without an audio file.
    chain->SetHasVideo(true);
    chain->SetHasAudio(true);
    chain->SetProfile(mProfile);
}

void CVideoWriterAdministrator::PromptPlayFailure()
{
    // Only the Windows Media cause differs from the audio writer's: it adds a non-standard picture
    // size, which a sound file cannot have.
    if (mSplitterType == kSplitterWindowsMedia)
        PromptError(kPlayWmfFailure, kPlayWmvFailureCause);
    else
        PromptError(kPlayFailure, kPlayCause);
}
