/*
 * Presets a CConvertAudio for MP3 output: the default constructor fills in the container and the
 * sound format, while saving, loading and cleaning are inherited.
 */
#include "media/CConvertAudioToMp3.h"

bool CConvertAudioToMp3::Initialize()
{
    sMetaClass.SetType(kTypeIdConvertAudioToMp3);
    sMetaClass.SetNewObjectFunc(&CConvertAudioToMp3::Create);
    return true;
}

CPersistObject* CConvertAudioToMp3::Create() { return new CConvertAudioToMp3; }

CConvertAudioToMp3::CConvertAudioToMp3()
{
    CVideoType& type = GetVideoType();
    type.SetSplitterType(kSplitterMpeg1);
    // This is a reference into the object's own output type, so the calls below change the preset
    // itself. CAudioWriterMonitor2 also picks MP3 for an MPEG-1 container, so it would leave this
    // pair as it is.
    CAudioCodec& codec = type.GetAudioCodec();
    codec.SetAudioType(kAudioMp3);
    codec.SetSampleRate(44100);
    codec.SetChannelCount(2);
    codec.SetBitsPerSample(16);
}
CConvertAudioToMp3::CConvertAudioToMp3(const CConvertAudioToMp3& other) : CConvertAudio(other) {}
CConvertAudioToMp3::~CConvertAudioToMp3() = default;

CConvertAudioToMp3& CConvertAudioToMp3::operator=(const CConvertAudioToMp3& other)
{
    CConvertAudio::operator=(other);
    return *this;
}

LONG CConvertAudioToMp3::GetObjectType() const { return kTypeIdConvertAudioToMp3; }

bool CConvertAudioToMp3::IsInstanceOf(LONG type) const
{
    return type == kTypeIdConvertAudioToMp3 || CConvertAudio::IsInstanceOf(type);
}

CPersistObject* CConvertAudioToMp3::Clone() const
{
    auto* copy = new CConvertAudioToMp3;
    *copy = *this;
    return copy;
}
