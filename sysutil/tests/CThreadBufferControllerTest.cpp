#include "sysutil/CThreadBufferController.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sysutil/CKtCriticalSection.h"

namespace {

using Clock = std::chrono::steady_clock;

// A consumer that collects each block and can be held up or slowed down.
class CCollector : public CThreadBufferController {
public:
    explicit CCollector(int delayMs = 0) : mDelayMs(delayMs) {}
    ~CCollector() override { Release(); }

    bool Create() override
    {
        SetBuffers(new CDataBuffer, new CDataBuffer);
        return true;
    }
    void WriteBufferInThread(CDataBuffer* buffer) override
    {
        while (mHold)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (mDelayMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(mDelayMs));
        std::lock_guard<std::mutex> lock(mMutex);
        mBlocks.emplace_back(reinterpret_cast<const char*>(buffer->GetBuffer()),
                             buffer->GetBufferSize());
        mConsumerThread = std::this_thread::get_id();
    }
    std::vector<std::string> Blocks()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mBlocks;
    }

    std::atomic<bool> mHold{false};
    std::thread::id mConsumerThread;

private:
    int mDelayMs;
    std::mutex mMutex;
    std::vector<std::string> mBlocks;
};

bool Write(CThreadBufferController& controller, const std::string& text)
{
    return controller.WriteData(reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<ULONG>(text.size()));
}

TEST(CKtCriticalSectionTest, IsRecursiveAndExcludesOtherThreads)
{
    CKtCriticalSection section;
    EXPECT_EQ(section.Lock(), 1);
    EXPECT_EQ(section.Lock(), 1); // the same thread enters again
    std::atomic<bool> entered{false};
    std::thread other([&] {
        CKtSingleLock lock(section);
        entered = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(entered.load());
    EXPECT_EQ(section.Unlock(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered.load()); // still held once
    EXPECT_EQ(section.Unlock(), 1);
    other.join();
    EXPECT_TRUE(entered.load());
}

TEST(CThreadBufferControllerTest, ConsumesEveryBlockInOrderOnItsOwnThread)
{
    CCollector controller;
    ASSERT_TRUE(controller.Create());
    ASSERT_TRUE(controller.Open());
    EXPECT_TRUE(controller.IsOpen());
    EXPECT_FALSE(controller.OpenSelf()); // no second thread
    std::vector<std::string> sent;
    for (int i = 0; i < 50; ++i) {
        sent.push_back("block " + std::to_string(i));
        ASSERT_TRUE(Write(controller, sent.back()));
    }
    controller.Close();
    EXPECT_FALSE(controller.IsOpen());
    EXPECT_EQ(controller.Blocks(), sent); // nothing still queued at close is lost
    EXPECT_NE(controller.mConsumerThread, std::this_thread::get_id());
}

TEST(CThreadBufferControllerTest, AThirdWriteWaitsForTheSlowConsumer)
{
    CCollector controller;
    ASSERT_TRUE(controller.Create());
    // Both buffers are filled before the consumer thread exists: a consumer holds the section
    // while it drains a block, so a block written after it took the first would wait for the
    // hold that only this thread can lift.
    ASSERT_TRUE(Write(controller, "one"));
    ASSERT_TRUE(Write(controller, "two"));
    controller.mHold = true; // the consumer takes the first block and stops in it
    ASSERT_TRUE(controller.Open());
    std::atomic<bool> thirdDone{false};
    std::thread producer([&] {
        EXPECT_TRUE(Write(controller, "three"));
        thirdDone = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_FALSE(thirdDone.load());
    controller.mHold = false;
    producer.join();
    controller.Close();
    EXPECT_EQ(controller.Blocks(), (std::vector<std::string>{"one", "two", "three"}));
}

TEST(CThreadBufferControllerTest, WaitingForABufferIsBounded)
{
    CCollector controller;
    ASSERT_TRUE(controller.Create());
    controller.SetWaitTimeout(300);
    // No consumer thread: two blocks fill the buffers, a third cannot be taken by anyone.
    ASSERT_TRUE(Write(controller, "one"));
    ASSERT_TRUE(Write(controller, "two"));
    auto start = Clock::now();
    EXPECT_FALSE(Write(controller, "three"));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));

    // A consumer that stops inside a block: the producer gives up after the time-out. The
    // hold is set before the thread starts, so it can never empty a buffer first.
    controller.mHold = true;
    ASSERT_TRUE(controller.Open());
    start = Clock::now();
    EXPECT_FALSE(Write(controller, "three"));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    controller.mHold = false;
    controller.Close();
    EXPECT_EQ(controller.Blocks(), (std::vector<std::string>{"one", "two"}));
}

TEST(CThreadBufferControllerTest, CloseReturnsSoonAfterTheThreadEnds)
{
    CCollector controller(30);
    ASSERT_TRUE(controller.Create());
    ASSERT_TRUE(controller.Open());
    ASSERT_TRUE(Write(controller, "a"));
    ASSERT_TRUE(Write(controller, "b"));
    const auto start = Clock::now();
    controller.Close();
    const auto took = Clock::now() - start;
    EXPECT_FALSE(controller.IsOpen());
    EXPECT_EQ(controller.Blocks().size(), 2u);
    EXPECT_LT(took, std::chrono::seconds(2));
    // The controller opens again with a new thread.
    ASSERT_TRUE(controller.Open());
    ASSERT_TRUE(Write(controller, "c"));
    controller.Close();
    EXPECT_EQ(controller.Blocks().back(), "c");
}

} // namespace
