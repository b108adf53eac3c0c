/*
 * Extends the audio writer's output description with an item list, and forwards each file
 * operation to that list. Copying, saving and loading handle the writer part first and the list
 * second.
 */
#include "media/CMediaBatch.h"

bool CMediaBatch::Initialize()
{
    sMetaClass.SetType(kTypeIdMediaBatch);
    sMetaClass.SetNewObjectFunc(&CMediaBatch::Create);
    return true;
}

CPersistObject* CMediaBatch::Create() { return new CMediaBatch; }

CMediaBatch::CMediaBatch() : mFiles(kTypeIdAudioReader) {}
CMediaBatch::CMediaBatch(const CMediaBatch& other) : CAudioWriter(other), mFiles(other.mFiles) {}
CMediaBatch::~CMediaBatch() = default;

CMediaBatch& CMediaBatch::operator=(const CMediaBatch& other)
{
    // Assignment replaces this batch's items with clones of the source's, so a batch assigned to
    // itself must leave before its list is touched.
    if (this == &other)
        return *this;
    CAudioWriter::operator=(other);
    mFiles = other.mFiles;
    return *this;
}

LONG CMediaBatch::GetObjectType() const { return kTypeIdMediaBatch; }

bool CMediaBatch::IsInstanceOf(LONG type) const
{
    return type == kTypeIdMediaBatch || CAudioWriter::IsInstanceOf(type);
}

CPersistObject* CMediaBatch::Clone() const
{
    auto* copy = new CMediaBatch;
    *copy = *this;
    return copy;
}

void CMediaBatch::SaveSelf(CPersistStorage& storage)
{
    CAudioWriter::SaveSelf(storage);
    mFiles.Save(storage);
}

void CMediaBatch::LoadSelf(CPersistStorage& storage)
{
    CAudioWriter::LoadSelf(storage);
    mFiles.Load(storage); // the list empties itself first, each removal announced
}

void CMediaBatch::AddFile(CAudioReader* item)
{
    // A null item is ignored and never reaches the list.
    if (item)
        mFiles.Add(item);
}

void CMediaBatch::RemoveFile(CAudioReader* item) { mFiles.Remove(item); }

// The cast is unchecked: anything put in through GetFiles must be a CAudioReader too.
CAudioReader* CMediaBatch::GetFile(int index) const
{
    return static_cast<CAudioReader*>(mFiles.GetItem(index));
}
