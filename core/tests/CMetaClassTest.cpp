/*
 * Defines the static parts of two test classes and tests the registry that turns a type id into a
 * new object. Each class registers itself during static initialization by giving its meta class a
 * type and a factory, so the tests can create objects without further setup. The later tests
 * register local meta classes, whose destruction takes them out again.
 */
#include "core/CMetaClass.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/tests/PersistTestClasses.h"

namespace kttest {

int CTestPoint::sAlive = 0;
CMetaClass CTestPoint::sMetaClass;
// Must stay below sMetaClass: statics in one source file are initialized in order of definition,
// and Initialize writes to that object.
bool CTestPoint::sInitialized = CTestPoint::Initialize();
bool CTestPoint::Initialize()
{
    sMetaClass.SetType(kTypePoint);
    sMetaClass.SetNewObjectFunc(&CTestPoint::Create);
    return true;
}
CMetaClass CTestTag::sMetaClass;
bool CTestTag::sInitialized = CTestTag::Initialize();
bool CTestTag::Initialize()
{
    sMetaClass.SetType(kTypeTag);
    sMetaClass.SetNewObjectFunc(&CTestTag::Create);
    return true;
}

namespace {

CPersistObject* MakePoint() { return new CTestPoint; }
CPersistObject* MakeTag() { return new CTestTag; }

TEST(CMetaClassTest, RegisteredClassesAreCreatedByTypeId)
{
    // The caller owns the created object, hence the unique_ptr.
    std::unique_ptr<CPersistObject> point(CMetaClassController::CreateOne(kTypePoint));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->GetObjectType(), kTypePoint);
    EXPECT_NE(dynamic_cast<CTestPoint*>(point.get()), nullptr);
    std::unique_ptr<CPersistObject> list(CMetaClassController::CreateOne(kTypeIdPersistList));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->IsList());
    EXPECT_TRUE(static_cast<CPersistList*>(list.get())->OwnsItems());
    EXPECT_EQ(CMetaClassController::CreateOne(static_cast<LONG>(BigEndianCode("none"))), nullptr);
    EXPECT_EQ(CMetaClassController::CreateOne(0), nullptr);
}

TEST(CMetaClassTest, FirstRegisteredWinsAndDestroyedClassesLeave)
{
    const LONG dup = static_cast<LONG>(BigEndianCode("dupx"));
    auto first = std::make_unique<CMetaClass>();
    first->SetType(dup);
    first->SetNewObjectFunc(MakePoint);
    CMetaClass second;
    second.SetType(dup);
    second.SetNewObjectFunc(MakeTag);
    {
        std::unique_ptr<CPersistObject> made(CMetaClassController::CreateOne(dup));
        EXPECT_EQ(made->GetObjectType(), kTypePoint);
    }
    // Destroying the first registration uncovers the second, so the same id now yields a tag
    // instead of a point.
    first.reset();
    std::unique_ptr<CPersistObject> made(CMetaClassController::CreateOne(dup));
    EXPECT_EQ(made->GetObjectType(), kTypeTag);
    CMetaClass copy(second); // a copy is not registered
    EXPECT_EQ(CMetaClassController::GetMetaClass(dup), &second);
}

TEST(CMetaClassTest, AMetaClassWithoutTypeBlocksTheNext)
{
    const int before = CMetaClassController::GetCount();
    // It counts as registered although its type is still 0, and it holds up later registrations
    // until it gets a type.
    CMetaClass untyped;
    EXPECT_EQ(CMetaClassController::GetCount(), before + 1);
    {
        CMetaClass blocked;
        // Giving the blocked class a type afterwards doesn't register it: the count stays the same
        // and the lookup finds nothing.
        blocked.SetType(static_cast<LONG>(BigEndianCode("blkd")));
        blocked.SetNewObjectFunc(MakeTag);
        EXPECT_EQ(CMetaClassController::GetCount(), before + 1);
        EXPECT_EQ(CMetaClassController::GetMetaClass(static_cast<LONG>(BigEndianCode("blkd"))),
                  nullptr);
    }
    EXPECT_EQ(CMetaClassController::GetMetaClass(0), &untyped);
    EXPECT_EQ(untyped.CreateOne(), nullptr); // no factory
}

} // namespace
} // namespace kttest
