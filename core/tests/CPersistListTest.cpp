/*
 * Tests object identity, change notices, saving and loading, and ownership for persistent objects
 * and lists. Most tests build a sample with points, tags and a nested list, write it to a storage
 * and read it back, complete, cut short or with an item the list can't take. A load that can't
 * finish keeps the whole items read so far and reports itself incomplete. Several tests compare
 * the shared counts of live points and of object ids before and after, so creating extra objects
 * between those readings changes the result.
 */
#include "core/CPersistList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/CListener.h"
#include "core/tests/PersistTestClasses.h"

namespace kttest {
namespace {

// Records the notifications of the objects it listens to.
class NoticeLog : public CListener {
public:
    // For an added item value1 is its address and value2 the index as passed by the caller, with
    // -1 for a plain Add.
    struct Notice {
        LONG what;
        LONG_PTR value1, value2;
    };
    bool Respond(LONG what, CBroadcaster* sender, LONG_PTR v1, LONG_PTR v2) override
    {
        notices.push_back({what, v1, v2});
        return CListener::Respond(what, sender, v1, v2);
    }
    std::vector<Notice> notices;
};

// Returns an object the caller must own; the tests mostly hand it to an owning list.
CTestPoint* Point(LONG x, double y, const char* name)
{
    auto* p = new CTestPoint;
    p->x = x;
    p->y = y;
    p->name = name;
    return p;
}

CTestTag* Tag(USHORT code, bool flag, std::vector<unsigned char> blob)
{
    auto* t = new CTestTag;
    t->code = code;
    t->flag = flag;
    t->blob.Append(blob.data(), static_cast<ULONG>(blob.size()));
    return t;
}

// A list of several registered classes, one of them a nested list.
std::unique_ptr<CPersistList> Sample()
{
    // The outer and inner lists both own their items, so dropping the result frees the whole tree.
    // The empty blob, the empty name and 65535, the top of a 16-bit code, take edge values through
    // the round trip.
    auto list = std::make_unique<CPersistList>(true);
    list->Add(Point(1, 0.5, "first"));
    list->Add(Tag(7, true, {1, 2, 3}));
    auto* inner = new CPersistList(true);
    inner->Add(Point(-4, 1e9, "inner"));
    inner->Add(Tag(65535, false, {}));
    list->Add(inner);
    list->Add(Point(3, -2.25, ""));
    return list;
}

// Whether two objects of the test classes hold the same values (lists item by item).
bool Same(const CPersistObject* a, const CPersistObject* b)
{
    // Object ids are left out of the comparison, so a clone with fresh ids still counts as the
    // same. The type check comes first because the casts below rely on it.
    if (a->GetObjectType() != b->GetObjectType())
        return false;
    if (a->IsList()) {
        auto* la = static_cast<const CPersistList*>(a);
        auto* lb = static_cast<const CPersistList*>(b);
        if (la->GetItemCount() != lb->GetItemCount())
            return false;
        for (int i = 0; i < la->GetItemCount(); ++i)
            if (!Same(la->GetAt(i), lb->GetAt(i)))
                return false;
        return true;
    }
    if (a->GetObjectType() == kTypePoint)
        return *static_cast<const CTestPoint*>(a) == *static_cast<const CTestPoint*>(b);
    // Whatever is neither a list nor a point is taken to be a tag, so a new test class needs its
    // own branch before this.
    auto* ta = static_cast<const CTestTag*>(a);
    auto* tb = static_cast<const CTestTag*>(b);
    return ta->code == tb->code && ta->flag == tb->flag &&
           ta->blob.GetSize() == tb->blob.GetSize() &&
           (ta->blob.GetSize() == 0 ||
            std::memcmp(ta->blob.GetBuffer(), tb->blob.GetBuffer(), ta->blob.GetSize()) == 0);
}

// Returns a copy, so the bytes outlive the storage and can be cut or compared freely.
std::vector<unsigned char> Bytes(const CPersistStorage& s)
{
    ULONG size = 0;
    const unsigned char* data = s.GetData(size);
    return std::vector<unsigned char>(data, data + size);
}

TEST(CPersistObjectTest, IdentityIsFreshForNewAndCopiedObjects)
{
    CPersistObject a, b;
    // Ids are handed out one after another, so two objects made in a row differ by exactly 1.
    EXPECT_EQ(b.GetObjectId(), a.GetObjectId() + 1);
    CTestPoint p;
    p.x = 5;
    CTestPoint copy(p);
    EXPECT_NE(copy.GetObjectId(), p.GetObjectId());
    EXPECT_EQ(copy.x, 5);
    const ULONG id = copy.GetObjectId();
    copy = p;
    EXPECT_EQ(copy.GetObjectId(), id); // assignment keeps the identity
    EXPECT_EQ(a.GetVersion(), kPersistVersion);
    std::unique_ptr<CPersistObject> clone(a.Clone());
    EXPECT_EQ(clone->GetObjectType(), 0);
}

TEST(CPersistObjectTest, LoadTakesTheStoredIdentityAndRaisesTheCounter)
{
    CTestPoint made; // makes sure the counter is above 3
    const ULONG next = CPersistObject::GetNextObjectId();
    // Writes a point by hand in the order Load reads it: serial, id, version, then x, y and name.
    // Changing the order of the point's fields means changing it here too.
    auto header = [](ULONG id, ULONG version) {
        CPersistStorage s;
        s.Save(ULONG{9}); // serial
        s.Save(id);
        s.Save(version);
        s.Save(LONG{12});
        s.Save(0.5);
        s.Save("n");
        return s;
    };
    // An id ahead of the counter has to push it past itself, to next + 501; otherwise a later
    // object could get the id just loaded.
    CPersistStorage high = header(next + 500, 1001);
    CTestPoint p;
    NoticeLog log;
    p.AddListener(&log);
    p.Load(high);
    EXPECT_EQ(p.GetObjectId(), next + 500);
    EXPECT_EQ(p.GetSerial(), 9u);
    EXPECT_EQ(p.versionSeen, 1001u); // the stored version during LoadSelf
    EXPECT_EQ(p.GetVersion(), kPersistVersion);
    EXPECT_EQ(p.x, 12);
    EXPECT_EQ(CPersistObject::GetNextObjectId(), next + 501);
    ASSERT_EQ(log.notices.size(), 1u);
    EXPECT_EQ(log.notices[0].what, msgObjectLoaded);

    // Id 3 lies below the counter. The object still takes it, but the counter must not go back, or
    // ids would be handed out twice.
    CPersistStorage low = header(3, 2000);
    const ULONG before = CPersistObject::GetNextObjectId();
    p.Load(low);
    EXPECT_EQ(p.GetObjectId(), 3u);
    EXPECT_EQ(CPersistObject::GetNextObjectId(), before);
}

TEST(CPersistListTest, NotificationsOfAddRemoveAndLoad)
{
    CPersistList list(true);
    NoticeLog log;
    list.AddListener(&log);
    auto* a = Point(1, 0, "a");
    auto* b = Point(2, 0, "b");
    auto* c = Point(3, 0, "c");
    list.Add(a);
    list.Add(b);
    // Index 100 is past the end, so the item lands at 2, while the notice still carries 100.
    // Listeners can't take value2 as the final position.
    list.AddAt(c, 100);
    EXPECT_EQ(list.GetAt(2), c);
    ASSERT_EQ(log.notices.size(), 3u);
    EXPECT_EQ(log.notices[0].what, msgListItemAdded);
    EXPECT_EQ(log.notices[0].value1, reinterpret_cast<LONG_PTR>(a));
    EXPECT_EQ(log.notices[0].value2, -1);
    EXPECT_EQ(log.notices[2].value2, 100); // the index as passed
    CTestPoint outsider;
    list.Remove(&outsider); // not in the list: still announced
    EXPECT_EQ(log.notices.back().what, msgListItemRemoved);
    EXPECT_EQ(list.GetItemCount(), 3);
    // Remove gives the item back to the caller, who deletes it.
    list.Remove(c);
    delete c;
    EXPECT_EQ(list.GetIndex(b), 1);
    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_EQ(list.GetAt(2), nullptr);

    // Loading into a list of two items: two removals, one addition per item, then loaded.
    CPersistStorage s;
    // The temporary sample is gone after this statement; only its bytes remain in the storage.
    Sample()->Save(s);
    log.notices.clear();
    list.Load(s);
    std::vector<LONG> whats;
    for (const auto& n : log.notices)
        whats.push_back(n.what);
    // The sample has four outer items. The nested list's two additions don't appear, because the
    // log listens to the outer list only.
    EXPECT_EQ(whats, (std::vector<LONG>{msgListItemRemoved, msgListItemRemoved, msgListItemAdded,
                                        msgListItemAdded, msgListItemAdded, msgListItemAdded,
                                        msgObjectLoaded}));
    EXPECT_TRUE(list.IsLoadComplete());
    list.RemoveListener(&log);
}

TEST(CPersistListTest, RoundTripOfSeveralRegisteredClasses)
{
    auto original = Sample();
    CPersistStorage s;
    // SaveComplete puts the type id in front, which LoadComplete needs to choose the class. Plain
    // Save leaves it out, so the reader must already have an object of the right type.
    original->SaveComplete(s);
    const auto bytes = Bytes(s);
    // Header 12, count 4, per item a type id 4 and the item.
    CPersistStorage t;
    t.SetData(bytes.data(), static_cast<ULONG>(bytes.size()));
    std::unique_ptr<CPersistObject> loaded(CPersistObject::LoadComplete(t));
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(loaded->IsList());
    EXPECT_TRUE(Same(loaded.get(), original.get()));
    EXPECT_EQ(loaded->GetObjectId(), original->GetObjectId());
    EXPECT_FALSE(t.HasReadPastEnd());
    // Saving the loaded list again gives the same bytes.
    CPersistStorage again;
    // Identical bytes also require that ids and serials were restored for every nested item, which
    // Same doesn't check.
    loaded->SaveComplete(again);
    EXPECT_EQ(Bytes(again), bytes);
}

TEST(CPersistListTest, TruncatedStreamsStopCleanlyAtTheCut)
{
    auto original = Sample();
    CPersistStorage s;
    original->Save(s);
    const auto bytes = Bytes(s);
    // Read after the sample is made, so its own points are part of the baseline.
    const int alive = CTestPoint::sAlive;
    // Tries every length short of the full one, so the cut falls at each boundary and inside each
    // field once.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        CPersistStorage t;
        t.SetData(bytes.data(), static_cast<ULONG>(cut));
        CPersistList list(true);
        list.Load(t);
        EXPECT_FALSE(list.IsLoadComplete()) << cut;
        // With at least one byte missing the last item can't be whole, so the count must be lower.
        // The assert also keeps the loop below within the original's items.
        ASSERT_LT(list.GetItemCount(), original->GetItemCount()) << cut;
        // Whatever was kept is whole: equal to the original's items in order.
        for (int i = 0; i < list.GetItemCount(); ++i)
            EXPECT_TRUE(Same(list.GetAt(i), original->GetAt(i))) << cut;
    }
    EXPECT_EQ(CTestPoint::sAlive, alive); // every partly loaded item was deleted
}

TEST(CPersistListTest, UnknownTypeIdStopsTheLoad)
{
    CPersistStorage s;
    // A hand-written list: serial, id and version make the 12-byte header, followed by the item
    // count and then a type id before each item.
    s.Save(ULONG{0});
    s.Save(ULONG{0});
    s.Save(kPersistVersion);
    s.Save(LONG{3});
    s.Save(kTypePoint);
    std::unique_ptr<CTestPoint>(Point(5, 5, "kept"))->Save(s);
    // Nothing in the stream says how long this item is, so loading can't skip it and stops with
    // one item of the three announced.
    s.Save(static_cast<LONG>(BigEndianCode("nope")));
    s.Save(LONG{99});
    CPersistList list;
    list.Load(s);
    EXPECT_EQ(list.GetItemCount(), 1);
    EXPECT_FALSE(list.IsLoadComplete());
    CPersistStorage unknown;
    unknown.Save(static_cast<LONG>(BigEndianCode("nope")));
    EXPECT_EQ(CPersistObject::LoadComplete(unknown), nullptr);
}

TEST(CPersistListTest, AListOfOneClassRefusesAnotherOnLoad)
{
    CPersistList mixed(true);
    mixed.Add(Point(1, 1, "p1"));
    mixed.Add(Tag(2, false, {9}));
    mixed.Add(Point(3, 3, "p3"));
    CPersistStorage s;
    mixed.Save(s);
    // The tag in second place ends the load, so p3 isn't picked up although it would fit.
    CPointList points;
    points.Load(s);
    ASSERT_EQ(points.GetItemCount(), 1);
    EXPECT_TRUE(Same(points.GetAt(0), mixed.GetAt(0)));
    EXPECT_FALSE(points.IsLoadComplete());
    // Refused by type id: no object of the refused class is even made.
    CNoTagList noTags;
    // The previous load has moved the read position, so the storage is rewound first.
    s.ResetLoad(true);
    // The id counter serves as a count of constructed objects. It works because p1's stored id is
    // below the counter, so loading it doesn't raise the counter as well.
    const ULONG nextId = CPersistObject::GetNextObjectId();
    noTags.Load(s);
    EXPECT_EQ(noTags.GetItemCount(), 1);
    EXPECT_FALSE(noTags.IsLoadComplete());
    EXPECT_EQ(CPersistObject::GetNextObjectId(), nextId + 1); // only the first point was made
    // A list of points only loads whole.
    CPersistList only(true);
    only.Add(Point(4, 4, "p4"));
    CPersistStorage t;
    only.Save(t);
    // Loading again replaces the earlier item and clears the incomplete state.
    points.Load(t);
    EXPECT_EQ(points.GetItemCount(), 1);
    EXPECT_TRUE(points.IsLoadComplete());
}

TEST(CPersistListTest, AnItemAddedTwiceIsDeletedOnce)
{
    const int alive = CTestPoint::sAlive;
    {
        CPersistList list(true);
        CTestPoint* twice = Point(1, 1, "twice");
        list.Add(twice);
        list.Add(Point(2, 2, "other"));
        // The list now has three entries but only two objects, since both first entries point to
        // the same one. On destruction the list must delete that object a single time.
        list.AddAt(twice, 0);
        EXPECT_EQ(CTestPoint::sAlive, alive + 2);
    }
    EXPECT_EQ(CTestPoint::sAlive, alive);
}

TEST(CPersistListTest, OwnershipClonesAndTypes)
{
    // Lives on the stack, so a list that tried to delete it would corrupt memory.
    CTestPoint kept;
    {
        CPersistList borrowed(false);
        borrowed.Add(&kept);
        borrowed.Clean();
        EXPECT_EQ(borrowed.GetItemCount(), 0);
        // Added again so that the destructor, and not only Clean, meets an item it doesn't own.
        borrowed.Add(&kept);
    } // a non-owning list never deletes its items
    kept.x = 1;

    auto original = Sample();
    std::unique_ptr<CPersistObject> clone(original->Clone());
    auto* list = static_cast<CPersistList*>(clone.get());
    EXPECT_TRUE(list->OwnsItems());
    EXPECT_NE(list->GetObjectId(), original->GetObjectId());
    ASSERT_EQ(list->GetItemCount(), original->GetItemCount());
    // The clone is deep: different item addresses here, equal values in the Same check below.
    for (int i = 0; i < list->GetItemCount(); ++i)
        EXPECT_NE(list->GetAt(i), original->GetAt(i));
    EXPECT_TRUE(Same(list, original.get()));
    EXPECT_TRUE(list->IsInstanceOf(kTypeIdPersistList));
    EXPECT_TRUE(list->IsList());
    EXPECT_FALSE(kept.IsList());
    EXPECT_FALSE(kept.IsInstanceOf(kTypeIdPersistList));
    // Pins the numeric values: the type id is written into saved streams, so a change would make
    // existing data unreadable. The two message ids follow it as +1 and +2.
    EXPECT_EQ(kTypeIdPersistList, 1818850164);
    EXPECT_EQ(msgListItemAdded, 1818850165);
    EXPECT_EQ(msgListItemRemoved, 1818850166);
}

} // namespace
} // namespace kttest
