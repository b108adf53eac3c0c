// The pulse regulator alone in the filter harness: the grid of a constant rate with its drops,
// repeats and rewritten times, the grid's origin at the first sample, pass-through restamping,
// the first sample's stamped type and the settings it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "filters/base/VideoTypeFields.h"
#include "filters/pace/CPulseRegulatorFilter.h"
#include "frames/CFieldRemover.h"
#include "graph/base/UDirectShowUtils.h"
#include "platform/com/ComRuntime.h"
#include "platform/dshow/CMemAllocator.h"
#include "testsupport/FilterHarness.h"

using namespace kttest;

namespace {

// Feeds numbered pictures with chosen times through a regulator and works out from the recorded
// output which input filled each slot of the output grid. FramesAt builds the input times, Picture
// makes each frame recognizable, Slot gives the expected output times, and Sources maps output
// pictures back to input indexes. Most tests go through the fixture's Run, which sets rate and
// mode before connecting; the others drive the harness themselves because the order of calls, the
// media type or the lack of streaming is what they check. Times are in 100 ns units, so one second
// is 10000000.
constexpr LONG kWidth = 16;
constexpr LONG kHeight = 8;
// 16 * 8 * 3 gives 384 bytes. A row of 48 bytes is already a multiple of four, so RGB24 rows need
// no padding.
constexpr size_t kPictureBytes = kWidth * kHeight * 3;

// One input frame: its start and stop in 100 ns units.
struct SFrame {
    REFERENCE_TIME start;
    REFERENCE_TIME stop;
};

// Frames of a rate from a first start, each ending where the next begins.
std::vector<SFrame> FramesAt(double rate, int count, REFERENCE_TIME first = 0)
{
    std::vector<SFrame> frames;
    // Both times are rounded from the frame number instead of adding up a rounded duration, so
    // errors do not accumulate and each stop equals the next start exactly. At 30000/1001 frames a
    // second the starts are 0, 333667, 667333 and 1001000.
    for (int i = 0; i < count; ++i)
        frames.push_back({first + static_cast<REFERENCE_TIME>(std::llround(i * 1e7 / rate)),
                          first + static_cast<REFERENCE_TIME>(std::llround((i + 1) * 1e7 / rate))});
    return frames;
}

// A picture whose bytes say which input frame it was.
std::vector<BYTE> Picture(int index)
{
    std::vector<BYTE> bytes(kPictureBytes);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<BYTE>(index * 7 + i);
    // The fill pattern repeats after 256 indexes, so the first two bytes carry the index itself,
    // low byte first. Frame 300 begins with 44 and 1, frame 44 with 44 and 0.
    bytes[0] = static_cast<BYTE>(index & 0xFF);
    bytes[1] = static_cast<BYTE>(index >> 8);
    return bytes;
}

REFERENCE_TIME Slot(double rate, LONGLONG slot, REFERENCE_TIME origin = 0)
{
    // The slot's start is rounded to the nearest unit before the origin is added. At 30 frames a
    // second slot 1 starts at 333333 and slot 2 at 666667.
    return origin + static_cast<REFERENCE_TIME>(std::floor(slot * 1e7 / rate + 0.5));
}

class PulseRegulatorTest : public testing::Test {
protected:
    void SetUp() override
    {
        regulator = new CPulseRegulatorFilter(nullptr);
        // This query takes the only reference the fixture holds. TearDown gives it back, after
        // which regulator must not be used.
        regulator->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&filter));
    }
    void TearDown() override { filter->Release(); }

    // Runs the frames through the regulator at the rate (regulating or not) and answers what
    // left it.
    HarnessOutput Run(double rate, bool regulate, const std::vector<SFrame>& frames,
                      REFERENCE_TIME inputFrameTime = 400000)
    {
        // Rate and mode are set before connecting, so that the media type agreed on the output can
        // already reflect them.
        regulator->SetFrameRate(rate);
        regulator->SetRegulate(regulate);
        FilterHarness harness(filter);
        // The default frame time of 400000 units is 40 ms, or 25 frames a second. Callers pass 0
        // for an input type that states no frame duration.
        EXPECT_EQ(S_OK, harness.ConnectInput(
                            HarnessVideoType(MEDIASUBTYPE_RGB24, kWidth, kHeight, inputFrameTime)));
        EXPECT_EQ(S_OK, harness.ConnectOutputs());
        EXPECT_EQ(S_OK, harness.Run());
        for (size_t i = 0; i < frames.size(); ++i)
            EXPECT_EQ(S_OK, harness.Deliver(Picture(static_cast<int>(i)), frames[i].start,
                                            frames[i].stop));
        // The end of the stream comes before Stop because the last sample may depend on it:
        // without a successor its final times are not settled by another sample.
        EXPECT_EQ(S_OK, harness.EndOfStream());
        EXPECT_EQ(S_OK, harness.Stop());
        return harness.Output(0);
    }

    // Which input frame each output sample shows (-1: none of them).
    static std::vector<int> Sources(const HarnessOutput& out, int inputs)
    {
        std::vector<int> sources;
        for (const HarnessSample& sample : out.samples) {
            int found = -1;
            // The search stops at the first match, and an output equal to no input keeps -1.
            for (int i = 0; i < inputs && found < 0; ++i)
                if (sample.bytes == Picture(i))
                    found = i;
            sources.push_back(found);
        }
        return sources;
    }

    CPulseRegulatorFilter* regulator = nullptr; // owned through filter
    IBaseFilter* filter = nullptr;
};

// Converting between the two television rates: the output count is the grid's over the input's
// duration, every output sits in its slot, and the frames dropped or repeated are the ones the
// grid leaves out or fills twice.
struct SRateCase {
    double inputRate;
    int inputFrames;
    double outputRate;
};

class PulseRegulatorRateTest : public PulseRegulatorTest,
                               public testing::WithParamInterface<SRateCase> {};

TEST_P(PulseRegulatorRateTest, FillsEverySlotOfTheOutputGridOnce)
{
    const SRateCase c = GetParam();
    const std::vector<SFrame> frames = FramesAt(c.inputRate, c.inputFrames);
    const HarnessOutput out = Run(c.outputRate, true, frames);

    // The input's last stop, measured in output slots and rounded, gives the expected count. 300
    // frames at 30000/1001 end at 100100000, which is 250.25 slots at 25 frames a second, so 250.
    // In the other direction 250 frames end at 100000000, about 299.7 slots, so 300.
    const LONGLONG slots = std::llround(std::floor(frames.back().stop * c.outputRate * 1e-7 + 0.5));
    ASSERT_EQ(static_cast<size_t>(slots), out.samples.size());
    const std::vector<int> sources = Sources(out, c.inputFrames);
    int repeats = 0;
    std::vector<bool> shown(c.inputFrames, false);
    for (size_t i = 0; i < out.samples.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Slot(c.outputRate, i), out.samples[i].start);
        // Each stop is the start of the following slot, so the output has neither gaps nor
        // overlaps.
        EXPECT_EQ(Slot(c.outputRate, i + 1), out.samples[i].stop);
        EXPECT_FALSE(out.samples[i].discontinuity);
        // This has to be an ASSERT: the index is used on shown below, and -1 would lie outside it.
        ASSERT_GE(sources[i], 0) << "every output is one of the input pictures";
        // The picture in slot i is the last input frame that ends in or after it.
        const int expected = [&] {
            // Picks the first frame whose rounded end lies beyond slot i. From 15 to 30 frames a
            // second, frame 0 ends at slot 2 and fills slots 0 and 1. From 30 to 25, frames 2 and
            // 3 both round to an end at slot 3, so frame 2 takes slot 2 and frame 3 is dropped.
            for (int f = 0; f < c.inputFrames; ++f)
                if (std::floor(frames[f].stop * c.outputRate * 1e-7 + 0.5) > static_cast<double>(i))
                    return f;
            return -1;
        }();
        EXPECT_EQ(expected, sources[i]);
        // A frame's first appearance is not a repeat; each further one is.
        if (shown[sources[i]])
            ++repeats;
        shown[sources[i]] = true;
    }
    const int dropped = static_cast<int>(std::count(shown.begin(), shown.end(), false));
    EXPECT_EQ(static_cast<int>(slots), c.inputFrames - dropped + repeats);
    // 300 frames into 250 slots drop 50, and 250 frames into 300 slots repeat 50. Equal rates take
    // the second branch, where both numbers are 0.
    if (c.outputRate < c.inputRate) {
        EXPECT_EQ(0, repeats);
        EXPECT_EQ(c.inputFrames - slots, dropped);
    } else {
        EXPECT_EQ(0, dropped);
        EXPECT_EQ(slots - c.inputFrames, repeats);
    }
}

INSTANTIATE_TEST_SUITE_P(TelevisionRates, PulseRegulatorRateTest,
                         testing::Values(SRateCase{30000.0 / 1001.0, 300, 25.0},
                                         SRateCase{25.0, 250, 30000.0 / 1001.0},
                                         SRateCase{30.0, 30, 25.0}, SRateCase{15.0, 15, 30.0},
                                         SRateCase{25.0, 25, 25.0}));

TEST_F(PulseRegulatorTest, SameRateKeepsEveryFrameAndItsTimes)
{
    // At 25 frames a second a frame lasts exactly 400000 units, so the grid and the input times
    // agree without rounding.
    const std::vector<SFrame> frames = FramesAt(25.0, 10);
    const HarnessOutput out = Run(25.0, true, frames);
    ASSERT_EQ(10u, out.samples.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].start, out.samples[i].start);
        EXPECT_EQ(frames[i].stop, out.samples[i].stop);
        EXPECT_EQ(Picture(static_cast<int>(i)), out.samples[i].bytes);
    }
}

TEST_F(PulseRegulatorTest, TheGridStartsAtTheFirstSampleWhereverItsTimesBegin)
{
    const REFERENCE_TIME origin = 50000000; // 5 s
    // A grid counted from time 0 would have 125 empty slots before this origin, 50000000 / 400000.
    const std::vector<SFrame> frames = FramesAt(25.0, 5, origin);
    const HarnessOutput out = Run(25.0, true, frames);
    ASSERT_EQ(5u, out.samples.size()) << "no repeats fill the time before the first sample";
    for (size_t i = 0; i < out.samples.size(); ++i) {
        EXPECT_EQ(Slot(25.0, i, origin), out.samples[i].start);
        EXPECT_EQ(Picture(static_cast<int>(i)), out.samples[i].bytes);
    }
}

TEST_F(PulseRegulatorTest, RepeatsOfInterlacedPicturesCarryMergedFieldsAndTheSampleStaysAsItCame)
{
    CMediaType interlaced(&MEDIATYPE_Video);
    UDirectShowUtils::MakeVideoInfo2(&interlaced, kColorRgb24, false, kWidth, kHeight);
    SVideoTypeFields fields;
    ASSERT_TRUE(UVideoTypeFields::Read(&interlaced, fields));
    // The fields point into the format block of interlaced, so writing through them changes the
    // type that is connected below.
    fields.info2->dwInterlaceFlags = AMINTERLACE_IsInterlaced;
    *fields.avgTimePerFrame = 666667;

    // The one input frame lasts 666667 units, which at 30 frames a second covers two slots: the
    // sample itself and one repeat.
    regulator->SetFrameRate(30.0);
    FilterHarness harness(filter);
    ASSERT_EQ(S_OK, harness.ConnectInput(interlaced));
    ASSERT_EQ(S_OK, harness.ConnectOutputs());
    ASSERT_EQ(S_OK, harness.Run());
    ASSERT_EQ(S_OK, harness.Deliver(Picture(3), 0, 666667));
    ASSERT_EQ(S_OK, harness.Stop());
    const HarnessOutput out = harness.Output(0);
    ASSERT_EQ(2u, out.samples.size());
    EXPECT_EQ(Picture(3), out.samples[0].bytes);
    std::vector<BYTE> merged = Picture(3);
    // The expected repeat is made by running the field remover in place on a copy of the same
    // picture.
    CFieldRemover remover;
    remover.SetVideoFrame(merged.data(), kColorRgb24, kWidth, kHeight, true);
    remover.Process();
    // Guards the check that follows: if merging changed nothing, a repeat with merged fields could
    // not be told from a plain copy.
    ASSERT_NE(Picture(3), merged);
    EXPECT_EQ(merged, out.samples[1].bytes);
}

TEST(PulseRegulatorRepeatTest, ARepeatNeverTakesMoreThanItsBufferHolds)
{
    HRESULT hr = S_OK;
    CUnknown* object = CMemAllocator::CreateInstance(nullptr, &hr);
    IMemAllocator* allocator = nullptr;
    object->NonDelegatingQueryInterface(IID_IMemAllocator, reinterpret_cast<void**>(&allocator));
    // Asks for one buffer of 100 bytes, alignment 1 and no prefix. The properties must be set
    // before Commit, and Commit must come before GetBuffer.
    ALLOCATOR_PROPERTIES wanted{1, 100, 1, 0};
    ALLOCATOR_PROPERTIES actual{};
    ASSERT_EQ(S_OK, allocator->SetProperties(&wanted, &actual));
    ASSERT_EQ(S_OK, allocator->Commit());
    IMediaSample* repeat = nullptr;
    ASSERT_EQ(S_OK, allocator->GetBuffer(&repeat, nullptr, nullptr, 0));
    // The size is read back from the sample, because an allocator may give more than was asked
    // for.
    const LONG size = repeat->GetSize();
    const std::vector<BYTE> picture = Picture(1); // larger than the buffer
    ASSERT_GT(static_cast<LONG>(picture.size()), size);
    // FillRepeat answers the number of bytes it copied and sets the sample's data length to match.
    // Here the 384 bytes are cut to the buffer's size.
    EXPECT_EQ(size, CPulseRegulatorFilter::FillRepeat(picture.data(),
                                                      static_cast<LONG>(picture.size()), repeat));
    EXPECT_EQ(size, repeat->GetActualDataLength());
    BYTE* data = nullptr;
    repeat->GetPointer(&data);
    EXPECT_EQ(0, std::memcmp(data, picture.data(), static_cast<size_t>(size)));
    // A shorter picture in the same sample must also bring the data length down again from the
    // earlier fill.
    EXPECT_EQ(10, CPulseRegulatorFilter::FillRepeat(picture.data(), 10, repeat));
    EXPECT_EQ(10, repeat->GetActualDataLength());
    // The sample goes back to its allocator before the allocator is decommitted and released.
    repeat->Release();
    allocator->Decommit();
    allocator->Release();
}

TEST_F(PulseRegulatorTest, ASampleWithoutStopLastsOneFrame)
{
    // A stop that is not after the start counts as missing. The last sample starts at 800000 and
    // gets one frame of 25 frames a second, 400000 units, so it ends at 1200000.
    const HarnessOutput out = Run(25.0, true, {{0, 0}, {400000, 0}, {800000, 0}});
    ASSERT_EQ(3u, out.samples.size());
    EXPECT_EQ(800000, out.samples[2].start);
    EXPECT_EQ(1200000, out.samples[2].stop);
}

TEST_F(PulseRegulatorTest, WithoutARateItRegulatesToThirtyFramesASecond)
{
    // Neither the setting nor the input type gives a rate. The three frames end at 2000000, which
    // makes six slots at 30 frames a second, and the fallback rate can be read back afterwards.
    const HarnessOutput out = Run(0.0, true, FramesAt(15.0, 3), 0);
    ASSERT_EQ(6u, out.samples.size());
    EXPECT_EQ(Slot(30.0, 5), out.samples[5].start);
    double rate = 0;
    regulator->GetFrameRate(&rate);
    EXPECT_EQ(30.0, rate);
}

TEST_F(PulseRegulatorTest, TheOutputTypeCarriesTheRegulatedFrameDuration)
{
    // The input type says 333667, about 29.97 frames a second, while the output type must say
    // 400000 for the regulated 25.
    const HarnessOutput out = Run(25.0, true, FramesAt(30.0, 3), 333667);
    ASSERT_FALSE(out.types.empty());
    SVideoTypeFields fields;
    ASSERT_TRUE(UVideoTypeFields::Read(&out.types[0], fields));
    EXPECT_EQ(400000, *fields.avgTimePerFrame);
    for (const HarnessSample& sample : out.samples)
        EXPECT_FALSE(sample.typeChanged) << "the connection already says it";
}

TEST_F(PulseRegulatorTest, ARateSetAfterConnectingReachesDownstreamWithTheFirstSample)
{
    FilterHarness harness(filter);
    ASSERT_EQ(S_OK,
              harness.ConnectInput(HarnessVideoType(MEDIASUBTYPE_RGB24, kWidth, kHeight, 333667)));
    ASSERT_EQ(S_OK, harness.ConnectOutputs());
    // The output type was already agreed for the input's frame duration, so the new one has to
    // travel attached to a sample, and only to the first.
    regulator->SetFrameRate(25.0);
    ASSERT_EQ(S_OK, harness.Run());
    for (const SFrame& frame : FramesAt(25.0, 2))
        ASSERT_EQ(S_OK, harness.Deliver(Picture(0), frame.start, frame.stop));
    ASSERT_EQ(S_OK, harness.Stop());
    const HarnessOutput out = harness.Output(0);
    ASSERT_EQ(2u, out.samples.size());
    ASSERT_TRUE(out.samples[0].typeChanged);
    EXPECT_FALSE(out.samples[1].typeChanged);
    SVideoTypeFields fields;
    ASSERT_TRUE(UVideoTypeFields::Read(&out.types.back(), fields));
    EXPECT_EQ(400000, *fields.avgTimePerFrame);
}

TEST_F(PulseRegulatorTest, PassThroughEndsEachSampleWhereTheNextBegins)
{
    // The incoming stops of 1 are ignored. The first two samples end at the starts of their
    // successors; the last has none and takes the preceding interval again, 15000000 + 5000000,
    // not the 400000 of the set rate.
    const HarnessOutput out = Run(25.0, false, {{0, 1}, {10000000, 1}, {15000000, 1}});
    ASSERT_EQ(3u, out.samples.size());
    const REFERENCE_TIME stops[] = {10000000, 15000000, 20000000};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(stops[i], out.samples[i].stop);
        EXPECT_EQ(Picture(static_cast<int>(i)), out.samples[i].bytes);
    }
}

TEST_F(PulseRegulatorTest, PassThroughWithoutARateLeavesTheFrameDurationAlone)
{
    // Unlike regulating, passing through does not replace a rate of 0 with 30, and the rate still
    // reads 0 afterwards.
    const HarnessOutput out = Run(0.0, false, FramesAt(25.0, 2), 0);
    ASSERT_EQ(2u, out.samples.size());
    EXPECT_FALSE(out.samples[0].typeChanged) << "no duration is made up from a rate of 0";
    double rate = -1;
    regulator->GetFrameRate(&rate);
    EXPECT_EQ(0.0, rate);
}

TEST_F(PulseRegulatorTest, RefusesRatesBelowZeroAndRatesThatAreNoNumber)
{
    regulator->SetFrameRate(25.0);
    for (double wrong : {-1.0, std::nan(""), static_cast<double>(INFINITY)}) {
        // The call answers S_OK even for a value it ignores, so a caller sees the refusal only by
        // reading the rate back.
        EXPECT_EQ(S_OK, regulator->SetFrameRate(wrong));
        double rate = 0;
        regulator->GetFrameRate(&rate);
        EXPECT_EQ(25.0, rate);
    }
}

TEST_F(PulseRegulatorTest, TakesTheInputsRateWhenItHasNone)
{
    FilterHarness harness(filter);
    ASSERT_EQ(S_OK,
              harness.ConnectInput(HarnessVideoType(MEDIASUBTYPE_RGB24, kWidth, kHeight, 333667)));
    // Connecting the input is enough to set the rate: 10000000 / 333667 is about 29.97. Nothing
    // has run yet.
    double rate = 0;
    regulator->GetFrameRate(&rate);
    EXPECT_NEAR(29.97, rate, 0.001);
}

TEST_F(PulseRegulatorTest, AnswersItsSettingsUnderBothInterfacesAndNamesItsPage)
{
    for (const GUID* iid : {&kIidPulseRegulatorSettings, &kIidPulseRegulatorSettings2}) {
        void* settings = nullptr;
        ASSERT_EQ(S_OK, filter->QueryInterface(*iid, &settings));
        // Each successful query adds a reference, which is given back at once.
        static_cast<IUnknown*>(settings)->Release();
    }
    EXPECT_EQ(E_POINTER, filter->QueryInterface(kIidPulseRegulatorSettings, nullptr));
    CAUUID pages{};
    ASSERT_EQ(S_OK, regulator->GetPages(&pages));
    ASSERT_EQ(1u, pages.cElems);
    EXPECT_EQ(kClsidPulseRegulatorPropertyPage, pages.pElems[0]);
    // The page array is allocated for the caller, who frees it with CoTaskMemFree.
    CoTaskMemFree(pages.pElems);
}

} // namespace
