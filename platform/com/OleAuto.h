#pragma once
// Automation strings and variants. A BSTR is UTF-16 text with its byte length stored in the four
// bytes before the first character and a terminating zero after the last; SysAllocString makes
// one, SysFreeString frees it. VARIANT holds the few types the system exchanges.
#include "platform/win32/WinTypes.h"
#include "platform/win32/HResult.h"

using BSTR = OLECHAR*;
using VARTYPE = USHORT;
using VARIANT_BOOL = SHORT;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_BSTR = 8,
    VT_UNKNOWN = 13,
    VT_BOOL = 11,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
};

struct IUnknown;

struct VARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONG lVal;
        ULONG ulVal;
        SHORT iVal;
        USHORT uiVal;
        BYTE bVal;
        INT intVal;
        UINT uintVal;
        LONGLONG llVal;
        ULONGLONG ullVal;
        FLOAT fltVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        BSTR bstrVal;
        IUnknown* punkVal;
    };
};
using VARIANTARG = VARIANT;
static_assert(sizeof(VARIANT) == 16);

// Null for a null text or when memory runs out.
BSTR SysAllocString(const OLECHAR* text);
// Copies length units of text (text may be null: the string is then zero-filled).
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
void SysFreeString(BSTR text);
// Length in characters (0 for null), from the length prefix.
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);

void VariantInit(VARIANT* value);
// Frees what the variant owns (a BSTR, a held interface) and leaves it VT_EMPTY.
HRESULT VariantClear(VARIANT* value);
// Deep copy into a cleared destination.
HRESULT VariantCopy(VARIANT* target, const VARIANT* source);
