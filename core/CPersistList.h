#pragma once
// CPersistList: a persistent list of persistent objects (type id 'list'). It announces each
// addition ('lisu', value1 the item, value2 the index passed or -1) and each removal ('lisv',
// value1 the item) to its listeners. An owning list deletes the items that Clean removes; an
// item added to an owning list more than once is deleted once, when its last entry goes.
//
// A list whose items must be of certain classes overrides AcceptsItem (or AcceptsItemType): on
// load, an item of a class it does not accept ends the load there, as an unknown type id does. A
// load that stops early (unknown type id, refused item, data ending inside an item) keeps the items
// read before and reports it through IsLoadComplete and the storage's HasLostData. Over a storage
// whose values each have a place (numbered keys), a value missing from the middle costs only that
// value: a missing count lets the items run to the end of the data, a missing type id is taken
// from TypeOfItemWithoutId, and an item that the data ends inside is kept with what it holds.
// One thread at a time.
#include "core/CPersistObject.h"
#include "core/CPointerList.h"

// Announced by CPersistList.
constexpr LONG msgListItemAdded = static_cast<LONG>(BigEndianCode("lisu"));
constexpr LONG msgListItemRemoved = static_cast<LONG>(BigEndianCode("lisv"));
constexpr LONG kTypeIdPersistList = static_cast<LONG>(BigEndianCode("list"));

class CPersistList : public CPersistObject {
public:
    explicit CPersistList(bool ownsItems = true);
    // A copy is an owning list of clones (as assignment makes them).
    CPersistList(const CPersistList& other);
    // Clean, then Add of a Clone of every source item in order.
    CPersistList& operator=(const CPersistList& other);
    // Clean (notifications included).
    ~CPersistList() override;

    LONG GetObjectType() const override;
    bool IsInstanceOf(LONG type) const override;
    bool IsList() const override;
    // Removes every item from the last to the first, each announced; an owning list deletes it.
    void Clean() override;
    // A new owning list of clones; the caller owns it.
    CPersistObject* Clone() const override;
    void SaveSelf(CPersistStorage& storage) override;
    void LoadSelf(CPersistStorage& storage) override;

    // Inserts at index (below 0 or above the count appends), then announces the index passed.
    // An owning list takes ownership of the item.
    virtual void AddAt(CPersistObject* item, int index);
    // Appends, then announces value2 -1. An owning list takes ownership of the item.
    virtual void Add(CPersistObject* item);
    // Removes the first occurrence (nothing when absent) and announces it in every case. Never
    // deletes: the caller owns a removed item.
    virtual void Remove(CPersistObject* item);
    // Whether a stored item of this type id may be made when the list is loaded (checked before
    // the object is created); base: any.
    virtual bool AcceptsItemType(LONG type) const;
    // Whether an item of this class may stand in the list when it is loaded; base: any.
    virtual bool AcceptsItem(const CPersistObject* item) const;
    // The type id taken for a stored item whose id is missing; base: the type of the item loaded
    // before it (0, unknown, for the first).
    virtual LONG TypeOfItemWithoutId() const;

    int GetIndex(CPersistObject* item) const { return mItems.GetIndex(item); }
    // Borrowed; null outside 0..count-1.
    CPersistObject* GetAt(int index) const
    {
        return static_cast<CPersistObject*>(mItems.GetAt(index));
    }
    int GetItemCount() const { return mItems.GetItemCount(); }
    bool OwnsItems() const { return mOwnsItems; }
    // False when the last load stopped before its stored count of items.
    bool IsLoadComplete() const { return mLoadComplete; }

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();

private:
    CPointerList mItems; // CPersistObject*, in list order
    bool mOwnsItems;
    bool mLoadComplete = true;
};
