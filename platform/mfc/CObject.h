#pragma once
// CObject and run-time classes. Every CRuntimeClass is constant data (its base is a pointer to
// another class's constant record), so class records never depend on the order in which
// libraries initialise. Any thread may ask an object for its class.
#include "platform/win32/WinTypes.h"

class CObject;

// A place in a walk over a collection (null: none, or past the end).
struct KtPosition;
using POSITION = KtPosition*;

struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;
    CObject* (*m_pfnCreateObject)(); // null for classes that are not dynamically creatable
    CRuntimeClass* m_pBaseClass;     // null for CObject

    // A new object of the class (caller owns), or null when the class is not creatable.
    CObject* CreateObject() const;
    // True when this class is baseClass or derives from it.
    BOOL IsDerivedFrom(const CRuntimeClass* baseClass) const;
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* runtimeClass) const;

    static CRuntimeClass classCObject;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                                                                \
public:                                                                                            \
    static CRuntimeClass class##class_name;                                                        \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                              \
    DECLARE_DYNAMIC(class_name)                                                                    \
    static CObject* CreateObject();

#define KT_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, create)                             \
    CRuntimeClass class_name::class##class_name = {#class_name,                                    \
                                                   static_cast<int>(sizeof(class_name)), 0xFFFF,   \
                                                   create, RUNTIME_CLASS(base_class_name)};        \
    CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                             \
    KT_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                           \
    CObject* class_name::CreateObject() { return new class_name; }                                 \
    KT_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, &class_name::CreateObject)
