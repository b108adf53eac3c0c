/*
 * Drives filters through FilterHarness and checks what its recording pins and event list captured.
 * A test gets a filter holding one reference, connects the input if there is one, then the
 * outputs, runs the filter and delivers samples or waits for the filter's own. The harness lives
 * in an inner scope so that it has let go before the test's last Release, which must return 0. A
 * small pass-through filter gives exactly predictable output, while the colour converter and the
 * audio source show the same steps on platform filters.
 */
#include "testsupport/FilterHarness.h"

#include <gtest/gtest.h>

#include "platform/com/ComRuntime.h"
#include "platform/dshow/BaseObjects.h"
#include "platform/dshow/CTransInPlaceFilter.h"

using namespace kttest;

namespace {

DEFINE_GUID(kClsidPassThrough, 0x3C81D0A2, 0x5B7E, 0x4F10, 0x8A, 0x61, 0x0D, 0x2E, 0x4B, 0x90, 0x11,
            0x01);

// Passes every sample on as it came (times, flags and an attached type included); raises one
// event of its own for each sample, so the test sees the event path.
class PassThrough final : public CTransInPlaceFilter {
public:
    // Public because the first test compares the recorded event codes with it.
    static constexpr LONG kSampleEvent = 0x8001;
    PassThrough() : CTransInPlaceFilter("Pass-through", nullptr, kClsidPassThrough, nullptr, false)
    {}
    HRESULT CheckInputType(const CMediaType* input) override
    {
        // Only the major type is looked at, so a sample may bring a picture type of another size
        // or subtype in mid-stream and still be accepted.
        return input->majortype == MEDIATYPE_Video ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT Transform(IMediaSample* sample) override
    {
        // The data length travels as the first parameter, which lets the test pair events with
        // samples: 32 for the first delivery, 64 for the second.
        NotifyEvent(kSampleEvent, sample->GetActualDataLength(), 0);
        // S_OK makes the base class send the sample on; S_FALSE would drop it without an error.
        return S_OK;
    }
};

// Takes the first reference on a newly made object, whose count starts at zero, and hands it to
// the caller, who must release it. Returns null if the object doesn't offer IBaseFilter.
IBaseFilter* MakeFilter(CUnknown* object)
{
    IBaseFilter* filter = nullptr;
    object->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&filter));
    return filter;
}

// Counting bytes that wrap after 255: Bytes(32, 1) holds 1 to 32 and Bytes(64, 9) holds 9 to 72.
// Different first values keep the samples of a test distinguishable.
std::vector<BYTE> Bytes(size_t count, BYTE first)
{
    std::vector<BYTE> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<BYTE>(first + i);
    return bytes;
}

TEST(FilterHarnessTest, RecordsSamplesTimesFlagsTypesSegmentsFlushesAndEvents)
{
    // Counted before the filter is made, so the comparison at the end also catches pins, samples
    // or other base-class objects that outlive it.
    const LONG objectsBefore = CBaseObject::ObjectsActive();
    IBaseFilter* filter = MakeFilter(new PassThrough);
    {
        FilterHarness harness(filter);
        const CMediaType rgb = HarnessVideoType(MEDIASUBTYPE_RGB32, 4, 2);
        // Input pin 0 with buffers of 64 bytes. The RGB32 picture of 4 by 2 needs only 4 * 2 * 4 =
        // 32, but the wider one sent later needs 8 * 2 * 4 = 64.
        ASSERT_EQ(S_OK, harness.ConnectInput(rgb, 0, 64));
        ASSERT_EQ(S_OK, harness.ConnectOutputs());
        ASSERT_EQ(1, harness.OutputCount());
        ASSERT_EQ(S_OK, harness.Run());

        ASSERT_EQ(S_OK, harness.NewSegment(0, 800000, 1.0));
        const std::vector<BYTE> first = Bytes(32, 1);
        ASSERT_EQ(S_OK, harness.Deliver(first, 0, 400000, kSampleSync | kSampleDiscontinuity));
        const CMediaType wider = HarnessVideoType(MEDIASUBTYPE_RGB32, 8, 2);
        // Has a start but no stop, and carries a new type. Preroll is the only flag given, so sync
        // must come out false.
        ASSERT_EQ(S_OK, harness.Deliver(Bytes(64, 9), 400000, kNoTime, kSamplePreroll, &wider));
        // Neither times nor type: the record must show kNoTime for both ends, and the list of
        // types must not grow.
        ASSERT_EQ(S_OK, harness.Deliver(Bytes(8, 3), kNoTime, kNoTime, 0));
        // The flush comes after the three deliveries, and all three are still expected below:
        // flushing is counted but doesn't erase what was recorded.
        ASSERT_EQ(S_OK, harness.BeginFlush());
        ASSERT_EQ(S_OK, harness.EndFlush());
        ASSERT_EQ(S_OK, harness.EndOfStream());
        ASSERT_TRUE(harness.WaitForEndOfStream(5));
        ASSERT_EQ(S_OK, harness.Stop());

        HarnessOutput out = harness.Output(0);
        EXPECT_EQ(u"Output", out.pinName);
        ASSERT_EQ(3u, out.samples.size());
        EXPECT_EQ(first, out.samples[0].bytes);
        EXPECT_EQ(0, out.samples[0].start);
        EXPECT_EQ(400000, out.samples[0].stop);
        EXPECT_TRUE(out.samples[0].sync);
        EXPECT_TRUE(out.samples[0].discontinuity);
        EXPECT_FALSE(out.samples[0].preroll);
        EXPECT_FALSE(out.samples[0].typeChanged);

        EXPECT_EQ(Bytes(64, 9), out.samples[1].bytes);
        EXPECT_EQ(400000, out.samples[1].start);
        EXPECT_EQ(kNoTime, out.samples[1].stop);
        EXPECT_FALSE(out.samples[1].sync);
        EXPECT_TRUE(out.samples[1].preroll);
        EXPECT_TRUE(out.samples[1].typeChanged);

        EXPECT_EQ(kNoTime, out.samples[2].start);
        EXPECT_EQ(kNoTime, out.samples[2].stop);

        ASSERT_EQ(2u, out.types.size());
        EXPECT_TRUE(out.types[0] == rgb) << "the connection's type comes first";
        EXPECT_TRUE(out.types[1] == wider) << "then the type the sample brought";
        ASSERT_EQ(1u, out.segments.size());
        EXPECT_EQ(800000, out.segments[0].stop);
        EXPECT_EQ(1, out.beginFlushes);
        EXPECT_EQ(1, out.endFlushes);
        EXPECT_EQ(1, out.endOfStream);

        std::vector<HarnessEvent> events = harness.Events();
        // Exactly one event per sample; neither the flush nor the end of stream may add another.
        ASSERT_EQ(3u, events.size());
        EXPECT_EQ(PassThrough::kSampleEvent, events[0].code);
        EXPECT_EQ(32, events[0].param1);
        EXPECT_EQ(64, events[1].param1);

        harness.ClearRecords();
        EXPECT_TRUE(harness.Output(0).samples.empty());
        EXPECT_TRUE(harness.Events().empty());
    }
    EXPECT_EQ(0u, filter->Release()) << "the harness let go of the filter";
    EXPECT_EQ(objectsBefore, CBaseObject::ObjectsActive());
}

TEST(FilterHarnessTest, RecordingPinsTakeOnlyTheGivenTypes)
{
    IBaseFilter* filter = MakeFilter(new PassThrough);
    {
        FilterHarness harness(filter);
        ASSERT_EQ(S_OK, harness.ConnectInput(HarnessVideoType(MEDIASUBTYPE_RGB24)));
        // Only major type and subtype are set, with no format, so it stands for YUY2 pictures of
        // any size.
        CMediaType onlyYuy2(&MEDIATYPE_Video);
        onlyYuy2.SetSubtype(&MEDIASUBTYPE_YUY2);
        // The pass-through can only offer the RGB24 it received, so this connection has to fail.
        // The output must stay uncounted and free for the second attempt.
        EXPECT_TRUE(FAILED(harness.ConnectOutputs({onlyYuy2})));
        EXPECT_EQ(0, harness.OutputCount());
        CMediaType anyRgb24(&MEDIATYPE_Video);
        anyRgb24.SetSubtype(&MEDIASUBTYPE_RGB24);
        // The first type of the list doesn't fit and the second does: one match anywhere in the
        // list is enough.
        EXPECT_EQ(S_OK, harness.ConnectOutputs({onlyYuy2, anyRgb24}));
        EXPECT_EQ(1, harness.OutputCount());
    }
    EXPECT_EQ(0u, filter->Release());
}

TEST(FilterHarnessTest, DeliveryFailsBeforeConnectionAndForSamplesLargerThanTheBuffers)
{
    IBaseFilter* filter = MakeFilter(new PassThrough);
    {
        FilterHarness harness(filter);
        EXPECT_EQ(VFW_E_NOT_CONNECTED, harness.Deliver(Bytes(4, 0), 0, 1));
        // The filter has a single input, so index 1 is out of range. The refusal must leave the
        // harness usable, as the next line connects pin 0.
        EXPECT_EQ(E_INVALIDARG, harness.ConnectInput(HarnessVideoType(MEDIASUBTYPE_RGB32), 1));
        ASSERT_EQ(S_OK, harness.ConnectInput(HarnessVideoType(MEDIASUBTYPE_RGB32, 4, 2), 0, 64));
        ASSERT_EQ(S_OK, harness.ConnectOutputs());
        ASSERT_EQ(S_OK, harness.Run());
        EXPECT_EQ(S_OK, harness.Deliver(Bytes(64, 0), 0, 1));
        // One byte more than the 64 the buffers hold. The sample fails before it reaches the
        // filter's output, so the count below stays at 1.
        EXPECT_EQ(E_OUTOFMEMORY, harness.Deliver(Bytes(65, 0), 1, 2));
        EXPECT_EQ(1u, harness.Output(0).samples.size());
    }
    EXPECT_EQ(0u, filter->Release());
}

// A system filter by class id: the colour space converter turns a YUY2 picture into RGB32 of
// the same size.
TEST(FilterHarnessTest, DrivesTheSystemColourConverter)
{
    IBaseFilter* filter = nullptr;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_Colour, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                     reinterpret_cast<void**>(&filter)));
    {
        FilterHarness harness(filter);
        const CMediaType yuy2 = HarnessVideoType(MEDIASUBTYPE_YUY2, 16, 8);
        ASSERT_EQ(S_OK, harness.ConnectInput(yuy2));
        CMediaType rgb32(&MEDIATYPE_Video);
        rgb32.SetSubtype(&MEDIASUBTYPE_RGB32);
        ASSERT_EQ(S_OK, harness.ConnectOutputs({rgb32}));
        ASSERT_EQ(S_OK, harness.Run());
        // In YUY2 0x80 is a middle luma and also the neutral chroma value, so the picture is plain
        // grey. It takes 16 * 8 * 2 = 256 bytes; the RGB32 result must be 512. The pixel values
        // themselves aren't compared.
        std::vector<BYTE> grey(yuy2.GetSampleSize(), 0x80);
        ASSERT_EQ(S_OK, harness.Deliver(grey, 0, 400000));
        ASSERT_EQ(S_OK, harness.Deliver(grey, 400000, 800000));
        ASSERT_EQ(S_OK, harness.EndOfStream());
        ASSERT_EQ(S_OK, harness.Stop());

        HarnessOutput out = harness.Output(0);
        ASSERT_EQ(2u, out.samples.size());
        EXPECT_EQ(16u * 8u * 4u, out.samples[0].bytes.size());
        EXPECT_EQ(400000, out.samples[1].start);
        EXPECT_EQ(MEDIASUBTYPE_RGB32, out.types.at(0).subtype);
        EXPECT_EQ(1, out.endOfStream);
    }
    EXPECT_EQ(0u, filter->Release());
}

// A source filter (no input): its output's samples arrive from its own thread, and its end of
// stream reaches the recording pin.
TEST(FilterHarnessTest, DrivesASourceFilterWithoutInput)
{
    IBaseFilter* filter = nullptr;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_AudioTestSource, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_IBaseFilter, reinterpret_cast<void**>(&filter)));
    {
        FilterHarness harness(filter);
        EXPECT_TRUE(harness.InputPins().empty());
        ASSERT_EQ(S_OK, harness.ConnectOutputs({HarnessAudioType(22050, 1, 16)}));
        ASSERT_EQ(S_OK, harness.Run());
        // The source delivers from its own thread, so the test must wait here; stopping at once
        // could cut the stream short and make the byte total wrong.
        ASSERT_TRUE(harness.WaitForEndOfStream());
        ASSERT_EQ(S_OK, harness.Stop());
        HarnessOutput out = harness.Output(0);
        ASSERT_FALSE(out.samples.empty());
        // The total is checked rather than single samples, so the test doesn't depend on how the
        // source splits its data: 22050 samples of 2 bytes make 44100.
        size_t bytes = 0;
        for (const HarnessSample& sample : out.samples)
            bytes += sample.bytes.size();
        EXPECT_EQ(22050u * 2u, bytes) << "one second of 16-bit mono";
        EXPECT_EQ(0, out.samples.front().start);
        EXPECT_EQ(1, out.endOfStream);
    }
    EXPECT_EQ(0u, filter->Release());
}

} // namespace
