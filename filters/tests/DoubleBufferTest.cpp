// The double buffer alone in the filter harness: samples leave on the filter's own thread as
// they came, the end of the input ends the output, a stop while samples stream returns, and the
// output's seeking goes upstream.
#include <gtest/gtest.h>

#include <vector>

#include "filters/pace/CDoubleBufferFilter.h"
#include "testsupport/FilterHarness.h"

using namespace kttest;

namespace {

// Drives a real double buffer filter through its COM interfaces and compares what the harness
// recorded with what was sent. MakeDoubleBuffer creates the object and returns one counted
// IBaseFilter reference, which each test gives back at its end. In the streaming tests the harness
// sits in an inner block, so it is destroyed while that reference still keeps the filter alive.
// There the calls keep one order: connect the input, connect the outputs, run, deliver or end,
// stop.
IBaseFilter* MakeDoubleBuffer(CDoubleBufferFilter** object = nullptr)
{
    HRESULT hr = S_OK;
    auto* buffer =
        static_cast<CDoubleBufferFilter*>(CDoubleBufferFilter::CreateInstance(nullptr, &hr));
    if (object)
        *object = buffer;
    IBaseFilter* filter = nullptr;
    // This query takes the reference the caller must release. The raw pointer handed out through
    // object carries no count of its own, so it is valid only while the filter is held.
    buffer->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&filter));
    return filter;
}

TEST(DoubleBufferTest, SamplesLeaveAsTheyCameAndTheEndFollows)
{
    IBaseFilter* filter = MakeDoubleBuffer();
    {
        FilterHarness harness(filter);
        ASSERT_EQ(S_OK, harness.ConnectInput(HarnessAudioType(44100, 2, 16), 0, 4096));
        ASSERT_EQ(S_OK, harness.ConnectOutputs());
        ASSERT_EQ(S_OK, harness.Run());
        std::vector<std::vector<BYTE>> sent;
        for (int i = 0; i < 20; ++i) {
            // Each sample has its own length, 1000 to 1019 bytes, and its own fill value, so a
            // lost, swapped or shortened sample shows up in the comparison.
            sent.push_back(std::vector<BYTE>(1000 + i, static_cast<BYTE>(i)));
            ASSERT_EQ(S_OK, harness.Deliver(sent.back(), i * 100000LL, (i + 1) * 100000LL));
        }
        ASSERT_EQ(S_OK, harness.EndOfStream());
        // The wait comes before Stop so that the samples compared below have left before streaming
        // is cut off.
        ASSERT_TRUE(harness.WaitForEndOfStream(10));
        ASSERT_EQ(S_OK, harness.Stop());
        const HarnessOutput out = harness.Output(0);
        ASSERT_EQ(sent.size(), out.samples.size());
        for (size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(sent[i], out.samples[i].bytes);
            EXPECT_EQ(static_cast<REFERENCE_TIME>(i) * 100000, out.samples[i].start);
        }
        EXPECT_EQ(1, out.endOfStream);
    }
    filter->Release();
}

TEST(DoubleBufferTest, AnEndWithNothingWaitingEndsTheOutputAndAStopReturns)
{
    IBaseFilter* filter = MakeDoubleBuffer();
    {
        FilterHarness harness(filter);
        ASSERT_EQ(S_OK, harness.ConnectInput(HarnessAudioType(), 0, 4096));
        ASSERT_EQ(S_OK, harness.ConnectOutputs());
        ASSERT_EQ(S_OK, harness.Run());
        ASSERT_EQ(S_OK, harness.EndOfStream());
        ASSERT_TRUE(harness.WaitForEndOfStream(10));
        EXPECT_EQ(S_OK, harness.Stop());
        ASSERT_EQ(S_OK, harness.Run());
        // This second run reuses the connections after an end and a stop, and leaves the end out
        // on purpose.
        ASSERT_EQ(S_OK, harness.Deliver(std::vector<BYTE>(16, 1), 0, 1));
        EXPECT_EQ(S_OK, harness.Stop()) << "a run without an end stops as well";
    }
    filter->Release();
}

TEST(DoubleBufferTest, TheOutputAnswersSeekingForTheUpstream)
{
    CDoubleBufferFilter* buffer = nullptr;
    IBaseFilter* filter = MakeDoubleBuffer(&buffer);
    IMediaSeeking* seeking = nullptr;
    ASSERT_EQ(S_OK, buffer->Output()->QueryInterface(IID_IMediaSeeking,
                                                     reinterpret_cast<void**>(&seeking)));
    seeking->Release();
    EXPECT_EQ(2, buffer->GetPinCount());
    IPin* byId = nullptr;
    // FindPin adds a reference to the pin it returns, hence the separate Release.
    ASSERT_EQ(S_OK, filter->FindPin(u"1", &byId));
    EXPECT_EQ(static_cast<IPin*>(buffer->Output()), byId);
    byId->Release();
    filter->Release();
}

} // namespace
