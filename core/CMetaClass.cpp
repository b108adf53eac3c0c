#include "core/CMetaClass.h"

#include <mutex>

#include "core/CPointerList.h"

namespace {

// The class list and its guard. Made on first use and never destroyed, so that metaclasses of
// any library may register during static initialisation and unregister during static
// destruction in any order.
struct ClassList {
    std::mutex mutex;
    CPointerList classes; // CMetaClass*, in order of registration; with mutex
};

ClassList& Classes()
{
    static ClassList* list = new ClassList;
    return *list;
}

CMetaClass* FindLocked(const CPointerList& classes, LONG type)
{
    for (int i = 0; i < classes.GetItemCount(); ++i) {
        auto* metaClass = static_cast<CMetaClass*>(classes.GetAt(i));
        if (metaClass->GetType() == type)
            return metaClass;
    }
    return nullptr;
}

} // namespace

CMetaClass::CMetaClass() { mRegistered = CMetaClassController::AddMetaClass(this); }

CMetaClass::CMetaClass(const CMetaClass& other) : mType(other.mType), mFactory(other.mFactory) {}

CMetaClass& CMetaClass::operator=(const CMetaClass& other)
{
    mType = other.mType;
    mFactory = other.mFactory;
    return *this;
}

CMetaClass::~CMetaClass()
{
    if (mRegistered)
        CMetaClassController::RemoveMetaClass(this);
}

CPersistObject* CMetaClass::CreateOne() const { return mFactory ? mFactory() : nullptr; }

bool CMetaClassController::AddMetaClass(CMetaClass* metaClass)
{
    if (!metaClass)
        return false;
    ClassList& list = Classes();
    std::lock_guard<std::mutex> lock(list.mutex);
    if (FindLocked(list.classes, metaClass->GetType()))
        return false;
    list.classes.Add(metaClass, -1);
    return true;
}

void CMetaClassController::RemoveMetaClass(CMetaClass* metaClass)
{
    ClassList& list = Classes();
    std::lock_guard<std::mutex> lock(list.mutex);
    list.classes.Remove(metaClass);
}

CMetaClass* CMetaClassController::GetMetaClass(LONG type)
{
    ClassList& list = Classes();
    std::lock_guard<std::mutex> lock(list.mutex);
    return FindLocked(list.classes, type);
}

CPersistObject* CMetaClassController::CreateOne(LONG type)
{
    CMetaClass* metaClass = GetMetaClass(type); // the factory runs outside the lock
    return metaClass ? metaClass->CreateOne() : nullptr;
}

int CMetaClassController::GetCount()
{
    ClassList& list = Classes();
    std::lock_guard<std::mutex> lock(list.mutex);
    return list.classes.GetItemCount();
}
