/*
 * Makes the concrete filters for AVI and Windows Media output on top of the shared video stage.
 * The AVI chain adds compressors, multiplexer and file writer and keeps the inherited wiring,
 * while the Windows Media chain replaces the wiring, because its writer takes picture and sound
 * directly. The members set in AllocateFilters must exist before Connect can succeed.
 */
#include "graph/output/CVideoWriterFilters.h"

#include "graph/base/CFilterPin.h"
#include "graph/system/CDirectShowSystem.h"
#include "graph/wrappers/UFilterUtils.h"

bool CVideoWriterFilters::IsDv()
{
    if (mVideoEncoder != nullptr)
        return mVideoEncoder->IsDv();
    return CDirectShowSystem::IsDv(mVideoCodec.c_str());
}

// ---- AVI

bool CAviVideoWriterFilters::AllocateFilters()
{
    // The base goes first, so its scaler and regulator rules may ask IsDv while the compressor is
    // still null; the answer then comes from the codec's display name, which must be set by now.
    if (!CVideoWriterFilters::AllocateFilters())
        return false;
    if (mVideoEncoder == nullptr)
        mVideoEncoder = UFilterUtils::CreateVideoEncoder(mGraph, mVideoCodec.c_str(), 0);
    if (mAudioEncoder == nullptr)
        mAudioEncoder = UFilterUtils::CreateAudioEncoder(mGraph, mAudioCodec.c_str(), 0);
    if (mMultiplexer == nullptr)
        mMultiplexer = new CAviMultiplexer(mGraph, "Avi Mux");
    if (mWriter == nullptr)
        mWriter = new CFileWriterFilter(mGraph, "File Writer");
    return true;
}

bool CAviVideoWriterFilters::GetPosition(double& seconds)
{
    return mMultiplexer != nullptr && mMultiplexer->GetPosition(seconds);
}

// ---- Windows Media

CAsfWriterFilter* CWmvWriterFilters::GetAsfWriter() const
{
    // The cast is unchecked: mWriter must be null or the object made in AllocateFilters below.
    return static_cast<CAsfWriterFilter*>(mWriter);
}

bool CWmvWriterFilters::AllocateFilters()
{
    // Calls past CVideoOutputFilters on purpose, so its rules make no scaler or regulator.
    if (!CWriterFilters::AllocateFilters())
        return false;
    if (mWriter == nullptr) {
        auto* writer = new CAsfWriterFilter(mGraph, "WMV Writer");
        writer->SetHasVideo(true);
        // Has-audio and the profile are read when the wrapper is made, so set them before this
        // call.
        writer->SetHasAudio(mHasAudio);
        writer->SetProfileName(mProfile.c_str());
        mWriter = writer;
    }
    return true;
}

CFilterPin* CWmvWriterFilters::PassScaler(CFilterPin* pin) { return pin; }

CFilterPin* CWmvWriterFilters::PrepareVideo(CFilterPin* pin) { return pin; }

bool CWmvWriterFilters::Connect(CFilterPin* videoPin, CFilterPin* audioPin)
{
    CAsfWriterFilter* writer = GetAsfWriter();
    bool connected = false;
    if (videoPin != nullptr && writer != nullptr)
        connected = writer->GetVideoInPin()->Connect(videoPin, nullptr);
    if (audioPin != nullptr && writer != nullptr &&
        !writer->GetAudioInPin()->Connect(audioPin, nullptr)) {
        // Second attempt, through a converter, after the writer refused the sound as it is.
        CFilterPin* converted = InsertAudioConverter(audioPin);
        if (!writer->GetAudioInPin()->Connect(converted, nullptr))
            DropAudio(); // written without sound; the video decides
    }
    return connected;
}

void CWmvWriterFilters::Disconnect()
{
    if (CAsfWriterFilter* writer = GetAsfWriter()) {
        writer->GetVideoInPin()->Disconnect();
        writer->GetAudioInPin()->Disconnect();
    }
    CVideoOutputFilters::Disconnect();
}

bool CWmvWriterFilters::GetPosition(double& seconds)
{
    return mWriter != nullptr && mWriter->GetPosition(seconds);
}
