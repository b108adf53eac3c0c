/*
 * Checks two handle-like services, global memory blocks and global atoms. Blocks are allocated,
 * locked to get an address, unlocked and freed, and the tests follow the lock count and the size.
 * Atoms stand either for a small integer or for a counted text, and the tests follow them from
 * adding to the last delete.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win32/Atoms.h"
#include "platform/win32/GlobalMemory.h"

namespace {

TEST(GlobalMemory, MoveableBlocksLockUnlockAndFree)
{
    HGLOBAL block = GlobalAlloc(GHND, 100);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 100u);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(bytes[i], 0) << i; // GMEM_ZEROINIT
    std::memset(bytes, 0x5A, 100);
    EXPECT_EQ(GlobalLock(block), bytes);
    EXPECT_TRUE(GlobalUnlock(block));  // locked twice: still locked
    EXPECT_FALSE(GlobalUnlock(block)); // now unlocked
    // GlobalUnlock returns FALSE both on failure and when the lock count reaches zero;
    // ERROR_SUCCESS marks the second case.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(GlobalLock(block), nullptr);
    // GlobalFree returns null on success and the handle itself on failure, here because the block
    // is already gone.
    EXPECT_EQ(GlobalFree(block), block);
    EXPECT_EQ(GlobalSize(block), 0u);
}

TEST(GlobalMemory, AFixedBlocksHandleIsItsAddress)
{
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, 4);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalLock(block), block);
    *static_cast<DWORD*>(block) = 0x12345678; // usable at once, as a drag payload is
    EXPECT_EQ(GlobalSize(block), 4u);
    EXPECT_EQ(GlobalFree(block), nullptr);
    HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
    EXPECT_NE(GlobalLock(empty), nullptr);
    EXPECT_EQ(GlobalSize(empty), 0u);
    GlobalFree(empty);
}

TEST(Atoms, IntegerAtomsAreTheirOwnValue)
{
    EXPECT_EQ(GlobalAddAtomA(MAKEINTATOM(5)), 5);
    EXPECT_EQ(GlobalAddAtomA("#300"), 300);
    EXPECT_EQ(GlobalDeleteAtom(5), 0);
    EXPECT_EQ(GlobalAddAtomA(MAKEINTATOM(0)), 0);
    // Integer atoms run from 1 to 0xBFFF. Zero and 0xC000, where text atoms begin, are both
    // refused.
    EXPECT_EQ(GlobalAddAtomA(MAKEINTATOM(0xC000)), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    char name[16];
    EXPECT_EQ(GlobalGetAtomNameA(300, name, sizeof(name)), 4u);
    EXPECT_STREQ(name, "#300");
}

TEST(Atoms, TextAtomsAreCountedAndCaseBlind)
{
    const ATOM atom = GlobalAddAtomA("Lumetra HotKey");
    EXPECT_GE(atom, 0xC000);
    EXPECT_EQ(GlobalAddAtomA("LUMETRA hotkey"), atom);
    EXPECT_EQ(GlobalFindAtomA("lumetra HOTKEY"), atom);
    char name[32];
    // The first spelling is kept, whatever case later calls use.
    EXPECT_EQ(GlobalGetAtomNameA(atom, name, sizeof(name)), std::strlen("Lumetra HotKey"));
    EXPECT_STREQ(name, "Lumetra HotKey");
    EXPECT_NE(GlobalAddAtomA("Other"), atom);
    EXPECT_EQ(GlobalDeleteAtom(atom), 0);
    EXPECT_EQ(GlobalFindAtomA("Lumetra HotKey"), atom); // added twice, deleted once
    EXPECT_EQ(GlobalDeleteAtom(atom), 0);
    EXPECT_EQ(GlobalFindAtomA("Lumetra HotKey"), 0);
    // Here 0 means success and the atom itself means failure, as its count has run out.
    EXPECT_EQ(GlobalDeleteAtom(atom), atom);
    GlobalDeleteAtom(GlobalFindAtomA("Other"));
}

} // namespace
