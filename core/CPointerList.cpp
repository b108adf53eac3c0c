#include "core/CPointerList.h"

#include <cstring>

namespace {
constexpr ULONG kSlot = sizeof(void*);
}

CPointerList::CPointerList() = default;
CPointerList::CPointerList(const CPointerList& other) = default;
CPointerList::~CPointerList() = default;

CPointerList& CPointerList::operator=(const CPointerList& other) {
    m_compare = other.m_compare;
    m_items = other.m_items;
    return *this;
}

int CPointerList::GetItemCount() const { return static_cast<int>(m_items.GetSize() / kSlot); }

void* CPointerList::GetAt(int index) const {
    if (index < 0 || index >= GetItemCount()) return nullptr;
    void* p;
    std::memcpy(&p, m_items.GetPtr(static_cast<ULONG>(index) * kSlot), kSlot);
    return p;
}

int CPointerList::Add(const void* p) {
    int index = -1;
    if (m_compare) {
        const int count = GetItemCount();
        for (int i = 0; i < count; ++i) {
            if (m_compare(GetAt(i), p) > 0) {
                index = i;
                break;
            }
        }
    }
    return Add(p, index);
}

int CPointerList::Add(const void* p, int index) {
    const int count = GetItemCount();
    if (index < 0 || index > count) index = count;
    const void* slot = p;
    if (!m_items.Insert(reinterpret_cast<const unsigned char*>(&slot), kSlot,
                        static_cast<ULONG>(index) * kSlot))
        return -1;
    return index;
}

void CPointerList::Remove(const void* p) { RemoveAt(GetIndex(p)); }

void CPointerList::RemoveAt(int index) {
    const int count = GetItemCount();
    if (index < 0 || index >= count) return;
    unsigned char* at = m_items.GetPtr(static_cast<ULONG>(index) * kSlot);
    std::memmove(at, at + kSlot, static_cast<size_t>(count - index - 1) * kSlot);
    m_items.SetSize(m_items.GetSize() - kSlot);
}

int CPointerList::GetIndex(const void* p) const {
    const int count = GetItemCount();
    for (int i = 0; i < count; ++i)
        if (GetAt(i) == p) return i;
    return -1;
}

void* CPointerList::GetNext(const void* p) const {
    const int index = GetIndex(p);
    return index < 0 ? nullptr : GetAt(index + 1);
}

void* CPointerList::GetPrevious(const void* p) const {
    const int index = GetIndex(p);
    return index <= 0 ? nullptr : GetAt(index - 1);
}

void CPointerList::RemoveAll() { m_items.Clean(); }
