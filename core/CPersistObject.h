#pragma once
// CPersistObject: base of every saved object. A broadcaster with an identity header (serial,
// object id, version) and a four-character type id through which CMetaClassController re-creates
// it when a list is loaded. Saves and loads its fields through a CPersistStorage.
//
// A persistent class follows one pattern: GetObjectType and IsInstanceOf answer its type id;
// SaveSelf and LoadSelf call their base first; and it has the statics sMetaClass, sInitialized
// (= Initialize()), Initialize (sets the type and factory) and Create (a new default object).
// Objects are used on one thread at a time; the id counter may be used from any thread.
#include <atomic>

#include "core/CBroadcaster.h"
#include "core/CMetaClass.h"
#include "core/CPersistStorage.h"
#include "platform/win32/WinTypes.h"

// The format version every object writes.
constexpr ULONG kPersistVersion = 2000;

// Sent with Notify at the end of every Load (values 0 and 0).
constexpr LONG msgObjectLoaded = 1;

// The answer of Accept: whether one object may be dropped on another (0: no).
using dropType = LONG;

class CPersistObject : public CBroadcaster {
public:
    // A fresh identity: serial from sSerial, the next object id, version 2000, no listeners.
    CPersistObject();
    // Also a fresh identity: a copy never inherits the source's id or listeners.
    CPersistObject(const CPersistObject& other);
    // Copies nothing: identity and listeners stay. Derived classes copy their fields.
    CPersistObject& operator=(const CPersistObject& other);
    ~CPersistObject() override;

    virtual LONG GetObjectType() const;
    virtual bool IsInstanceOf(LONG type) const;
    virtual bool IsList() const;
    virtual dropType Accept(CPersistObject* other);
    // Empties the object before a load.
    virtual void Clean();
    // A new object of the same class with the same fields; the caller owns it.
    virtual CPersistObject* Clone() const;
    // The header, then SaveSelf.
    virtual void Save(CPersistStorage& storage);
    // Clean, the header, LoadSelf (with the stored version in place), the id counter raised
    // past the loaded id, version back to 2000, then Notify(msgObjectLoaded).
    virtual void Load(CPersistStorage& storage);
    virtual void SaveSelf(CPersistStorage& storage);
    virtual void LoadSelf(CPersistStorage& storage);

    ULONG GetSerial() const { return mSerial; }
    ULONG GetObjectId() const { return mObjectId; }
    ULONG GetVersion() const { return mVersion; }

    // The type id as a long, then Save.
    void SaveComplete(CPersistStorage& storage);
    // Reads a type id and loads a new object of that type; the caller owns it. Null (nothing
    // further read) when no class has that type id.
    static CPersistObject* LoadComplete(CPersistStorage& storage);

    static void SetSerial(ULONG serial) { sSerial = serial; }
    // The id the next object will get.
    static ULONG GetNextObjectId() { return sObjectId.load(); }

private:
    ULONG mSerial;
    ULONG mObjectId;
    ULONG mVersion = kPersistVersion;

    static ULONG sSerial;
    static std::atomic<ULONG> sObjectId; // objects are made on the worker and the UI threads
};
