/*
 * Checks a writer that alternates between two buffers, A and B. A write that finds its buffer
 * still busy waits until ReachEnd reports that the device has finished the oldest started one.
 * With RecordingController the test plays the device and calls ReachEnd by hand, so the order of
 * starts is exact. ThreadedDevice completes the writes itself, and the bytes that come out are
 * compared with those that went in. In single mode one buffer is on the device at a time; in
 * queued mode both can be.
 */
#include "core/CBufferController.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "core/CAudioBlockInfo.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A controller over a recording device: each started buffer is remembered in start order.
class RecordingController : public CBufferController {
public:
    bool Create() override
    {
        // The controller takes the two buffers over; the tests never delete them.
        SetBuffers(new CDataBuffer, new CDataBuffer);
        return true;
    }
    bool ReallyWriteData(CDataBuffer* buffer) override
    {
        // Starts can come from the writing thread or from the thread that calls ReachEnd.
        std::lock_guard<std::mutex> lock(mutex);
        started.push_back(buffer);
        // The bytes are copied now because the buffer is refilled later. A refused start is
        // recorded too, so started counts attempts.
        written.emplace_back(buffer->GetBuffer(), buffer->GetBuffer() + buffer->GetBufferSize());
        return refuse ? false : CBufferController::ReallyWriteData(buffer);
    }
    bool IsOpen() override { return open; }
    void CloseSelf() override { ++closes; }
    std::mutex mutex;
    std::vector<CDataBuffer*> started;
    std::vector<Bytes> written;
    bool refuse = false;
    bool open = true;
    int closes = 0;
};

// Sizes run from 1 to 7 and the bytes carry the index modulo 256: chunk 10 is four bytes of value
// 10. A lost or swapped chunk therefore changes the output.
Bytes Chunk(int i) { return Bytes(static_cast<size_t>(i % 7 + 1), static_cast<unsigned char>(i)); }

bool Write(CBufferController& c, const Bytes& b)
{
    return c.WriteData(b.data(), static_cast<ULONG>(b.size()));
}

TEST(CBufferControllerTest, SingleModeAlternatesStrictly)
{
    RecordingController c;
    EXPECT_FALSE(Write(c, Chunk(0))); // no buffers yet
    ASSERT_TRUE(c.Create());
    ASSERT_TRUE(Write(c, Chunk(1)));
    ASSERT_EQ(c.started.size(), 1u);
    EXPECT_EQ(c.started[0], c.GetBufferA());
    ASSERT_TRUE(Write(c, Chunk(2))); // fills B, not started
    EXPECT_EQ(c.started.size(), 1u);
    EXPECT_FALSE(c.GetBufferB()->IsAvailable());

    // The third write waits until A ends, then refills A.
    auto third = std::async(std::launch::async, [&] { return Write(c, Chunk(3)); });
    // No result after 100 ms shows that the write is blocked and did not return or overwrite A.
    EXPECT_EQ(third.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    c.ReachEnd(); // A done: B starts
    EXPECT_TRUE(third.get());
    ASSERT_EQ(c.started.size(), 2u);
    EXPECT_EQ(c.started[1], c.GetBufferB());
    EXPECT_EQ(c.GetInFlightBuffer(), c.GetBufferB());
    EXPECT_EQ(Bytes(c.GetBufferA()->GetBuffer(),
                    c.GetBufferA()->GetBuffer() + c.GetBufferA()->GetBufferSize()),
              Chunk(3));
    // The first end finishes B and starts A with chunk 3, the second finishes A. Three writes need
    // three ends before Flush can succeed.
    c.ReachEnd();
    c.ReachEnd();
    EXPECT_TRUE(c.Flush(1000));
    EXPECT_EQ(c.written, (std::vector<Bytes>{Chunk(1), Chunk(2), Chunk(3)}));
}

TEST(CBufferControllerTest, QueuedModeStartsEachBufferAtOnce)
{
    RecordingController c;
    c.SetQueuedMode(true);
    c.Create();
    ASSERT_TRUE(Write(c, Chunk(1)));
    ASSERT_TRUE(Write(c, Chunk(2)));
    // Both are started without any ReachEnd; in single mode B would still be waiting.
    ASSERT_EQ(c.started.size(), 2u);
    EXPECT_EQ(c.started[0], c.GetBufferA());
    EXPECT_EQ(c.started[1], c.GetBufferB());
    auto third = std::async(std::launch::async, [&] { return Write(c, Chunk(3)); });
    EXPECT_EQ(third.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    c.ReachEnd(); // the first started (A) ends
    // get() returns after the write is complete, so started can be read below without the lock.
    EXPECT_TRUE(third.get());
    EXPECT_EQ(c.started.back(), c.GetBufferA());
    c.ReachEnd();
    c.ReachEnd();
    EXPECT_TRUE(c.Flush(1000));
}

TEST(CBufferControllerTest, DroppedDataIsNotReportedAsWritten)
{
    RecordingController c;
    c.Create();
    c.refuse = true;
    // The buffer is started inside this very write, so the refusal can still be its result.
    EXPECT_FALSE(Write(c, Chunk(1)));
    EXPECT_TRUE(c.GetBufferA()->IsAvailable()); // given back
    EXPECT_TRUE(c.HasWriteFailed());

    // A buffer started later, from the end of the write before it, that the device refuses
    // shows in HasWriteFailed and Flush.
    RecordingController later;
    later.Create();
    EXPECT_TRUE(Write(later, Chunk(2)));
    // This one only fills B behind A. It returns true before the device has seen the data, so a
    // later refusal needs another way to show.
    EXPECT_TRUE(Write(later, Chunk(3)));
    EXPECT_TRUE(later.Flush(0) == false); // not drained yet
    EXPECT_FALSE(later.HasWriteFailed());
    later.refuse = true;
    // A ends and B is started from here, where the device now refuses it.
    later.ReachEnd();
    EXPECT_EQ(later.started.size(), 2u);
    EXPECT_TRUE(later.GetBufferB()->IsAvailable());
    EXPECT_TRUE(later.HasWriteFailed());
    // Nothing is pending any more, but data was lost, so Flush must not report success.
    EXPECT_FALSE(later.Flush(1000));

    CDataBuffer buffer;
    const unsigned char one[] = {1, 2};
    const unsigned char two[] = {3};
    EXPECT_TRUE(buffer.SetData(one, 2));
    // A full buffer rejects new data and keeps the old until ReleaseData.
    EXPECT_FALSE(buffer.SetData(two, 1));
    EXPECT_EQ(buffer.GetBufferSize(), 2u);
    EXPECT_EQ(buffer.GetBuffer()[0], 1);
    CDataBuffer copy(buffer);
    EXPECT_FALSE(copy.IsAvailable());
    buffer.ReleaseData();
    EXPECT_TRUE(buffer.IsAvailable());
    // The copy has its own bytes, so releasing the original leaves it filled.
    EXPECT_EQ(copy.GetBufferSize(), 2u);
}

TEST(CBufferControllerTest, ReleaseWithoutBuffersOnlyCloses)
{
    RecordingController c;
    c.Release();
    EXPECT_EQ(c.closes, 1);
    EXPECT_EQ(c.GetInFlightBuffer(), nullptr);
}

// A device that completes each write on its own thread after a random short delay, or at once
// inside ReallyWriteData.
class ThreadedDevice : public CBufferController {
public:
    ThreadedDevice(bool queued, bool synchronous) : mSynchronous(synchronous)
    {
        SetQueuedMode(queued);
        SetBuffers(new CDataBuffer, new CDataBuffer);
        // Started last, when the buffers, the mode and every member that Run uses are ready.
        mWorker = std::thread([this] { Run(); });
    }
    ~ThreadedDevice() override
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            // Set under the lock, so the worker cannot miss the wake-up between testing mStop and
            // going to sleep.
            mStop = true;
        }
        mWake.notify_all();
        // The worker must be gone before Release, or its ReachEnd could still use the buffers.
        mWorker.join();
        Release();
    }
    bool ReallyWriteData(CDataBuffer* buffer) override
    {
        if (mSynchronous) {
            Consume(buffer);
            // ReachEnd re-enters the controller before ReallyWriteData has returned. This mode
            // would deadlock if the controller held a plain mutex across the call.
            ReachEnd();
            return true;
        }
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mQueue.push_back(buffer);
        }
        mWake.notify_all();
        return true;
    }
    Bytes output; // written only by the consuming side, read after Flush

private:
    void Consume(CDataBuffer* buffer)
    {
        output.insert(output.end(), buffer->GetBuffer(),
                      buffer->GetBuffer() + buffer->GetBufferSize());
    }
    void Run()
    {
        // A fixed seed gives the same sequence of delays in each run.
        std::mt19937 random(7);
        for (;;) {
            CDataBuffer* buffer;
            {
                std::unique_lock<std::mutex> lock(mMutex);
                mWake.wait(lock, [this] { return mStop || !mQueue.empty(); });
                // Stopping counts only once the queue is empty, so buffers already queued are
                // still consumed.
                if (mQueue.empty())
                    return;
                buffer = mQueue.front();
                mQueue.pop_front();
            }
            if (random() % 4 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(random() % 300));
            // The bytes must be taken before ReachEnd, which frees the buffer for refilling. Both
            // calls run outside mMutex: ReachEnd can start the next buffer through
            // ReallyWriteData, which locks it again.
            Consume(buffer);
            ReachEnd();
        }
    }
    bool mSynchronous;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::deque<CDataBuffer*> mQueue;
    bool mStop = false;
    std::thread mWorker;
};

TEST(CBufferControllerTest, ThreadedHandOffKeepsOrderAndLosesNothing)
{
    for (int mode = 0; mode < 3; ++mode) {
        // Mode 0 is single with the worker thread, 1 is queued with it, 2 is single and completes
        // inside the call.
        ThreadedDevice device(mode == 1, mode == 2);
        Bytes expected;
        for (int i = 0; i < 3000; ++i) {
            const Bytes chunk = Chunk(i);
            expected.insert(expected.end(), chunk.begin(), chunk.end());
            ASSERT_TRUE(Write(device, chunk)) << mode << " " << i;
        }
        // Once Flush succeeds, the worker has no buffer left to append, so output can be read.
        ASSERT_TRUE(device.Flush(30000)) << mode;
        EXPECT_EQ(device.output, expected) << mode;
    }
}

TEST(CAudioBlockInfoTest, BlockLength)
{
    CAudioBlockInfo info;
    info.ComputeBlockLength(9);
    // The defaults come to 44100 here, and the argument 9 is found again as counter 2.
    EXPECT_EQ(info.GetBlockLength(), static_cast<ULONG>(44100.0 * 2 * 0.5));
    EXPECT_EQ(info.GetCounter(2), 9u);
    info.SetFormat(48000, 6);
    info.SetDuration(1e12);
    info.ComputeBlockLength(0);
    // 48000 * 6 * 1e12 is far beyond 32 bits, so the length stops at the largest value; a negative
    // duration gives 0.
    EXPECT_EQ(info.GetBlockLength(), 0xFFFFFFFFu);
    info.SetDuration(-1);
    info.ComputeBlockLength(0);
    EXPECT_EQ(info.GetBlockLength(), 0u);
    info.ResetCounters();
    EXPECT_EQ(info.GetCounter(2), 0u);
}

} // namespace
