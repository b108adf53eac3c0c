#pragma once
// CMetaClass: the registry record of one persistent class, its four-character type id and its
// factory. Each persistent class owns one static CMetaClass (sMetaClass), which enters the
// class list of CMetaClassController when it is constructed and leaves it when it is destroyed.
// CMetaClassController: the class list, built on first use, so that a metaclass constructed by
// any library's static initialiser finds it whatever the order in which libraries load.
// Registration happens at library load and unload; lookups may run on any thread.
#include "platform/win32/WinTypes.h"

class CPersistObject;
class CPointerList;

class CMetaClass {
public:
    // A new default object; the caller owns it.
    using NewObjectFunc = CPersistObject* (*)();

    // Type 0, no factory; registers itself at once.
    CMetaClass();
    // A copy has the type and factory but is not registered.
    CMetaClass(const CMetaClass& other);
    CMetaClass& operator=(const CMetaClass& other);
    virtual ~CMetaClass();

    void SetType(LONG type) { mType = type; }
    LONG GetType() const { return mType; }
    void SetNewObjectFunc(NewObjectFunc factory) { mFactory = factory; }
    // The factory's new object (caller owns it); null without a factory.
    CPersistObject* CreateOne() const;

private:
    LONG mType = 0;
    NewObjectFunc mFactory = nullptr;
    bool mRegistered = false;
};

class CMetaClassController {
public:
    virtual ~CMetaClassController() = default;

    // Nothing to do: the class list is built on first use.
    static bool Initialize() { return true; }
    // Appends the metaclass (borrowed; it removes itself when destroyed) unless a registered
    // metaclass already has its current type. Returns whether it was entered.
    static bool AddMetaClass(CMetaClass* metaClass);
    static void RemoveMetaClass(CMetaClass* metaClass);
    // The first registered metaclass with that type; null when none.
    static CMetaClass* GetMetaClass(LONG type);
    // A new object of that type (caller owns it); null when no class has it or no factory.
    static CPersistObject* CreateOne(LONG type);
    // Number of registered metaclasses.
    static int GetCount();
};
