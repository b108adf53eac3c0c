/*
 * Implements length-prefixed BSTR strings and the VARIANT values that can own them. The BSTR
 * pointer addresses the characters, with the byte length just before them, so such strings must be
 * freed through SysFreeString and not by free directly.
 */
#include "platform/com/OleAuto.h"

#include <cstdlib>
#include <cstring>

#include "platform/com/Unknown.h"

namespace {
// The block: a 32-bit byte length, the characters, a terminating zero unit.
DWORD* Prefix(BSTR text)
{
    return reinterpret_cast<DWORD*>(reinterpret_cast<char*>(text) - sizeof(DWORD));
}
} // namespace

BSTR SysAllocStringLen(const OLECHAR* text, UINT length)
{
    // Widening before the multiplication keeps a huge length from wrapping to a small allocation
    // that would pass the limit below.
    size_t bytes = static_cast<size_t>(length) * sizeof(OLECHAR);
    if (bytes > 0x7FFFFFF0u)
        return nullptr;
    char* block = static_cast<char*>(std::malloc(sizeof(DWORD) + bytes + sizeof(OLECHAR)));
    if (!block)
        return nullptr;
    DWORD size = static_cast<DWORD>(bytes);
    std::memcpy(block, &size, sizeof size);
    BSTR result = reinterpret_cast<BSTR>(block + sizeof(DWORD));
    // Without source text the caller gets a zero-filled string of the requested length to write
    // into.
    if (text)
        std::memcpy(result, text, bytes);
    else
        std::memset(result, 0, bytes);
    result[length] = 0;
    return result;
}

BSTR SysAllocString(const OLECHAR* text)
{
    if (!text)
        return nullptr;
    UINT length = 0;
    while (text[length])
        ++length;
    return SysAllocStringLen(text, length);
}

void SysFreeString(BSTR text)
{
    if (text)
        std::free(Prefix(text));
}

// Reads the stored length, so embedded zeros count and the terminator does not; a null string has
// length 0.
UINT SysStringByteLen(BSTR text) { return text ? *Prefix(text) : 0; }
UINT SysStringLen(BSTR text) { return SysStringByteLen(text) / sizeof(OLECHAR); }

void VariantInit(VARIANT* value)
{
    if (!value)
        return;
    std::memset(value, 0, sizeof *value);
    value->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* value)
{
    if (!value)
        return E_INVALIDARG;
    // Only strings and interface pointers own something here; other types are just reset.
    if (value->vt == VT_BSTR)
        SysFreeString(value->bstrVal);
    else if (value->vt == VT_UNKNOWN && value->punkVal)
        value->punkVal->Release();
    VariantInit(value);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* target, const VARIANT* source)
{
    if (!target || !source)
        return E_INVALIDARG;
    if (target == source)
        return S_OK;
    // The copy is complete before the target is cleared. Running out of memory thus leaves the
    // target untouched, and an object held by both sides gains its new reference before the old
    // one is released.
    VARIANT copy = *source;
    if (source->vt == VT_BSTR && source->bstrVal) {
        copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
        if (!copy.bstrVal)
            return E_OUTOFMEMORY;
    } else if (source->vt == VT_UNKNOWN && source->punkVal) {
        source->punkVal->AddRef();
    }
    VariantClear(target);
    *target = copy;
    return S_OK;
}
