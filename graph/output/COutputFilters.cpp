/*
 * Supplies the default answers of an output chain and the shared life cycle of the file writers.
 * Derived classes fill the four wrapper slots; the code here creates, disconnects, releases and
 * deletes whatever is present, and treats an empty slot as normal rather than as a failure.
 */
#include "graph/output/COutputFilters.h"

#include "graph/base/CFilterPin.h"

bool COutputFilters::Connect(CFilterPin*, CFilterPin*) { return false; }

bool COutputFilters::GetPosition(double&) { return false; }

bool COutputFilters::QueryTime(double&) { return false; }

// ---- writers

CWriterFilters::~CWriterFilters()
{
    delete mWriter;
    delete mMultiplexer;
    delete mAudioEncoder;
    delete mVideoEncoder;
}

bool CWriterFilters::CreateFilters()
{
    // The path must reach the writer before its Create below, so a path set after that waits for
    // the next CreateFilters.
    if (mWriter != nullptr)
        mWriter->SetFilePath(mOutputPath.c_str());
    if (mVideoEncoder != nullptr && !mVideoEncoder->Create())
        return false;
    if (mAudioEncoder != nullptr && !mAudioEncoder->Create())
        return false;
    if (mMultiplexer != nullptr && !mMultiplexer->Create())
        return false;
    if (mWriter != nullptr && !mWriter->Create())
        return false;
    return true;
}

void CWriterFilters::Release()
{
    if (mWriter != nullptr)
        mWriter->Release();
    if (mMultiplexer != nullptr)
        mMultiplexer->Release();
    if (mAudioEncoder != nullptr)
        mAudioEncoder->Release();
    if (mVideoEncoder != nullptr)
        mVideoEncoder->Release();
}

void CWriterFilters::Disconnect()
{
    // Disconnecting inputs is enough to break the links between the slots, since each link ends at
    // the input of the next wrapper.
    if (mWriter != nullptr)
        mWriter->GetInputPin()->Disconnect();
    if (mMultiplexer != nullptr) {
        mMultiplexer->GetAudioInPin()->Disconnect();
        mMultiplexer->GetVideoInPin()->Disconnect();
    }
    if (mVideoEncoder != nullptr)
        mVideoEncoder->GetInputPin()->Disconnect();
    if (mAudioEncoder != nullptr)
        mAudioEncoder->GetInputPin()->Disconnect();
}

CFilterPin* CWriterFilters::GetVideoEncoderInPin()
{
    return mVideoEncoder != nullptr ? mVideoEncoder->GetInputPin() : nullptr;
}

CFilterPin* CWriterFilters::GetAudioEncoderInPin()
{
    return mAudioEncoder != nullptr ? mAudioEncoder->GetInputPin() : nullptr;
}
