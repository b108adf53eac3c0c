// The named object: its default name, its one change code, its saved keys in both forms, the
// registry entry its library makes, and a loaded name that is cut or refused.
#include <gtest/gtest.h>

#include <string>

#include "core/CMetaClass.h"
#include "media/named/CNamedObject.h"
#include "media/tests/MediaTestSupport.h"

using namespace mediatest;

namespace {

// Checks how a named object changes, saves and loads its name. A name goes in through the setter,
// or through a storage that Load reads, and is checked through GetName; a recorder listening to
// the object shows which calls announce a change. The last test writes its storage by hand, so
// that Load meets names the class would cut or refuse.
TEST(NamedObject, DefaultNameAndChange)
{
    CNamedObject object;
    EXPECT_EQ(std::string(object.GetName()), "Untitled");
    CNoticeRecorder recorder;
    recorder.Listen(object);
    // Setting the name the object already has counts as no change: the call returns false and
    // nothing is announced.
    EXPECT_FALSE(object.SetName("Untitled"));
    EXPECT_TRUE(recorder.Codes().empty());
    EXPECT_TRUE(object.SetName("Holiday"));
    EXPECT_EQ(recorder.Codes(), std::vector<LONG>{Code("namf")});
}

TEST(NamedObject, RegisteredAndRoundTripped)
{
    CPersistObject* made = CMetaClassController::CreateOne(Code("name"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetObjectType(), Code("name"));
    auto* object = static_cast<CNamedObject*>(made);
    object->SetName("Ünïcode name");

    CRecordingStorage stream;
    object->Save(stream);
    // The length is counted in bytes: two of the 12 characters take two bytes each, so its key
    // holds 14.
    const std::vector<SKey> expected = {{'U', Dec(object->GetSerial())},
                                        {'U', Dec(object->GetObjectId())},
                                        {'U', "2000"},
                                        {'N', Dec(std::string("Ünïcode name").size())},
                                        {'T', "Ünïcode name"}};
    EXPECT_EQ(stream.Keys(), expected);
    CNamedObject fromStream;
    fromStream.Load(stream);
    EXPECT_EQ(std::string(fromStream.GetName()), "Ünïcode name");

    CTextKeyStorage keys;
    object->Save(keys);
    CNamedObject fromKeys;
    fromKeys.Load(keys);
    EXPECT_EQ(keys.GetKeysRead(), keys.Keys().size());
    CTextKeyStorage again;
    fromKeys.Save(again);
    EXPECT_EQ(again.Keys(), keys.Keys());
    delete made;
}

TEST(NamedObject, LoadedNameIsBounded)
{
    // The bound is in bytes. With 254 letters and a two-byte character, 256 bytes in all, a cut at
    // 255 would leave half a character, so the whole character goes and 254 bytes remain.
    struct {
        const char* name;
        std::string stored;
        std::string loaded;
    } cases[] = {
        {"at the bound", std::string(255, 'a'), std::string(255, 'a')},
        {"past the bound", std::string(4000, 'b'), std::string(255, 'b')},
        // 127 two-byte characters and one more: the cut falls inside the last one.
        {"inside a character", std::string(254, 'c') + "é", std::string(254, 'c')},
        {"control character", "line\nbreak", "Untitled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTextKeyStorage keys;
        keys.Save(ULONG{0});
        keys.Save(ULONG{5});
        keys.Save(ULONG{2000});
        keys.Save(c.stored.c_str());
        CNamedObject object;
        object.Load(keys);
        EXPECT_EQ(std::string(object.GetName()), c.loaded);
    }
}

} // namespace
