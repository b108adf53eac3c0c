/*
 * Extends the audio writer with two embedded capture sources, each step handling the base part
 * first, then the video source, then the audio source. Saving and loading share that order because
 * the stream is read back in the sequence it was written. A clone starts as a default recorder and
 * takes its state by assignment, so it holds sources of its own.
 */
#include "media/CVideoRecorder.h"

bool CVideoRecorder::Initialize()
{
    sMetaClass.SetType(kTypeIdVideoRecorder);
    sMetaClass.SetNewObjectFunc(&CVideoRecorder::Create);
    return true;
}

CPersistObject* CVideoRecorder::Create() { return new CVideoRecorder; }

// The base part is complete when this body runs, so Windows Media replaces whatever container the
// base constructor left.
CVideoRecorder::CVideoRecorder() { GetVideoType().SetSplitterType(kSplitterWindowsMedia); }
CVideoRecorder::CVideoRecorder(const CVideoRecorder& other)
    : CAudioWriter(other), mVideoSource(other.mVideoSource), mAudioSource(other.mAudioSource)
{}
CVideoRecorder::~CVideoRecorder() = default;

CVideoRecorder& CVideoRecorder::operator=(const CVideoRecorder& other)
{
    CAudioWriter::operator=(other);
    mVideoSource = other.mVideoSource;
    mAudioSource = other.mAudioSource;
    return *this;
}

LONG CVideoRecorder::GetObjectType() const { return kTypeIdVideoRecorder; }

bool CVideoRecorder::IsInstanceOf(LONG type) const
{
    return type == kTypeIdVideoRecorder || CAudioWriter::IsInstanceOf(type);
}

void CVideoRecorder::Clean()
{
    CAudioWriter::Clean();
    mVideoSource.Clean();
    mAudioSource.Clean();
}

CPersistObject* CVideoRecorder::Clone() const
{
    auto* copy = new CVideoRecorder;
    *copy = *this;
    return copy;
}

void CVideoRecorder::SaveSelf(CPersistStorage& storage)
{
    CAudioWriter::SaveSelf(storage);
    mVideoSource.Save(storage);
    mAudioSource.Save(storage);
}

void CVideoRecorder::LoadSelf(CPersistStorage& storage)
{
    CAudioWriter::LoadSelf(storage);
    mVideoSource.Load(storage);
    mAudioSource.Load(storage);
}
