/*
 * Adds an input path and a probe result to an output description and carries both through copying,
 * cleaning, saving and loading. Clean, SaveSelf and LoadSelf call CAudioWriter first and then
 * handle the two embedded objects in the same order, which LoadSelf needs in order to read back
 * what SaveSelf wrote.
 */
#include "media/CConvertAudio.h"

bool CConvertAudio::Initialize()
{
    sMetaClass.SetType(kTypeIdConvertAudio);
    sMetaClass.SetNewObjectFunc(&CConvertAudio::Create);
    return true;
}

CPersistObject* CConvertAudio::Create() { return new CConvertAudio; }

CConvertAudio::CConvertAudio() = default;
CConvertAudio::CConvertAudio(const CConvertAudio& other)
    : CAudioWriter(other), mInputFile(other.mInputFile), mVideoInput(other.mVideoInput)
{}
CConvertAudio::~CConvertAudio() = default;

CConvertAudio& CConvertAudio::operator=(const CConvertAudio& other)
{
    CAudioWriter::operator=(other);
    mInputFile = other.mInputFile;
    mVideoInput = other.mVideoInput;
    return *this;
}

LONG CConvertAudio::GetObjectType() const { return kTypeIdConvertAudio; }

bool CConvertAudio::IsInstanceOf(LONG type) const
{
    return type == kTypeIdConvertAudio || CAudioWriter::IsInstanceOf(type);
}

void CConvertAudio::Clean()
{
    CAudioWriter::Clean();
    // Without these two calls a cleaned object would still carry the previous input and what was
    // found in it.
    mInputFile.Clean();
    mVideoInput.Clean();
}

CPersistObject* CConvertAudio::Clone() const
{
    auto* copy = new CConvertAudio;
    *copy = *this;
    return copy;
}

void CConvertAudio::SaveSelf(CPersistStorage& storage)
{
    CAudioWriter::SaveSelf(storage);
    mInputFile.Save(storage);
    mVideoInput.Save(storage);
}

void CConvertAudio::LoadSelf(CPersistStorage& storage)
{
    CAudioWriter::LoadSelf(storage);
    mInputFile.Load(storage);
    mVideoInput.Load(storage);
}
