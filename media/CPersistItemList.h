#pragma once
// CPersistItemList: an owning CPersistList whose items must all be of one class family (a
// type id and the classes derived from it). A stored item of any other class, even a
// registered one, ends the list's load there, as an unknown type id does, so that no reader of
// the list ever takes a foreign object for one of its items; an item whose type id is missing
// from a damaged file is taken to be of the item type. Saved exactly as a CPersistList.
// One thread at a time.
#include "core/CPersistList.h"

class CPersistItemList : public CPersistList {
public:
    explicit CPersistItemList(LONG itemType);
    // An owning list of clones of the source's items, for the same item type.
    CPersistItemList(const CPersistItemList& other);
    CPersistItemList& operator=(const CPersistItemList& other);
    ~CPersistItemList() override;

    CPersistObject* Clone() const override;
    bool AcceptsItem(const CPersistObject* item) const override;
    // A stored item without its type id is of the item before it, or of the item type.
    LONG TypeOfItemWithoutId() const override;

    LONG GetItemType() const { return mItemType; }
    // The item at index when it is of the item type (borrowed); null otherwise.
    CPersistObject* GetItem(int index) const;

private:
    LONG mItemType;
};
