#pragma once
// IUnknown and the class factory: the root of every in-process object of the platform.
// Interfaces are structs of plain pure virtual functions; reference counts are 32-bit ULONGs.
// Any thread may call an object's AddRef/Release; the rest is each object's own contract.
#include "platform/win32/Guid.h"
#include "platform/win32/HResult.h"
#include "platform/win32/WinTypes.h"

// Defines a GUID constant usable in every translation unit without a separate definition.
#define DEFINE_GUID(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8)                               \
    inline constexpr GUID name = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}}

// Declaration helpers in the style the system's filters are written in.
#define STDMETHODIMP HRESULT
#define STDMETHODIMP_(type) type
#define STDMETHOD(method) virtual HRESULT method
#define STDMETHOD_(type, method) virtual type method

using LPUNKNOWN = struct IUnknown*;

DEFINE_GUID(IID_IUnknown, 0x00000000, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x46);
DEFINE_GUID(IID_IClassFactory, 0x00000001, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x46);

struct IUnknown {
    virtual HRESULT QueryInterface(REFIID riid, void** ppv) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual ~IUnknown() = default;
};

struct IClassFactory : IUnknown {
    // Makes a new object; outer is the controlling unknown when aggregating (borrowed).
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;
};

// Releases *p when it is set and clears it.
template <class T>
inline void SafeRelease(T** p)
{
    if (p && *p) {
        (*p)->Release();
        *p = nullptr;
    }
}
