/*
 * Stores pointers as raw bytes in one buffer, so an index times the slot size is an item's offset
 * and the count follows from the buffer's size. Inserting or removing shifts the later items,
 * which makes indexes held by a caller stale. Searches run from the front and compare addresses,
 * not contents.
 */
#include "core/CPointerList.h"

#include <cstring>

namespace {
constexpr ULONG kSlot = sizeof(void*);
}

CPointerList::CPointerList() = default;
CPointerList::CPointerList(const CPointerList& other) = default;
CPointerList::~CPointerList() = default;

CPointerList& CPointerList::operator=(const CPointerList& other)
{
    mCompare = other.mCompare;
    mItems = other.mItems;
    return *this;
}

int CPointerList::GetItemCount() const { return static_cast<int>(mItems.GetSize() / kSlot); }

void* CPointerList::GetAt(int index) const
{
    if (index < 0 || index >= GetItemCount())
        return nullptr;
    void* p;
    std::memcpy(&p, mItems.GetPtr(static_cast<ULONG>(index) * kSlot), kSlot);
    return p;
}

int CPointerList::Add(const void* p)
{
    int index = -1;
    if (mCompare) {
        const int count = GetItemCount();
        for (int i = 0; i < count; ++i) {
            // Stops at the first item that sorts after p: adding 20 to 10, 20, 30 gives index 2.
            // This relies on the list being in order already; setting a compare function does not
            // sort it.
            if (mCompare(GetAt(i), p) > 0) {
                index = i;
                break;
            }
        }
    }
    return Add(p, index);
}

int CPointerList::Add(const void* p, int index)
{
    const int count = GetItemCount();
    if (index < 0 || index > count)
        index = count;
    const void* slot = p;
    if (!mItems.Insert(reinterpret_cast<const unsigned char*>(&slot), kSlot,
                       static_cast<ULONG>(index) * kSlot))
        return -1;
    return index;
}

void CPointerList::Remove(const void* p) { RemoveAt(GetIndex(p)); }

void CPointerList::RemoveAt(int index)
{
    const int count = GetItemCount();
    if (index < 0 || index >= count)
        return;
    unsigned char* at = mItems.GetPtr(static_cast<ULONG>(index) * kSlot);
    // Closes the gap before the size shrinks: removing index 1 of 5 moves three slots down,
    // removing the last moves none.
    std::memmove(at, at + kSlot, static_cast<size_t>(count - index - 1) * kSlot);
    mItems.SetSize(mItems.GetSize() - kSlot);
}

int CPointerList::GetIndex(const void* p) const
{
    const int count = GetItemCount();
    for (int i = 0; i < count; ++i)
        if (GetAt(i) == p)
            return i;
    return -1;
}

void* CPointerList::GetNext(const void* p) const
{
    const int index = GetIndex(p);
    // Without the test an absent p, index -1, would yield the first item.
    return index < 0 ? nullptr : GetAt(index + 1);
}

void* CPointerList::GetPrevious(const void* p) const
{
    const int index = GetIndex(p);
    return index <= 0 ? nullptr : GetAt(index - 1);
}

void CPointerList::RemoveAll() { mItems.Clean(); }
