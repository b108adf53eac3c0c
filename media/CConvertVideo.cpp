/*
 * Describes the conversion of one video file: an output description plus the input path and the
 * probe result. Clean, SaveSelf and LoadSelf let CAudioWriter go first and then treat the two
 * embedded objects in the same order. Loading depends on that order, as it reads by position.
 */
#include "media/CConvertVideo.h"

bool CConvertVideo::Initialize()
{
    sMetaClass.SetType(kTypeIdConvertVideo);
    sMetaClass.SetNewObjectFunc(&CConvertVideo::Create);
    return true;
}

CPersistObject* CConvertVideo::Create() { return new CConvertVideo; }

CConvertVideo::CConvertVideo()
{
    GetVideoType().SetSplitterType(kSplitterAvi);
    // PCM agrees with the AVI container: CAudioWriterMonitor2 replaces only Ogg Vorbis there, so
    // this default would survive its update.
    GetVideoType().GetAudioCodec().SetAudioType(kAudioPcm);
}
CConvertVideo::CConvertVideo(const CConvertVideo& other)
    : CAudioWriter(other), mInputFile(other.mInputFile), mVideoInput(other.mVideoInput)
{}
CConvertVideo::~CConvertVideo() = default;

CConvertVideo& CConvertVideo::operator=(const CConvertVideo& other)
{
    CAudioWriter::operator=(other);
    mInputFile = other.mInputFile;
    mVideoInput = other.mVideoInput;
    return *this;
}

LONG CConvertVideo::GetObjectType() const { return kTypeIdConvertVideo; }

bool CConvertVideo::IsInstanceOf(LONG type) const
{
    return type == kTypeIdConvertVideo || CAudioWriter::IsInstanceOf(type);
}

void CConvertVideo::Clean()
{
    CAudioWriter::Clean();
    mInputFile.Clean();
    mVideoInput.Clean();
}

CPersistObject* CConvertVideo::Clone() const
{
    auto* copy = new CConvertVideo;
    *copy = *this;
    return copy;
}

void CConvertVideo::SaveSelf(CPersistStorage& storage)
{
    CAudioWriter::SaveSelf(storage);
    mInputFile.Save(storage);
    mVideoInput.Save(storage);
}

void CConvertVideo::LoadSelf(CPersistStorage& storage)
{
    CAudioWriter::LoadSelf(storage);
    mInputFile.Load(storage);
    mVideoInput.Load(storage);
}
