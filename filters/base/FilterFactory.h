#pragma once
// The factory functions' shared steps for the engine's filters: a new object of a class, one
// that reports a failure of its own making, and a video converter filter with its converter.
// Each writes E_OUTOFMEMORY (or the object's own failure) and answers null when the object
// cannot be had; the class factory owns what it gets. Any thread.
#include <new>

#include "platform/dshow/BaseObjects.h"
#include "platform/dshow/DShowInterfaces.h"

template <typename T>
CUnknown* CreateFilterObject(LPUNKNOWN outer, HRESULT* result)
{
    T* filter = new (std::nothrow) T(outer);
    *result = filter ? S_OK : E_OUTOFMEMORY;
    return filter;
}

// T(outer, &result) reports whether it could make its parts (result starts as S_OK, so a
// constructor may write only its failures).
template <typename T>
CUnknown* CreateCheckedFilter(LPUNKNOWN outer, HRESULT* result)
{
    *result = S_OK;
    T* filter = new (std::nothrow) T(outer, result);
    if (filter == nullptr) {
        *result = E_OUTOFMEMORY;
        return nullptr;
    }
    if (FAILED(*result)) {
        delete filter;
        return nullptr;
    }
    return filter;
}

// T has CreateConverter, run once the object exists.
template <typename T>
CUnknown* CreateVideoFormatFilter(LPUNKNOWN outer, HRESULT* result)
{
    T* filter = new (std::nothrow) T(outer);
    if (filter == nullptr) {
        *result = E_OUTOFMEMORY;
        return nullptr;
    }
    filter->CreateConverter();
    *result = S_OK;
    return filter;
}

class UFilterAllocators {
public:
    virtual ~UFilterAllocators() = default;
    // An allocator of a single buffer gets two, so that one sample can wait while the next is
    // filled (allocator borrowed; nothing for null).
    static void RaiseSingleBuffer(IMemAllocator* allocator);
};
