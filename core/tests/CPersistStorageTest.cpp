/*
 * Checks how a storage lays out bytes and how it reads them back. Save appends a value in a fixed
 * form and passes its bytes through a substitution table; GetData exposes the substituted bytes,
 * SetData hands them to another storage, and the Load calls take values back in the order they
 * were saved. Expected layouts are compared through Plain, which undoes the table first. The later
 * tests give the loader too few bytes or a false length and check the result, the output variable
 * and the past-the-end flag together.
 */
#include "core/CPersistStorage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/UByteSwapper.h"

namespace {

// The bytes a storage holds, with the substitution undone.
std::vector<unsigned char> Plain(const CPersistStorage& storage)
{
    // GetData returns the pointer and sets size through its argument, so it has to run before the
    // range end is computed.
    ULONG size = 0;
    const unsigned char* data = storage.GetData(size);
    std::vector<unsigned char> plain(data, data + size);
    const unsigned char* load = CPersistStorage::LoadLookup();
    for (auto& b : plain)
        b = load[b];
    return plain;
}

using Bytes = std::vector<unsigned char>;

TEST(CPersistStorageTest, SubstitutionIsAPermutationAndItsInverse)
{
    const unsigned char* save = CPersistStorage::SaveLookup();
    const unsigned char* load = CPersistStorage::LoadLookup();
    bool seen[256] = {};
    int identical = 0;
    for (int i = 0; i < 256; ++i) {
        // 256 inputs without a repeated output must cover all 256 byte values, which makes the
        // table a permutation.
        EXPECT_FALSE(seen[save[i]]);
        seen[save[i]] = true;
        EXPECT_EQ(load[save[i]], i);
        identical += save[i] == i;
    }
    // Single bytes may map to themselves, but a table that leaves all 256 unchanged fails.
    EXPECT_LT(identical, 256);
    CPersistStorage s;
    s.Save(static_cast<unsigned char>(7));
    ULONG size;
    EXPECT_EQ(s.GetData(size)[0], save[7]);
    EXPECT_EQ(size, 1u);
}

TEST(CPersistStorageTest, StoredForms)
{
    struct Case {
        const char* name;
        void (*save)(CPersistStorage&);
        // The expected bytes after the table is undone. Integers come high byte first, floating
        // point low byte first: 1.0f is 0x3F800000 and is stored as 00 00 80 3F. A text has a
        // four-byte length that counts its terminator, so "abc" starts with 4, and a null text is
        // stored just like an empty one.
        Bytes bytes;
    } cases[] = {
        {"ulong 1", [](CPersistStorage& s) { s.Save(ULONG{1}); }, {0, 0, 0, 1}},
        {"long -2", [](CPersistStorage& s) { s.Save(LONG{-2}); }, {0xFF, 0xFF, 0xFF, 0xFE}},
        {"short -2", [](CPersistStorage& s) { s.Save(SHORT{-2}); }, {0xFF, 0xFE}},
        {"ushort 0x1234", [](CPersistStorage& s) { s.Save(USHORT{0x1234}); }, {0x12, 0x34}},
        {"text abc", [](CPersistStorage& s) { s.Save("abc"); }, {0, 0, 0, 4, 'a', 'b', 'c', 0}},
        {"empty text", [](CPersistStorage& s) { s.Save(""); }, {0, 0, 0, 1, 0}},
        {"null text",
         [](CPersistStorage& s) { s.Save(static_cast<const char*>(nullptr)); },
         {0, 0, 0, 1, 0}},
        {"empty block", [](CPersistStorage& s) { s.Save(CHandle()); }, {0, 0, 0, 0}},
        {"float 1", [](CPersistStorage& s) { s.Save(1.0f); }, {0, 0, 0x80, 0x3F}},
        {"double 1", [](CPersistStorage& s) { s.Save(1.0); }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"bool", [](CPersistStorage& s) { s.Save(true); }, {1}},
        {"raw",
         [](CPersistStorage& s) {
             const unsigned char r[] = {9, 8};
             // Raw bytes get no length in front, so whoever reads them must know the count.
             s.Save(r, 2);
         },
         {9, 8}},
    };
    for (const auto& c : cases) {
        CPersistStorage s;
        c.save(s);
        EXPECT_EQ(Plain(s), c.bytes) << c.name;
    }
}

TEST(CPersistStorageTest, EveryTypeRoundTripsThroughAnotherStorage)
{
    CPersistStorage s;
    CHandle block;
    // 250 lies above the signed char range, so sign trouble in the block path would show.
    const unsigned char blockBytes[] = {1, 2, 3, 250};
    block.Append(blockBytes, 4);
    s.Save(block);
    s.Save("h\xC3\xA9llo");
    s.Save(3.25f);
    s.Save(-1e-300);
    s.Save(LONG{-123456789});
    s.Save(ULONG{4000000000u});
    s.Save(SHORT{-32768});
    s.Save(USHORT{65535});
    s.Save(false);
    s.Save('z');
    s.Save(static_cast<unsigned char>(200));

    ULONG size = 0;
    const unsigned char* data = s.GetData(size);
    CPersistStorage t;
    // The bytes go in as GetData gave them, still substituted. A refusal ends the test here, since
    // the loads below would mean nothing.
    ASSERT_TRUE(t.SetData(data, size));
    CHandle loaded;
    char text[16];
    float f;
    double d;
    LONG l;
    ULONG ul;
    SHORT sh;
    USHORT us;
    // Starts as the opposite of the saved value, so a load that writes nothing is noticed.
    bool b = true;
    char ch;
    unsigned char uc;
    // The loads follow the order of the saves exactly. The stored forms carry no type marks, so a
    // swapped pair would read the wrong bytes as its value.
    EXPECT_TRUE(t.Load(loaded));
    EXPECT_TRUE(t.LoadText(text, sizeof text));
    EXPECT_TRUE(t.Load(f));
    EXPECT_TRUE(t.Load(d));
    EXPECT_TRUE(t.Load(&l));
    EXPECT_TRUE(t.Load(ul));
    EXPECT_TRUE(t.Load(sh));
    EXPECT_TRUE(t.Load(us));
    EXPECT_TRUE(t.Load(b));
    EXPECT_TRUE(t.Load(ch));
    EXPECT_TRUE(t.Load(uc));
    ASSERT_EQ(loaded.GetSize(), 4u);
    EXPECT_EQ(0, std::memcmp(loaded.GetBuffer(), blockBytes, 4));
    EXPECT_STREQ(text, "h\xC3\xA9llo");
    EXPECT_EQ(f, 3.25f);
    EXPECT_EQ(d, -1e-300);
    EXPECT_EQ(l, -123456789);
    EXPECT_EQ(ul, 4000000000u);
    EXPECT_EQ(sh, -32768);
    EXPECT_EQ(us, 65535);
    EXPECT_FALSE(b);
    EXPECT_EQ(ch, 'z');
    EXPECT_EQ(uc, 200);
    EXPECT_FALSE(t.HasReadPastEnd());

    CPersistStorage copy(s); // the copy reads the same values
    LONG skipCount = 0;
    // The first thing saved was the four-byte block, so its length field, read as a LONG, gives 4.
    copy.Load(&skipCount);
    EXPECT_EQ(skipCount, 4);
}

TEST(CPersistStorageTest, ResetLoadOnlyRewindsWhenForcedOrUnset)
{
    CPersistStorage s;
    s.Save(LONG{1});
    s.Save(LONG{2});
    LONG v = 0;
    s.Load(v);
    EXPECT_EQ(v, 1);
    // Without force, a position already moved by a load stays where it is, so the second value
    // comes next.
    s.ResetLoad(false);
    s.Load(v);
    EXPECT_EQ(v, 2);
    s.ResetLoad(true);
    s.Load(v);
    EXPECT_EQ(v, 1);
}

TEST(CPersistStorageTest, ReadingPastTheEndGivesZeros)
{
    CPersistStorage s;
    s.Save(USHORT{0xABCD});
    ULONG v = 0xFFFFFFFF;
    EXPECT_FALSE(s.Load(v)); // two bytes there, two missing
    EXPECT_TRUE(s.HasReadPastEnd());
    // The bytes AB CD fill the high half because integers are stored high byte first; the missing
    // low half becomes zero.
    EXPECT_EQ(v, 0xABCD0000u);
    // A non-zero start shows that a failed load still overwrites its target.
    double d = 5;
    EXPECT_FALSE(s.Load(d));
    EXPECT_EQ(d, 0.0);
    // A forced rewind also clears the past-the-end flag, so the flag speaks only for reads since
    // then.
    s.ResetLoad(true);
    EXPECT_FALSE(s.HasReadPastEnd());
}

TEST(CPersistStorageTest, LengthsThatLieAreRefused)
{
    // A text that claims 1000 bytes with three behind it.
    CPersistStorage lying;
    lying.Save(ULONG{1000});
    const unsigned char abc[] = {'a', 'b', 'c'};
    lying.Save(abc, 3);
    // The fill character reveals any byte written beyond the terminator.
    std::vector<char> buffer(8, '#');
    EXPECT_FALSE(lying.LoadText(buffer.data(), 4));
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[1], '#'); // nothing beyond the empty text was written
    EXPECT_TRUE(lying.HasReadPastEnd());

    // A block that claims nearly 4 GB.
    CPersistStorage huge;
    huge.Save(ULONG{0xFFFFFFF0u});
    huge.Save(abc, 3);
    CHandle block;
    // The block holds three bytes beforehand, so a size of 0 afterwards proves that the failed
    // load emptied it.
    block.Append(abc, 3);
    EXPECT_FALSE(huge.Load(block));
    EXPECT_EQ(block.GetSize(), 0u);
    // The claimed length must be checked against the bytes present before memory is reserved for
    // it.
    EXPECT_LT(block.GetAllocatedSize(), 1024u);
    EXPECT_TRUE(huge.HasReadPastEnd());

    // A true text longer than the caller's buffer: skipped, and the next value still reads.
    CPersistStorage longText;
    longText.Save("a long text");
    longText.Save(LONG{77});
    char small[4] = {'#', '#', '#', '#'};
    // The text takes 12 bytes with its terminator and the buffer has 4. The load fails, yet it
    // steps over all 12, so 77 can still be read.
    EXPECT_FALSE(longText.LoadText(small, sizeof small));
    EXPECT_EQ(small[0], 0);
    EXPECT_EQ(small[1], '#');
    LONG next = 0;
    EXPECT_TRUE(longText.Load(next));
    EXPECT_EQ(next, 77);
    // A target that is too small is not a read past the end: the result is false, but the flag
    // stays clear.
    EXPECT_FALSE(longText.HasReadPastEnd());

    // Into a string: the real length is taken, a lying one refused.
    longText.ResetLoad(true);
    std::string whole;
    EXPECT_TRUE(longText.LoadText(whole));
    EXPECT_EQ(whole, "a long text");
    // Clears the flag left by the buffer version above, so the last check really tests the string
    // version.
    lying.ResetLoad(true);
    whole = "old";
    EXPECT_FALSE(lying.LoadText(whole));
    EXPECT_EQ(whole, "");
    EXPECT_TRUE(lying.HasReadPastEnd());
}

TEST(UByteSwapperTest, ReversesBytes)
{
    // 00 00 00 01 reversed is 01 00 00 00, which is 16777216.
    EXPECT_EQ(UByteSwapper::SwapData(ULONG{1}), 16777216u);
    EXPECT_EQ(UByteSwapper::SwapData(USHORT{0x1234}), 0x3412);
    const LONG values[] = {0, 1, -1, 0x12345678, std::numeric_limits<LONG>::min()};
    for (LONG v : values)
        EXPECT_EQ(UByteSwapper::SwapData(UByteSwapper::SwapData(v)), v);
    double d = 1.0;
    UByteSwapper::Swap(d);
    unsigned char bytes[8];
    // Copies the bytes out instead of using the swapped double as a number. 1.0 is
    // 0x3FF0000000000000, so on a little-endian machine 3F and F0 come first after the swap.
    std::memcpy(bytes, &d, 8);
    EXPECT_EQ(bytes[0], 0x3F);
    EXPECT_EQ(bytes[1], 0xF0);
    UByteSwapper::Swap(d);
    EXPECT_EQ(d, 1.0);
    SHORT s = 0x0102;
    UByteSwapper::Swap(s);
    EXPECT_EQ(s, 0x0201);
}

} // namespace
