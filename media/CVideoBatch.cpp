/*
 * Supplies the type identity, the factory and the starting output settings of a video batch, and
 * leaves items, copying of content and storage to CMediaBatch.
 */
#include "media/CVideoBatch.h"

bool CVideoBatch::Initialize()
{
    sMetaClass.SetType(kTypeIdVideoBatch);
    sMetaClass.SetNewObjectFunc(&CVideoBatch::Create);
    return true;
}

CPersistObject* CVideoBatch::Create() { return new CVideoBatch; }

CVideoBatch::CVideoBatch()
{
    GetVideoType().SetSplitterType(kSplitterAvi);
    GetVideoType().GetVideoOutput().SetScaling(kScaleToFit);
    GetVideoType().GetAudioCodec().SetAudioType(kAudioPcm);
}

// The defaults of the plain constructor are not applied here, so the copy keeps the output
// settings that the base takes over.
CVideoBatch::CVideoBatch(const CVideoBatch& other) : CMediaBatch(other) {}
CVideoBatch::~CVideoBatch() = default;

CVideoBatch& CVideoBatch::operator=(const CVideoBatch& other)
{
    CMediaBatch::operator=(other);
    return *this;
}

LONG CVideoBatch::GetObjectType() const { return kTypeIdVideoBatch; }

bool CVideoBatch::IsInstanceOf(LONG type) const
{
    // Answers for its own id first, then passes the question up the base chain.
    return type == kTypeIdVideoBatch || CMediaBatch::IsInstanceOf(type);
}

CPersistObject* CVideoBatch::Clone() const
{
    auto* copy = new CVideoBatch;
    *copy = *this;
    return copy;
}
