#pragma once
// CPointerList: an ordered array of untyped pointers kept in a CHandle (one pointer-sized
// slot per item), with an optional compare function for sorted insertion. The list never
// owns, frees or copies its pointees; the same pointer may stand in it more than once.
// Copies share the pointees but not the array. One thread at a time.
#include "core/CHandle.h"

class CPointerList {
public:
    // compare(existing item, added item): > 0 when the existing item sorts after the added one.
    using CompareFunction = int (*)(const void* existing, const void* added);

    CPointerList();
    CPointerList(const CPointerList& other);
    virtual ~CPointerList();
    CPointerList& operator=(const CPointerList& other);

    void SetCompareFunction(CompareFunction compare) { mCompare = compare; }
    // Ordered insertion (after items comparing equal), or append without a compare function.
    // Returns p's index, -1 when memory runs out.
    int Add(const void* p);
    // Inserts at index; an index below 0 or above the count appends. Returns the index used.
    int Add(const void* p, int index);
    // Removes the first occurrence of p; nothing when absent.
    void Remove(const void* p);
    // Removes the item at index; an index outside 0..count-1 does nothing.
    void RemoveAt(int index);
    // Null when index is out of range.
    void* GetAt(int index) const;
    // Index of the first occurrence, -1 when absent.
    int GetIndex(const void* p) const;
    // The item after / before the first occurrence of p; null when absent or at the end.
    void* GetNext(const void* p) const;
    void* GetPrevious(const void* p) const;
    int GetItemCount() const;
    void RemoveAll();

private:
    CompareFunction mCompare = nullptr;
    CHandle mItems;
};
