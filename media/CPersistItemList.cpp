/*
 * Restricts an owning list to one class family through AcceptsItem, which asks the item itself by
 * IsInstanceOf. GetItem repeats that test on reading, so callers may cast a non-null result to the
 * item type.
 */
#include "media/CPersistItemList.h"

CPersistItemList::CPersistItemList(LONG itemType) : CPersistList(true), mItemType(itemType) {}

CPersistItemList::CPersistItemList(const CPersistItemList& other)
    : CPersistList(other), mItemType(other.mItemType)
{}

CPersistItemList& CPersistItemList::operator=(const CPersistItemList& other)
{
    // Only the base part is assigned; mItemType stays as constructed, which is why Clone passes it
    // to the constructor first.
    CPersistList::operator=(other);
    return *this;
}

CPersistItemList::~CPersistItemList() = default;

CPersistObject* CPersistItemList::Clone() const
{
    auto* copy = new CPersistItemList(mItemType);
    *copy = *this;
    return copy;
}

bool CPersistItemList::AcceptsItem(const CPersistObject* item) const
{
    return item != nullptr && item->IsInstanceOf(mItemType);
}

LONG CPersistItemList::TypeOfItemWithoutId() const
{
    const int count = GetItemCount();
    return count > 0 ? CPersistList::TypeOfItemWithoutId() : mItemType;
}

CPersistObject* CPersistItemList::GetItem(int index) const
{
    CPersistObject* item = GetAt(index);
    return AcceptsItem(item) ? item : nullptr;
}
