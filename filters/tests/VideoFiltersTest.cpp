// The video scaler, the video effect, the motion detector and the colour tint: rectangles into a
// bordered picture, effects that never write into the picture they are given, an effect changed
// while frames stream, and the tint that passes pictures unchanged.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "filters/video/CColorTintFilter.h"
#include "filters/video/CEffectVideoConverter.h"
#include "filters/video/CMotionDetectorFilter.h"
#include "filters/video/CVideoEffectFilter.h"
#include "filters/video/CVideoScalerFilter.h"
#include "frames/CVideoScaler.h"
#include "platform/com/ComRuntime.h"
#include "testsupport/FilterHarness.h"

using namespace kttest;

namespace {

// Drives the video filters through their COM interfaces and, for the effect code, the converter
// class directly on byte buffers. AsFilter gives the one reference that keeps a filter alive, so
// the typed pointer beside it may be used until that reference is released. Through connects a
// filter, delivers a single picture and returns the bytes that come out, after which the harness
// is gone and the filter can be released. Yuy2Ramp supplies pictures whose luma and chroma both
// vary, so that a lost or altered byte shows in a comparison.
IBaseFilter* AsFilter(CUnknown* object)
{
    IBaseFilter* filter = nullptr;
    object->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&filter));
    return filter;
}

// A YUY2 picture with a ramp of luma and chroma away from grey.
std::vector<BYTE> Yuy2Ramp(int width, int height)
{
    std::vector<BYTE> bytes(static_cast<size_t>(width) * height * 2);
    for (size_t i = 0; i < bytes.size(); i += 2) {
        // Luma sits in the even bytes and stays within 16 to 215: byte 28 gets 16 + 196 = 212, and
        // byte 30 wraps round to 16 + 10 = 26.
        bytes[i] = static_cast<BYTE>(16 + (i * 7) % 200);
        // The odd bytes alternate between U at 90 and V at 170, both well away from the neutral
        // 128.
        bytes[i + 1] = static_cast<BYTE>(i % 4 == 0 ? 90 : 170);
    }
    return bytes;
}

// What one picture becomes through the filter, connected from input to an output of accepted.
std::vector<BYTE> Through(IBaseFilter* filter, const CMediaType& input, const CMediaType& accepted,
                          const std::vector<BYTE>& picture)
{
    FilterHarness harness(filter);
    EXPECT_EQ(S_OK, harness.ConnectInput(input));
    EXPECT_EQ(S_OK, harness.ConnectOutputs({accepted}));
    EXPECT_EQ(S_OK, harness.Run());
    EXPECT_EQ(S_OK, harness.Deliver(picture, 0, 400000));
    EXPECT_EQ(S_OK, harness.Stop());
    const HarnessOutput out = harness.Output(0);
    // Any count other than one gives an empty vector, so the caller's comparison fails instead of
    // reading a wrong picture.
    return out.samples.size() == 1 ? out.samples[0].bytes : std::vector<BYTE>();
}

TEST(VideoScalerTest, TheOutputRectangleLandsInsideABlackBorder)
{
    HRESULT hr = S_OK;
    auto* scaler =
        static_cast<CVideoScalerFilter*>(CVideoScalerFilter::CreateInstance(nullptr, &hr));
    IBaseFilter* filter = AsFilter(scaler);
    scaler->SetTargetWidth(64);
    scaler->SetTargetHeight(48);
    scaler->SetOutputX(4);
    scaler->SetOutputY(3);
    scaler->SetOutputWidth(56);
    scaler->SetOutputHeight(42);
    // The refusal does not show in the result, which is S_OK; it takes reading the width back to
    // see that 64 was kept.
    EXPECT_EQ(S_OK, scaler->SetTargetWidth(0));
    unsigned short value = 0;
    scaler->GetTargetWidth(&value);
    EXPECT_EQ(64, value) << "a width of 0 is refused";

    const std::vector<BYTE> white(16 * 8 * 4, 255);
    // Negative heights make both pictures top-down, so the first row in memory is the top one and
    // pixel needs no flipping.
    const std::vector<BYTE> out = Through(filter, HarnessVideoType(MEDIASUBTYPE_RGB32, 16, -8),
                                          HarnessVideoType(MEDIASUBTYPE_RGB32, 64, -48), white);
    ASSERT_EQ(64u * 48u * 4u, out.size());
    // Reads the blue byte alone, which is enough to tell white from black.
    auto pixel = [&](int x, int y) { return out[(static_cast<size_t>(y) * 64 + x) * 4]; };
    EXPECT_EQ(0, pixel(0, 0));
    EXPECT_EQ(0, pixel(63, 47));
    // The rectangle covers columns 4 to 59 and rows 3 to 44. Column 2 is left of it, row 46 below
    // it, and (4, 3) is its first corner.
    EXPECT_EQ(0, pixel(2, 20));
    EXPECT_EQ(0, pixel(30, 46));
    EXPECT_EQ(255, pixel(30, 20));
    EXPECT_EQ(255, pixel(4, 3));
    filter->Release();
}

TEST(EffectVideoConverterTest, AnEffectNeverRewritesThePictureItIsGiven)
{
    for (int type :
         {CEffectVideoConverter::kEffectSculpture, CEffectVideoConverter::kEffectLineArt,
          CEffectVideoConverter::kEffectSepia, CEffectVideoConverter::kEffectGreyScale}) {
        // Adds the effect number to any failure message, since the same checks run for four
        // effects.
        SCOPED_TRACE(type);
        CEffectVideoConverter converter;
        converter.SetInputFormat(kColorYuy2, 16, 8);
        converter.SetOutputFormat(kColorYuy2, 16, 8);
        converter.SetVideoScaling(kScaleToFit);
        converter.SetEffectType(type);
        std::vector<BYTE> input = Yuy2Ramp(16, 8);
        // A copy taken before Convert, which gets a writable pointer to the input.
        const std::vector<BYTE> original = input;
        std::vector<BYTE> output(input.size(), 0);
        converter.Convert(input.data(), output.data(), 0);
        EXPECT_EQ(original, input);
        EXPECT_NE(original, output) << "the effect changed the output";
    }
}

TEST(EffectVideoConverterTest, AnRgbPictureWithAnEffectPassesThroughAUyvyBridge)
{
    CEffectVideoConverter converter;
    converter.SetInputFormat(kColorRgb24, 16, 8);
    converter.SetOutputFormat(kColorRgb24, 16, 8);
    converter.SetEffectType(CEffectVideoConverter::kEffectSepia);
    std::vector<BYTE> input(16 * 8 * 3, 200);
    std::vector<BYTE> output(input.size(), 0);
    converter.Convert(input.data(), output.data(), 0);
    // The bridge and the second scaler are looked at after Convert has run. The second scaler
    // reads UYVY at the unchanged 16 by 8 size, then leads back to RGB24.
    EXPECT_NE(nullptr, converter.GetBridge());
    // An ASSERT, as the next lines go through this pointer.
    ASSERT_NE(nullptr, converter.GetSecondScaler());
    EXPECT_EQ(kColorUyvy, converter.GetSecondScaler()->GetInputColor());
    EXPECT_EQ(16, converter.GetSecondScaler()->GetInputWidth());
    EXPECT_EQ(8, converter.GetSecondScaler()->GetInputHeight());
}

TEST(EffectVideoConverterTest, GreyScaleDropsTheColourAndAnUnknownTypeHasNoEffect)
{
    CEffectVideoConverter converter;
    converter.SetInputFormat(kColorYuy2, 16, 8);
    converter.SetOutputFormat(kColorYuy2, 16, 8);
    converter.SetEffectType(CEffectVideoConverter::kEffectGreyScale);
    std::vector<BYTE> input = Yuy2Ramp(16, 8);
    std::vector<BYTE> output(input.size(), 0);
    converter.Convert(input.data(), output.data(), 0);
    // Grey scale works without an effect object, so a null here does not by itself mean that the
    // picture is left alone.
    EXPECT_EQ(nullptr, converter.GetEffect());
    // In YUY2 the odd bytes are chroma, and 128 is the value without colour.
    for (size_t i = 1; i < output.size(); i += 2)
        ASSERT_EQ(128, output[i]) << i;

    // IsEffectActive is what shows that type 5 is no effect, since GetEffect was null for grey
    // scale as well.
    converter.SetEffectType(5);
    EXPECT_FALSE(converter.IsEffectActive());
    converter.Convert(input.data(), output.data(), 0);
    EXPECT_EQ(nullptr, converter.GetEffect());
}

TEST(VideoEffectFilterTest, TheEffectChangesWhileFramesStream)
{
    HRESULT hr = S_OK;
    auto* effect =
        static_cast<CVideoEffectFilter*>(CVideoEffectFilter::CreateInstance(nullptr, &hr));
    IBaseFilter* filter = AsFilter(effect);
    {
        // The inner block ends the harness before the filter's reference is released further down.
        FilterHarness harness(filter);
        const CMediaType yuy2 = HarnessVideoType(MEDIASUBTYPE_YUY2, 64, 32);
        ASSERT_EQ(S_OK, harness.ConnectInput(yuy2));
        ASSERT_EQ(S_OK, harness.ConnectOutputs({yuy2}));
        ASSERT_EQ(S_OK, harness.Run());
        std::atomic<bool> streaming{true};
        // Sets types from a second thread without pause while this one delivers, so a change can
        // fall at any point of a frame. The list mixes known types with 5, which has no effect.
        std::thread changer([&] {
            const int types[] = {201, 0, 200, 101, 100, 5};
            for (int i = 0; streaming; ++i)
                effect->SetEffectType(types[i % 6]);
        });
        const std::vector<BYTE> picture = Yuy2Ramp(64, 32);
        for (int i = 0; i < 200; ++i)
            ASSERT_EQ(S_OK, harness.Deliver(picture, i * 400000LL, (i + 1) * 400000LL));
        // The flag lets the loop end and join waits for it; the thread uses effect and streaming
        // by reference, so it must be over before they go.
        streaming = false;
        changer.join();
        ASSERT_EQ(S_OK, harness.Stop());
        // One picture out for each one in: no change of type may drop or double a frame.
        EXPECT_EQ(200u, harness.Output(0).samples.size());
    }
    unsigned char sensitivity = 0;
    effect->GetSensitivity(&sensitivity);
    EXPECT_EQ(5, sensitivity);
    filter->Release();
}

TEST(VideoEffectFilterTest, WithAnUnknownTypeItPassesThePictureAsAColourConverter)
{
    HRESULT hr = S_OK;
    auto* effect =
        static_cast<CVideoEffectFilter*>(CVideoEffectFilter::CreateInstance(nullptr, &hr));
    IBaseFilter* filter = AsFilter(effect);
    effect->SetEffectType(5);
    const CMediaType yuy2 = HarnessVideoType(MEDIASUBTYPE_YUY2, 16, 8);
    const std::vector<BYTE> picture = Yuy2Ramp(16, 8);
    // Input and output have the same type, so passing through means equal bytes.
    EXPECT_EQ(picture, Through(filter, yuy2, yuy2, picture));
    filter->Release();
}

TEST(MotionDetectorTest, StartsWithItsDefaultsAndNamesFourPages)
{
    HRESULT hr = S_OK;
    auto* motion =
        static_cast<CMotionDetectorFilter*>(CMotionDetectorFilter::CreateInstance(nullptr, &hr));
    IBaseFilter* filter = AsFilter(motion);
    // Starts at 7 so that the expected 0 must come from the call.
    unsigned short last = 7;
    motion->GetLastMotion(&last);
    EXPECT_EQ(0, last);
    unsigned char sensitivity = 0;
    motion->GetSensitivity(&sensitivity);
    EXPECT_EQ(5, sensitivity);
    // The value is dropped without an error, and the 1.0 read back is the default still in place.
    motion->SetMotionDuration(0.05);
    double duration = 0;
    motion->GetMotionDuration(&duration);
    EXPECT_EQ(1.0, duration) << "0.1 s or less is ignored";
    CAUUID pages{};
    ASSERT_EQ(S_OK, motion->GetPages(&pages));
    EXPECT_EQ(4u, pages.cElems);
    EXPECT_EQ(kClsidMotionDetectionPropertyPage, pages.pElems[3]);
    // GetPages hands over an array from the COM task allocator, which the caller has to free.
    CoTaskMemFree(pages.pElems);
    filter->Release();
}

TEST(ColorTintTest, PicturesPassUnchangedAndNoSettingsAreReachable)
{
    for (const GUID* subtype : {&MEDIASUBTYPE_YUY2, &MEDIASUBTYPE_RGB32}) {
        HRESULT hr = S_OK;
        auto* tint = static_cast<CColorTintFilter*>(CColorTintFilter::CreateInstance(nullptr, &hr));
        IBaseFilter* filter = AsFilter(tint);
        const CMediaType type = HarnessVideoType(*subtype, 16, 8);
        // The ramp has two bytes a pixel and RGB32 four, so doubling the height gives the right
        // size: 16 * 16 * 2 = 512 = 16 * 8 * 4.
        const std::vector<BYTE> picture = Yuy2Ramp(16, *subtype == MEDIASUBTYPE_RGB32 ? 16 : 8);
        EXPECT_EQ(picture, Through(filter, type, type, picture));
        void* settings = nullptr;
        EXPECT_EQ(E_NOINTERFACE, filter->QueryInterface(kIidConverterSettings, &settings));
        // A strength of 17 does not take: it reads back as 0, with 16 as its complement.
        tint->Processor().SetStrength(17);
        EXPECT_EQ(0, tint->Processor().GetStrength());
        EXPECT_EQ(16, tint->Processor().GetComplement());
        filter->Release();
    }
}

} // namespace
