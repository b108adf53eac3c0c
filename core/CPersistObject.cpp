/*
 * Gives persistent objects their identity and the fixed frame around their stored data. Save
 * writes serial, id and version before the virtual SaveSelf, and Load reads them in that order
 * before LoadSelf. SaveComplete puts a type id in front, from which LoadComplete creates the right
 * class through the registry.
 */
#include "core/CPersistObject.h"

ULONG CPersistObject::sSerial = 0;
std::atomic<ULONG> CPersistObject::sObjectId{0};

CPersistObject::CPersistObject() : mSerial(sSerial), mObjectId(sObjectId.fetch_add(1)) {}

// A copy is a new object: it takes a fresh id and starts without the source's listeners.
CPersistObject::CPersistObject(const CPersistObject& other)
    : CBroadcaster(), mSerial(sSerial), mObjectId(sObjectId.fetch_add(1))
{}

// Assignment leaves id, serial and listeners as they are.
CPersistObject& CPersistObject::operator=(const CPersistObject&) { return *this; }

CPersistObject::~CPersistObject() = default;

LONG CPersistObject::GetObjectType() const { return 0; }
bool CPersistObject::IsInstanceOf(LONG) const { return false; }
bool CPersistObject::IsList() const { return false; }
dropType CPersistObject::Accept(CPersistObject*) { return 0; }
void CPersistObject::Clean() {}
CPersistObject* CPersistObject::Clone() const { return new CPersistObject; }

void CPersistObject::Save(CPersistStorage& storage)
{
    storage.Save(mSerial);
    storage.Save(mObjectId);
    storage.Save(kPersistVersion);
    SaveSelf(storage);
}

void CPersistObject::Load(CPersistStorage& storage)
{
    Clean();
    storage.Load(mSerial);
    storage.Load(mObjectId);
    // A version missing from the data is taken as the current one, not as a layout of long ago.
    if (!storage.Load(mVersion) && !storage.HasReadPastEnd())
        mVersion = kPersistVersion;
    LoadSelf(storage);
    // Objects made later get larger ids than any loaded one.
    ULONG next = sObjectId.load();
    // Loading id 41 while the counter is 10 raises it to 42. A failed exchange reloads next, so
    // the loop ends once another thread has gone past. The largest id is skipped because adding 1
    // would wrap to 0.
    while (mObjectId >= next && mObjectId != 0xFFFFFFFFu &&
           !sObjectId.compare_exchange_weak(next, mObjectId + 1)) {}
    // The stored version matters only during LoadSelf; listeners are told last, when the object is
    // filled.
    mVersion = kPersistVersion;
    Notify(msgObjectLoaded, 0, 0);
}

void CPersistObject::SaveSelf(CPersistStorage&) {}
void CPersistObject::LoadSelf(CPersistStorage&) {}

void CPersistObject::SaveComplete(CPersistStorage& storage)
{
    storage.Save(GetObjectType());
    Save(storage);
}

CPersistObject* CPersistObject::LoadComplete(CPersistStorage& storage)
{
    LONG type = 0;
    storage.Load(type);
    CPersistObject* object = CMetaClassController::CreateOne(type);
    if (object)
        object->Load(storage);
    return object;
}
