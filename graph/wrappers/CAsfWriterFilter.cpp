/*
 * Wraps the Windows Media ASF writer and gives it the profile that decides its streams and
 * encoding. Create lets the base make the filter and set the file, then takes the configuration
 * interface and calls ConfigureProfile, which picks a profile from the shared system object. The
 * setters only store values, so they have to run before Create.
 */
#include "graph/wrappers/CAsfWriterFilter.h"

#include "appkit/CErrorDialog.h"
#include "appkit/UShellUtils.h"
#include "appkit/UWebAddresses.h"
#include "graph/system/CDirectShowSystem.h"
#include "graph/system/CWmProfile.h"
#include "graph/wrappers/UFilterSettings.h"

CAsfWriterFilter::CAsfWriterFilter(CDirectShowGraph* graph, const char* name)
    : CFileSinkFilter(graph, name), mVideoPin(new CFilterPin(this, "Video", true)),
      mAudioPin(new CFilterPin(this, "Audio", true))
{
    mClsid = CLSID_WMAsfWriter;
    mOwnComponent = false;
    mSystemComponent = true;
    mVideoPin->SetMediaType(MEDIATYPE_Video, GUID_NULL);
    mVideoPin->SearchTag("Video", true);
    mAudioPin->SetMediaType(MEDIATYPE_Audio, GUID_NULL);
    mAudioPin->SearchTag("Audio", true);
}

CAsfWriterFilter::~CAsfWriterFilter()
{
    // Runs before the deletes because Release still uses both pins. The qualified name keeps the
    // call on this class during destruction.
    CAsfWriterFilter::Release();
    delete mVideoPin;
    delete mAudioPin;
}

void CAsfWriterFilter::SetProfileName(const char* name)
{
    mProfileName = name != nullptr ? name : "";
}

bool CAsfWriterFilter::Create()
{
    if (!CFileSinkFilter::Create())
        return false;
    mConfig = UFilterSettings::Query<IConfigAsfWriter2>(mFilter, IID_IConfigAsfWriter2);
    if (mConfig == nullptr)
        return false; // the filter stays held; the chain releases the wrapper
    return ConfigureProfile();
}

void CAsfWriterFilter::Release()
{
    // The interface reference goes first and the filter itself last, through the base.
    UFilterSettings::Drop(mConfig);
    mVideoPin->Release();
    mAudioPin->Release();
    CFileSinkFilter::Release();
}

bool CAsfWriterFilter::ConfigureProfile()
{
    CDirectShowSystem* system = CDirectShowSystem::sSystem;
    if (system == nullptr || mConfig == nullptr)
        return false;
    CWmProfile* profile = nullptr;
    CWmProfile* clone = nullptr; // owned; deleted before returning
    if (mProfileName.empty()) {
        // Both stream flags take part in this search, so a match needs no video-only copy. With
        // the defaults it looks for 65536 with video and audio.
        profile = system->FindCloseMatch(0, mBitrate, mHasVideo, mHasAudio);
    } else {
        profile = system->GetProfile(0, mProfileName.c_str());
        // A named profile is taken as it is, so without audio input its audio stream has to be
        // dropped from a copy. If the copy fails, profile becomes null and the method returns
        // false.
        if (profile != nullptr && !mHasAudio)
            profile = clone = profile->CloneVideoOnly();
    }
    bool configured = false;
    if (profile != nullptr &&
        SUCCEEDED(mConfig->ConfigureFilterUsingProfile(profile->GetProfile()))) {
        mConfig->SetIndexMode(TRUE); // the writer indexes the file
        configured = true;
    }
    // Has to wait until the writer has been configured, since profile may point to this copy. For
    // a listed profile clone is null and the delete does nothing; the listed one is only borrowed.
    delete clone;
    return configured;
}

void CAsfWriterFilter::PromptCreateError()
{
    const std::string text =
        "Failed to create " + mName + " component.\n" +
        "This is usually caused by absent or outdated Windows Media Format installation." +
        "Would you like to install the Windows Media Format 9 runtime?";
    if (CErrorDialog::Prompt(text.c_str(), "Install WMF9"))
        UShellUtils::Open(UWebAddresses::GetWmfDownloadAddress());
}
