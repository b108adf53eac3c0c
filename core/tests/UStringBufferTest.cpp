/*
 * Checks temporary text space handed out from a ring. Reserve returns blocks one behind the other
 * and goes back to the start when the next would not fit; Text and the conversions put their
 * results in such space, so a result lasts only until later requests come round to it. Requests
 * larger than the ring get space of their own. Two threads must not overwrite each other's texts,
 * which is checked first in a fixed order and then under load.
 */
#include "core/UStringBuffer.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "platform/win32/TextConversion.h"

namespace {

TEST(UStringBufferTest, BlocksFollowEachOtherAndWrapAtTheEnd)
{
    constexpr size_t n = 100;
    char* previous = UStringBuffer::Reserve(n);
    char* next;
    size_t run = 0;
    // The ring may already be partly used, so this loop first runs to the wrap; only then is the
    // ring's start known.
    while ((next = UStringBuffer::Reserve(n)) == previous + n) {
        previous = next;
        // Ends the test if the blocks never wrap, instead of looping on.
        ASSERT_LT(++run, UStringBuffer::kRingSize);
    }
    // next is the ring's start: the block before it ended strictly inside the ring, and one
    // more block would have reached its end.
    EXPECT_LT(previous + n, next + UStringBuffer::kRingSize);
    EXPECT_GE(previous + 2 * n, next + UStringBuffer::kRingSize);
    EXPECT_EQ(UStringBuffer::Reserve(n), next + n);
    // A full pass from the start holds (kRingSize - 1) / n blocks.
    char* start = next;
    // Two blocks of this pass are already out: the one at the start and the one just reserved.
    size_t blocks = 2;
    previous = next + n;
    while ((next = UStringBuffer::Reserve(n)) == previous + n) {
        previous = next;
        ++blocks;
    }
    EXPECT_EQ(next, start);
    // A block that would end exactly at the ring's end wraps already. With 1000 bytes and blocks
    // of 100 that makes 999 / 100 = 9 blocks, not 10.
    EXPECT_EQ(blocks, (UStringBuffer::kRingSize - 1) / n);
}

TEST(UStringBufferTest, Texts)
{
    EXPECT_STREQ(UStringBuffer::Text(42), "42");
    // 2147483648 does not fit an int, so the smallest value is written as a difference.
    EXPECT_STREQ(UStringBuffer::Text(-2147483647 - 1), "-2147483648");
    EXPECT_STREQ(UStringBuffer::Text("abcdef", 3), "abc");
    EXPECT_STREQ(UStringBuffer::Text("ab", 10), "ab");
    EXPECT_STREQ(UStringBuffer::Text("ab", 0xFFFFFFFFu), "ab"); // no 4 GB block for a short text
    EXPECT_STREQ(UStringBuffer::Text("hello"), "hello");
    EXPECT_STREQ(UStringBuffer::Text(nullptr), "");
}

TEST(UStringBufferTest, RequestsLargerThanTheRingAndLongPaths)
{
    std::string path = "/";
    while (path.size() < 4096)
        path += "f\xC3\xA9ld/"; // a two-byte character in every name
    path.resize(4096);
    // The cut at 4096 may split a two-byte character. This drops continuation bytes and lead bytes
    // from the end until the path ends in a plain ASCII character.
    while ((static_cast<unsigned char>(path.back()) & 0xC0) == 0x80 ||
           static_cast<unsigned char>(path.back()) >= 0xC0)
        path.pop_back();
    char* copy = UStringBuffer::Text(path.c_str());
    EXPECT_EQ(copy, path);
    WCHAR* wide = UStringBuffer::ToWide(path.c_str());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wide) % alignof(WCHAR), 0u);
    // UTF-16 never needs more units than UTF-8 has bytes, so this always has room, terminator
    // included.
    std::u16string expectedWide(path.size() + 1, u'\0');
    const int units = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, expectedWide.data(),
                                          static_cast<int>(expectedWide.size()));
    // With a length of -1 the conversion counts the terminator too; it is taken off here.
    expectedWide.resize(static_cast<size_t>(units) - 1);
    EXPECT_EQ(std::u16string(wide), expectedWide);
    EXPECT_EQ(std::string(UStringBuffer::ToMultiByte(wide)), path);
    EXPECT_EQ(copy, path); // still valid after two more requests

    const std::string huge(3 * UStringBuffer::kRingSize, 'x');
    char* big = UStringBuffer::Text(huge.c_str());
    EXPECT_EQ(std::string(big), huge);
    char* big2 = UStringBuffer::Reserve(UStringBuffer::kRingSize * 2);
    // Fills the whole second block, so any overlap with the first would change its text.
    std::memset(big2, 'y', UStringBuffer::kRingSize * 2);
    EXPECT_EQ(std::string(big), huge); // large blocks do not share space
}

TEST(UStringBufferTest, ThreeBytesPerUnitAndBoundedConversions)
{
    // U+20AC is three bytes in UTF-8 and one unit in UTF-16.
    const std::u16string euros(200, u'\u20AC');
    std::string expected;
    for (int i = 0; i < 200; ++i)
        expected += "\xE2\x82\xAC";
    EXPECT_EQ(std::string(UStringBuffer::ToMultiByte(euros.c_str())), expected);
    // This version is given no size, so the caller must provide the worst case: 3 * 200 + 1 = 601
    // bytes.
    std::string out(3 * euros.size() + 1, '\x7F');
    UStringBuffer::ToMultiByte(euros.c_str(), out.data());
    EXPECT_EQ(std::string(out.c_str()), expected);

    char small[8];
    std::memset(small, 0x7F, sizeof small);
    // Two characters and the terminator take 7 of the 8 bytes; a third would need 10.
    EXPECT_FALSE(UStringBuffer::ToMultiByte(euros.c_str(), small, 8));
    EXPECT_STREQ(small, "\xE2\x82\xAC\xE2\x82\xAC"); // two whole characters, never half of one
    WCHAR wideSmall[3];
    EXPECT_FALSE(UStringBuffer::ToWide("abcd", wideSmall, 3));
    EXPECT_EQ(std::u16string(wideSmall), u"ab");
    EXPECT_TRUE(UStringBuffer::ToWide("ab", wideSmall, 3));
    EXPECT_EQ(std::u16string(UStringBuffer::ToWide(nullptr)), u"");
    EXPECT_STREQ(UStringBuffer::ToMultiByte(nullptr), "");
    // A surrogate pair stays whole when cut.
    const char16_t pair[] = {u'a', 0xD83D, 0xDE00, 0};
    // The pair needs four bytes in UTF-8, and after 'a' only two are free before the terminator,
    // so it is left out entirely.
    char cut[4];
    EXPECT_FALSE(UStringBuffer::ToMultiByte(pair, cut, sizeof cut));
    EXPECT_STREQ(cut, "a");
}

TEST(UStringBufferTest, TwoThreadsNeverOverwriteEachOthersTexts)
{
    std::mutex mutex;
    std::condition_variable changed;
    // 0 is the start, 1 means the first thread's text exists, 2 means the second has made its
    // requests. It is read and written only under the mutex.
    int stage = 0;
    bool intact = false;
    std::thread first([&] {
        const std::string mine(200, 'A');
        char* text = UStringBuffer::Text(mine.c_str());
        {
            std::unique_lock<std::mutex> lock(mutex);
            stage = 1;
            changed.notify_all();
            // The condition is tested before sleeping and after each wake-up, so an early
            // notification or a spurious wake-up does no harm.
            changed.wait(lock, [&] { return stage == 2; });
        }
        intact = std::string(text) == mine;
    });
    std::thread second([&] {
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return stage == 1; });
        }
        // Enough requests to wrap a shared ring several times over.
        for (size_t i = 0; i < 4 * UStringBuffer::kRingSize / 100; ++i)
            std::memset(UStringBuffer::Reserve(100), 'B', 100);
        std::lock_guard<std::mutex> lock(mutex);
        stage = 2;
        changed.notify_all();
    });
    first.join();
    second.join();
    // Read only after both joins, which make the first thread's write visible here.
    EXPECT_TRUE(intact);

    // And under real contention: each thread checks its own texts as it goes.
    auto worker = [](char letter, bool* ok) {
        *ok = true;
        for (int i = 0; i < 20000; ++i) {
            // Lengths run from 1 to 50, so the blocks keep starting at different offsets.
            const std::string mine(static_cast<size_t>(i % 50 + 1), letter);
            char* a = UStringBuffer::Text(mine.c_str());
            char* b = UStringBuffer::Text(i);
            // The first text is compared after the second was requested, so it must survive that
            // request.
            if (mine != a || std::to_string(i) != b)
                *ok = false;
        }
    };
    // Each thread writes its own flag, so the flags need no lock.
    bool ok1 = false, ok2 = false;
    std::thread t1(worker, 'x', &ok1), t2(worker, 'y', &ok2);
    t1.join();
    t2.join();
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
}

} // namespace
