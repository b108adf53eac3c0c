#include "core/CPersistList.h"

// Registered when the library loads; the class list itself is made on first use.
CMetaClass CPersistList::sMetaClass;
bool CPersistList::sInitialized = CPersistList::Initialize();

bool CPersistList::Initialize()
{
    sMetaClass.SetType(kTypeIdPersistList);
    sMetaClass.SetNewObjectFunc(&CPersistList::Create);
    return true;
}

CPersistObject* CPersistList::Create() { return new CPersistList(true); }

CPersistList::CPersistList(bool ownsItems) : mOwnsItems(ownsItems) {}

CPersistList::CPersistList(const CPersistList& other) : CPersistObject(other), mOwnsItems(true)
{
    *this = other;
}

CPersistList& CPersistList::operator=(const CPersistList& other)
{
    if (this == &other)
        return *this;
    CPersistObject::operator=(other);
    Clean();
    for (int i = 0; i < other.GetItemCount(); ++i)
        Add(other.GetAt(i)->Clone());
    return *this;
}

CPersistList::~CPersistList() { Clean(); }

LONG CPersistList::GetObjectType() const { return kTypeIdPersistList; }

bool CPersistList::IsInstanceOf(LONG type) const
{
    return type == kTypeIdPersistList || CPersistObject::IsInstanceOf(type);
}

bool CPersistList::IsList() const { return true; }

void CPersistList::Clean()
{
    for (int count = GetItemCount(); count > 0; count = GetItemCount()) {
        CPersistObject* item = GetAt(count - 1);
        Remove(item);
        if (GetItemCount() >= count)
            mItems.RemoveAt(count - 1); // a Remove override kept it
        // An item added more than once is deleted with its last entry only.
        if (mOwnsItems && mItems.GetIndex(item) < 0)
            delete item;
    }
}

CPersistObject* CPersistList::Clone() const
{
    auto* list = new CPersistList(true);
    *list = *this;
    return list;
}

void CPersistList::SaveSelf(CPersistStorage& storage)
{
    CPersistObject::SaveSelf(storage);
    const int count = GetItemCount();
    storage.Save(static_cast<LONG>(count));
    for (int i = 0; i < count; ++i) {
        CPersistObject* item = GetAt(i);
        storage.Save(item->GetObjectType());
        item->Save(storage);
    }
}

void CPersistList::LoadSelf(CPersistStorage& storage)
{
    CPersistObject::LoadSelf(storage);
    mLoadComplete = false;
    LONG count = 0;
    // A count missing from the middle of the data (a damaged file): the items run to its end.
    const bool counted = storage.Load(count);
    if (!counted && storage.HasReadPastEnd())
        return;
    for (LONG i = 0; counted ? i < count : !storage.AtEnd(); ++i) {
        LONG type = 0;
        if (!storage.Load(type)) {
            if (storage.HasReadPastEnd())
                return; // the items end here: nothing of this one is stored
            type = TypeOfItemWithoutId();
        }
        // Items carry no length: an item that cannot be made cannot be skipped either.
        CPersistObject* item =
            AcceptsItemType(type) ? CMetaClassController::CreateOne(type) : nullptr;
        if (item && !AcceptsItem(item)) {
            delete item;
            item = nullptr;
        }
        if (!item) {
            storage.MarkDataLost();
            return;
        }
        item->Load(storage);
        // The data ended inside the item: it is not whole. A storage whose values each have a
        // place keeps what was read; the byte stream's item is dropped.
        if (storage.HasReadPastEnd() && !storage.KeepsCutObjects()) {
            delete item;
            return;
        }
        Add(item);
    }
    mLoadComplete = !storage.HasReadPastEnd();
}

void CPersistList::AddAt(CPersistObject* item, int index)
{
    mItems.Add(item, index);
    Notify(msgListItemAdded, reinterpret_cast<LONG_PTR>(item), index);
}

void CPersistList::Add(CPersistObject* item)
{
    mItems.Add(item, -1);
    Notify(msgListItemAdded, reinterpret_cast<LONG_PTR>(item), -1);
}

void CPersistList::Remove(CPersistObject* item)
{
    mItems.Remove(item);
    Notify(msgListItemRemoved, reinterpret_cast<LONG_PTR>(item), 0);
}

bool CPersistList::AcceptsItemType(LONG) const { return true; }

LONG CPersistList::TypeOfItemWithoutId() const
{
    const int count = GetItemCount();
    return count > 0 ? GetAt(count - 1)->GetObjectType() : 0;
}
bool CPersistList::AcceptsItem(const CPersistObject*) const { return true; }
