// Every persistent class of the library, made through the registry by its type id: its type
// answers, its clone, and a save and load that mirror each other exactly in the byte stream
// and in the numbered-key form.
#include <gtest/gtest.h>

#include <ostream>

#include "core/CMetaClass.h"
#include "media/tests/MediaTestSupport.h"

using namespace mediatest;

namespace {

// Each type id with the base type ids its class also answers to.
struct SFamily {
    const char* type;
    std::vector<const char*> bases;
};

// Names the case by its type id: the default print shows the pointers' bytes, so the listed
// test names would change from one build to the next.
void PrintTo(const SFamily& family, std::ostream* os) { *os << family.type; }

const SFamily kFamilies[] = {
    {"mdif", {}},
    {"ainf", {}},
    {"iinf", {}},
    {"vinf", {"iinf"}},
    {"acoc", {"ainf"}},
    {"vcod", {}},
    {"wmcd", {}},
    {"vout", {"vinf", "iinf"}},
    {"atyp", {"mdif"}},
    {"vtyp", {"atyp", "mdif"}},
    {"pssf", {}},
    {"aipt", {"mdif"}},
    {"vipt", {"aipt", "mdif"}},
    {"aurd", {}},
    {"auwr", {}},
    {"mebc", {"auwr"}},
    {"vibc", {"mebc", "auwr"}},
    {"aubc", {"mebc", "auwr"}},
    {"acdt", {"asrc"}},
    {"asrc", {}},
    {"vsrc", {}},
    {"sccp", {}},
    {"hotk", {}},
    {"srcp", {"auwr"}},
    {"vcap", {"auwr"}},
    {"vmcp", {"vcap", "auwr"}},
    {"aucp", {"auwr"}},
    {"cvta", {"auwr"}},
    {"mtow", {"cvta", "auwr"}},
    {"cvtv", {"auwr"}},
    {"mdfl", {}},
    {"cvmf", {"mdfl"}},
    {"cvvf", {"cvmf", "mdfl"}},
    {"acdd", {}},
    {"acdb", {"auwr"}},
    {"slid", {"iinf"}},
    {"imrd", {}},
    {"slsh", {"cvtv", "auwr"}},
};

LONG Id(const char* text)
{
    return static_cast<LONG>((static_cast<ULONG>(static_cast<unsigned char>(text[0])) << 24) |
                             (static_cast<ULONG>(static_cast<unsigned char>(text[1])) << 16) |
                             (static_cast<ULONG>(static_cast<unsigned char>(text[2])) << 8) |
                             static_cast<ULONG>(static_cast<unsigned char>(text[3])));
}

class RegisteredClass : public testing::TestWithParam<SFamily> {};

TEST_P(RegisteredClass, AnswersItsFamily)
{
    const SFamily& family = GetParam();
    CPersistObject* object = CMetaClassController::CreateOne(Id(family.type));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetObjectType(), Id(family.type));
    EXPECT_TRUE(object->IsInstanceOf(Id(family.type)));
    for (const char* base : family.bases)
        EXPECT_TRUE(object->IsInstanceOf(Id(base))) << base;
    EXPECT_FALSE(object->IsInstanceOf(Id("list")));
    EXPECT_FALSE(object->IsList());
    CPersistObject* clone = object->Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetObjectType(), object->GetObjectType());
    EXPECT_NE(clone->GetObjectId(), object->GetObjectId());
    delete clone;
    delete object;
}

TEST_P(RegisteredClass, SaveAndLoadMirrorEachOther)
{
    const LONG type = Id(GetParam().type);
    CPersistObject* original = CMetaClassController::CreateOne(type);
    ASSERT_NE(original, nullptr);

    CRecordingStorage stream;
    original->Save(stream);
    CPersistObject* loaded = CMetaClassController::CreateOne(type);
    loaded->Load(stream);
    EXPECT_FALSE(stream.HasReadPastEnd());
    EXPECT_FALSE(stream.CanRead(1)) << "bytes left unread";
    CRecordingStorage again;
    loaded->Save(again);
    EXPECT_EQ(again.Keys(), stream.Keys());

    CTextKeyStorage keys;
    original->Save(keys);
    CPersistObject* fromKeys = CMetaClassController::CreateOne(type);
    fromKeys->Load(keys);
    EXPECT_EQ(keys.GetKeysRead(), keys.Keys().size());
    CTextKeyStorage keysAgain;
    fromKeys->Save(keysAgain);
    EXPECT_EQ(keysAgain.Keys(), keys.Keys());

    delete fromKeys;
    delete loaded;
    delete original;
}

INSTANTIATE_TEST_SUITE_P(Media, RegisteredClass, testing::ValuesIn(kFamilies),
                         [](const testing::TestParamInfo<SFamily>& info) {
                             return std::string(info.param.type);
                         });

} // namespace
