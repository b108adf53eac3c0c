#pragma once
// CMediaBatch ("mebc"): a conversion list: the shared output description of CAudioWriter and
// an owning list of CAudioReader items. The list, not the batch, announces additions ("lisu")
// and removals ("lisv"); listen to GetFiles(). The batch owns the items in its list and the
// list itself; one thread at a time (the user-interface thread).
#include "media/CAudioReader.h"
#include "media/CAudioWriter.h"
#include "media/CPersistItemList.h"

constexpr LONG kTypeIdMediaBatch = static_cast<LONG>(BigEndianCode("mebc"));

class CMediaBatch : public CAudioWriter {
public:
    CMediaBatch();
    CMediaBatch(const CMediaBatch& other);
    ~CMediaBatch() override;
    // The output description, and clones of the source's items in place of this batch's.
    CMediaBatch& operator=(const CMediaBatch& other);

    LONG GetObjectType() const override;
    bool IsInstanceOf(LONG type) const override;
    CPersistObject* Clone() const override;
    // The CAudioWriter part, then the list (count, then type id and item for each).
    void SaveSelf(CPersistStorage& storage) override;
    void LoadSelf(CPersistStorage& storage) override;

    // Appends the item (announced by the list); the batch takes ownership. An item added twice
    // stands twice but is deleted once.
    void AddFile(CAudioReader* item);
    // Takes the item out (announced by the list, also when absent); the caller owns it again.
    void RemoveFile(CAudioReader* item);
    // Borrowed; null outside 0..count-1.
    CAudioReader* GetFile(int index) const;
    int GetFileCount() const { return mFiles.GetItemCount(); }
    int GetFileIndex(CAudioReader* item) const { return mFiles.GetIndex(item); }
    // The item list, for listeners; borrowed, valid while the batch lives.
    CPersistList* GetFiles() { return &mFiles; }

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();

private:
    CPersistItemList mFiles; // of CAudioReader, owning
};
