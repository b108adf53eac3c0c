/*
 * Joins the audio output type with an embedded picture description and video codec, passing each
 * copy, clean, save and load to the base first, then the picture, then the codec. The stored form
 * depends on that order, so SaveSelf and LoadSelf must change together.
 */
#include "media/CVideoType.h"

bool CVideoType::Initialize()
{
    sMetaClass.SetType(kTypeIdVideoType);
    sMetaClass.SetNewObjectFunc(&CVideoType::Create);
    return true;
}

CPersistObject* CVideoType::Create() { return new CVideoType; }

// During construction virtual calls stop at this class, so a subclass's ValidateSplitterType has
// no say in the AVI default.
CVideoType::CVideoType() { SetSplitterType(kSplitterAvi); }

CVideoType::CVideoType(const CVideoType& other)
    : CAudioType(other), mVideoOutput(other.mVideoOutput), mVideoCodec(other.mVideoCodec)
{}

CVideoType::~CVideoType() = default;

CVideoType& CVideoType::operator=(const CVideoType& other)
{
    CAudioType::operator=(other);
    mVideoOutput = other.mVideoOutput;
    mVideoCodec = other.mVideoCodec;
    return *this;
}

LONG CVideoType::GetObjectType() const { return kTypeIdVideoType; }

bool CVideoType::IsInstanceOf(LONG type) const
{
    return type == kTypeIdVideoType || CAudioType::IsInstanceOf(type);
}

void CVideoType::Clean()
{
    CAudioType::Clean();
    mVideoOutput.Clean();
    mVideoCodec.Clean();
}

CPersistObject* CVideoType::Clone() const
{
    auto* copy = new CVideoType;
    *copy = *this;
    return copy;
}

void CVideoType::SaveSelf(CPersistStorage& storage)
{
    CAudioType::SaveSelf(storage);
    mVideoOutput.Save(storage);
    mVideoCodec.Save(storage);
}

void CVideoType::LoadSelf(CPersistStorage& storage)
{
    CAudioType::LoadSelf(storage);
    mVideoOutput.Load(storage);
    mVideoCodec.Load(storage);
}

// Audio-only containers pass too: kSplitterWav is kept here, though
// UFileExtensions::GetVideoExtension answers "err" for it.
ESplitterType CVideoType::ValidateSplitterType(ESplitterType type) { return type; }
