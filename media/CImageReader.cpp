/*
 * Joins a file object and a picture description into one persistent object by passing copying,
 * cleaning, saving and loading on to both. It adds no messages or checks of its own; those come
 * from the two members.
 */
#include "media/CImageReader.h"

bool CImageReader::Initialize()
{
    sMetaClass.SetType(kTypeIdImageReader);
    sMetaClass.SetNewObjectFunc(&CImageReader::Create);
    return true;
}

CPersistObject* CImageReader::Create() { return new CImageReader; }

CImageReader::CImageReader() = default;
CImageReader::CImageReader(const CImageReader& other)
    : CPersistObject(other), mInputFile(other.mInputFile), mImageInfo(other.mImageInfo)
{}
CImageReader::~CImageReader() = default;

CImageReader& CImageReader::operator=(const CImageReader& other)
{
    CPersistObject::operator=(other);
    mInputFile = other.mInputFile;
    mImageInfo = other.mImageInfo;
    return *this;
}

LONG CImageReader::GetObjectType() const { return kTypeIdImageReader; }

bool CImageReader::IsInstanceOf(LONG type) const
{
    return type == kTypeIdImageReader || CPersistObject::IsInstanceOf(type);
}

void CImageReader::Clean()
{
    CPersistObject::Clean();
    mInputFile.Clean();
    mImageInfo.Clean();
}

// Both parts are members held by value, so the clone has its own file object and its own picture
// description.
CPersistObject* CImageReader::Clone() const
{
    auto* copy = new CImageReader;
    *copy = *this;
    return copy;
}

void CImageReader::SaveSelf(CPersistStorage& storage)
{
    CPersistObject::SaveSelf(storage);
    // The file precedes the picture description in the stream; LoadSelf reads them in the same
    // order, so change both together.
    mInputFile.Save(storage);
    mImageInfo.Save(storage);
}

void CImageReader::LoadSelf(CPersistStorage& storage)
{
    CPersistObject::LoadSelf(storage);
    mInputFile.Load(storage);
    mImageInfo.Load(storage);
}
