// The noise reducer alone in the filter harness: a speck in a flat picture is smoothed, a small
// difference stays, and a sample shorter than its picture passes untouched.
#include <gtest/gtest.h>

#include <vector>

#include "filters/pace/CNoiseReducerFilter.h"
#include "testsupport/FilterHarness.h"

using namespace kttest;

namespace {

constexpr LONG kWidth = 16;
constexpr LONG kHeight = 8;

// A flat grey YUY2 picture with two luma samples changed: (x, y) in pixels.
std::vector<BYTE> Picture(int specks, BYTE speck, BYTE small)
{
    std::vector<BYTE> bytes(kWidth * kHeight * 2, 128);
    if (specks > 0)
        bytes[(3 * kWidth + 5) * 2] = speck;
    bytes[(5 * kWidth + 10) * 2] = small;
    return bytes;
}

std::vector<BYTE> RunThrough(const std::vector<BYTE>& picture)
{
    IBaseFilter* filter = nullptr;
    (new CNoiseReducerFilter(nullptr))
        ->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&filter));
    std::vector<BYTE> result;
    {
        FilterHarness harness(filter);
        EXPECT_EQ(S_OK, harness.ConnectInput(HarnessVideoType(MEDIASUBTYPE_YUY2, kWidth, kHeight)));
        EXPECT_EQ(S_OK, harness.ConnectOutputs());
        EXPECT_EQ(S_OK, harness.Run());
        EXPECT_EQ(S_OK, harness.Deliver(picture, 0, 400000));
        EXPECT_EQ(S_OK, harness.Stop());
        const HarnessOutput out = harness.Output(0);
        if (out.samples.size() == 1)
            result = out.samples[0].bytes;
    }
    filter->Release();
    return result;
}

TEST(NoiseReducerTest, ASpeckTakesTheGreyOfItsNeighboursAndASmallDifferenceStays)
{
    const std::vector<BYTE> out = RunThrough(Picture(1, 255, 128 + 16));
    ASSERT_EQ(Picture(1, 255, 128 + 16).size(), out.size());
    EXPECT_EQ(Picture(0, 0, 128 + 16), out);
}

TEST(NoiseReducerTest, ASampleShorterThanItsPictureIsLeftAlone)
{
    std::vector<BYTE> half = Picture(1, 255, 128);
    half.resize(half.size() / 2);
    EXPECT_EQ(half, RunThrough(half));
}

} // namespace
