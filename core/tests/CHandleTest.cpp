/*
 * Exercises a growable byte buffer and an ordered list of untyped pointers. The buffer tests
 * follow one rule through allocation, append, resize and insert: capacity is a multiple of 128
 * strictly above the requested size, and a refused call leaves the contents as they were. The list
 * tests store addresses of local variables, so they compare identity rather than value. Each test
 * builds its own objects, so the tests can run in any order.
 */
#include "core/CHandle.h"
#include "core/CPointerList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Counts up instead of using a rounding formula, so it can't share a mistake with the code under
// test. 127 gives 128, but 128 gives 256. Keep size below 0xFFFFFF80: from there on a 32-bit sum
// wraps to 0 and the loop never ends.
ULONG ExpectedAllocation(ULONG size)
{
    // The smallest multiple of 128 strictly greater than size, found by counting up.
    ULONG a = 128;
    while (a <= size)
        a += 128;
    return a;
}

TEST(CHandleTest, AllocationRoundsToNextStepStrictlyAbove)
{
    // The sizes sit on both sides of a step: 1023 gives 1024, while 1024 gives 1152. Size 0 still
    // gets 128 bytes, which is why the buffer is expected to be non-null even then.
    for (ULONG size : {0u, 1u, 127u, 128u, 129u, 300u, 1023u, 1024u}) {
        EXPECT_EQ(CHandle::GetAllocationSize(size), ExpectedAllocation(size)) << size;
        CHandle h;
        ASSERT_TRUE(h.Allocate(size, false));
        EXPECT_EQ(h.GetAllocatedSize(), ExpectedAllocation(size));
        EXPECT_EQ(h.GetSize(), size);
        EXPECT_NE(h.GetBuffer(), nullptr);
    }
}

TEST(CHandleTest, SizesThatWouldWrapAreRefused)
{
    // Rounding 0xFFFFFFFF up to the next step cannot be represented in 32 bits.
    EXPECT_EQ(CHandle::GetAllocationSize(0xFFFFFFFFu), 0u);
    // This size is already a multiple of 128, so the next step would be 2^32. One less,
    // 0xFFFFFF7F, is the largest size that still has a step above it.
    EXPECT_EQ(CHandle::GetAllocationSize(0xFFFFFF80u), 0u);
    EXPECT_EQ(CHandle::GetAllocationSize(0xFFFFFF7Fu), 0xFFFFFF80u);

    CHandle h;
    const unsigned char bytes[4] = {1, 2, 3, 4};
    ASSERT_TRUE(h.Append(bytes, 4));
    // A refused allocation must not release or resize what is there: 4 bytes used, 128 allocated.
    EXPECT_FALSE(h.Allocate(0xFFFFFFFFu, true));
    EXPECT_EQ(h.GetSize(), 4u);
    EXPECT_EQ(h.GetAllocatedSize(), 128u);
    // 4 + (0xFFFFFFFF - 2) does not fit in 32 bits: refused before any copy.
    EXPECT_FALSE(h.Append(bytes, 0xFFFFFFFDu));
    // Wrapped to 32 bits the sum would be 1, which would seem to fit into the 128 bytes already
    // held.
    EXPECT_EQ(h.GetSize(), 4u);
    EXPECT_EQ(0, std::memcmp(h.GetBuffer(), bytes, 4));
}

TEST(CHandleTest, ShrinkKeepsBufferAndGrowthKeepsContents)
{
    CHandle h;
    std::vector<unsigned char> data(200);
    // Multiples of 7 stay distinct modulo 256 for all 200 bytes, so a block copied to the wrong
    // offset shows up in the comparison.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i * 7);
    ASSERT_TRUE(h.Append(data.data(), 100));
    ASSERT_TRUE(h.Append(data.data() + 100, 100)); // grows past 128: new buffer
    EXPECT_EQ(h.GetAllocatedSize(), 256u);
    EXPECT_EQ(0, std::memcmp(h.GetBuffer(), data.data(), 200));

    unsigned char* buffer = h.GetBuffer();
    // A request below the current capacity succeeds without reallocating, so pointers taken
    // earlier stay valid.
    ASSERT_TRUE(h.Allocate(10, true));
    EXPECT_EQ(h.GetBuffer(), buffer);
    EXPECT_EQ(h.GetAllocatedSize(), 256u);
    ASSERT_TRUE(h.SetSize(5));
    EXPECT_EQ(h.GetSize(), 5u);
    EXPECT_EQ(h.GetBuffer(), buffer);
    EXPECT_FALSE(h.SetSize(256)); // the used size stays below the allocation
    EXPECT_EQ(h.GetSize(), 5u);
}

TEST(CHandleTest, InsertMovesTheTail)
{
    CHandle h;
    const unsigned char a[] = {'a', 'b', 'e', 'f'};
    const unsigned char b[] = {'c', 'd'};
    ASSERT_TRUE(h.Append(a, 4));
    // The arguments are data, byte count, position: "cd" goes in at offset 2 and "ef" moves up by
    // two.
    ASSERT_TRUE(h.Insert(b, 2, 2));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(h.GetBuffer()), h.GetSize()), "abcdef");
    EXPECT_FALSE(h.Insert(b, 2, 7)); // past the end
    EXPECT_EQ(h.GetSize(), 6u);
}

TEST(CHandleTest, CopiesAreIndependent)
{
    CHandle a;
    const unsigned char bytes[] = {9, 8, 7};
    ASSERT_TRUE(a.Append(bytes, 3));
    CHandle b(a);
    CHandle c;
    c = a;
    a = a; // self-assignment keeps the bytes
    ASSERT_EQ(a.GetSize(), 3u);
    EXPECT_EQ(0, std::memcmp(a.GetBuffer(), bytes, 3));
    // Changing a in place and then releasing its buffer would show in b or c if either still
    // shared it.
    a.GetBuffer()[0] = 1;
    a.Clean();
    EXPECT_EQ(a.GetBuffer(), nullptr);
    EXPECT_EQ(a.GetAllocatedSize(), 0u);
    ASSERT_EQ(b.GetSize(), 3u);
    ASSERT_EQ(c.GetSize(), 3u);
    EXPECT_EQ(0, std::memcmp(b.GetBuffer(), bytes, 3));
    EXPECT_EQ(0, std::memcmp(c.GetBuffer(), bytes, 3));
    EXPECT_NE(b.GetBuffer(), c.GetBuffer());
}

// The sign tells how the existing item stands to the added one. Comparing instead of subtracting
// avoids integer overflow.
int CompareInts(const void* existing, const void* added)
{
    const int e = *static_cast<const int*>(existing);
    const int n = *static_cast<const int*>(added);
    return e > n ? 1 : (e < n ? -1 : 0);
}

TEST(CPointerListTest, SortedInsertionKeepsEqualItemsInOrder)
{
    // The three fives have different addresses, so comparing pointers reveals their order: the
    // expected result is the items at 5, 1, 3, then 0, 2, 4.
    int values[] = {5, 1, 5, 3, 5, 0};
    CPointerList list;
    // Set before the first Add, since the order is established as items go in.
    list.SetCompareFunction(CompareInts);
    for (int& v : values)
        list.Add(&v);
    // Expected order: stable sort of the values by value.
    std::vector<const int*> expected;
    for (int& v : values)
        expected.push_back(&v);
    std::stable_sort(expected.begin(), expected.end(),
                     [](const int* a, const int* b) { return *a < *b; });
    ASSERT_EQ(list.GetItemCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(list.GetAt(i), expected[i]) << i;
}

TEST(CPointerListTest, IndexedAddClampsAndLookupsGiveNullOutOfRange)
{
    int a = 0, b = 0, c = 0, d = 0, e = 0;
    CPointerList list;
    EXPECT_EQ(list.Add(&a), 0);
    EXPECT_EQ(list.Add(&b), 1);
    EXPECT_EQ(list.Add(&c), 2);
    // An index outside the list appends, and a negative one does too: -5 puts the item at 4, not
    // at the front.
    EXPECT_EQ(list.Add(&d, 100), 3);
    EXPECT_EQ(list.Add(&e, -5), 4);
    // Now e is in the list twice, as e, a, b, c, d, e, which sets up the first-occurrence checks
    // below.
    EXPECT_EQ(list.Add(&e, 0), 0);
    EXPECT_EQ(list.GetItemCount(), 6);
    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_EQ(list.GetAt(6), nullptr);
    EXPECT_EQ(list.GetIndex(&e), 0); // first occurrence
    int absent = 0;
    EXPECT_EQ(list.GetIndex(&absent), -1);
    list.Remove(&absent);
    EXPECT_EQ(list.GetItemCount(), 6);
    list.RemoveAt(-1);
    list.RemoveAt(6);
    EXPECT_EQ(list.GetItemCount(), 6);
    list.Remove(&e); // removes the first of the two
    EXPECT_EQ(list.GetAt(0), &a);
    EXPECT_EQ(list.GetAt(4), &e);
    EXPECT_EQ(list.GetNext(&a), &b);
    EXPECT_EQ(list.GetNext(&e), nullptr);
    EXPECT_EQ(list.GetPrevious(&a), nullptr);
    EXPECT_EQ(list.GetPrevious(&c), &b);
    list.RemoveAt(1);
    EXPECT_EQ(list.GetAt(1), &c);
    list.RemoveAll();
    EXPECT_EQ(list.GetItemCount(), 0);
}

TEST(CPointerListTest, ManyItemsAndIndependentCopies)
{
    // Sized up front, so the element addresses held by the lists stay valid.
    std::vector<int> values(1000);
    CPointerList list;
    for (int& v : values)
        list.Add(&v);
    // Copied before the removal, so the copy must still start with the first value while the
    // source starts with the second.
    CPointerList copy(list);
    list.RemoveAt(0);
    ASSERT_EQ(copy.GetItemCount(), 1000);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(copy.GetAt(i), &values[i]);
    CPointerList assigned;
    assigned = copy;
    copy.RemoveAll();
    EXPECT_EQ(assigned.GetItemCount(), 1000);
    EXPECT_EQ(list.GetAt(0), &values[1]);
}

} // namespace
