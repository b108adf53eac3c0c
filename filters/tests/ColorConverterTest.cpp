// The colour converter alone in the filter harness: proposals from the preference lists and a
// wanted colour, the output's actual length, the picture passed on unchanged at the same size and
// format, letter boxing and aspect ratios, and the samples too short to convert.
#include <gtest/gtest.h>

#include <vector>

#include "filters/base/VideoTypeFields.h"
#include "filters/video/CColorConverterFilter.h"
#include "frames/UColorPreference.h"
#include "graph/base/UDirectShowUtils.h"
#include "platform/com/ComRuntime.h"
#include "testsupport/FilterHarness.h"

using namespace kttest;

namespace {

std::vector<BYTE> Pattern(size_t count, BYTE seed)
{
    std::vector<BYTE> bytes(count);
    // 13 is odd, so any 256 bytes in a row all differ and shifted or lost bytes show in a
    // comparison. Seed 3 gives 3, 16, 29 and so on, wrapping at 256.
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<BYTE>(seed + i * 13);
    return bytes;
}

// A VIDEOINFOHEADER2 type of the format and size with a picture aspect ratio.
CMediaType Video2Type(EColorFormat color, unsigned short width, unsigned short height, DWORD x,
                      DWORD y)
{
    CMediaType type(&MEDIATYPE_Video);
    UDirectShowUtils::MakeVideoInfo2(&type, color, true, width, height);
    SVideoTypeFields fields;
    UVideoTypeFields::Read(&type, fields);
    // Read points fields into the type's own format block, so these writes change the type that is
    // returned.
    fields.info2->dwPictAspectRatioX = x;
    fields.info2->dwPictAspectRatioY = y;
    return type;
}

// Gives each test a fresh converter, seen two ways: converter for direct calls to its settings,
// filter for the harness and for the one reference that keeps the object alive. A test's harness
// is a local object, so it is gone before TearDown releases that reference.
class ColorConverterTest : public testing::Test {
protected:
    void SetUp() override
    {
        HRESULT hr = E_FAIL;
        converter = static_cast<CColorConverterFilter*>(
            CColorConverterFilter::CreateInstance(nullptr, &hr));
        ASSERT_EQ(S_OK, hr);
        converter->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&filter));
    }
    void TearDown() override { filter->Release(); }

    CColorConverterFilter* converter = nullptr; // owned through filter
    IBaseFilter* filter = nullptr;
};

TEST_F(ColorConverterTest, TheSamePictureInTheSameFormatPassesUnchanged)
{
    FilterHarness harness(filter);
    const CMediaType yuy2 = HarnessVideoType(MEDIASUBTYPE_YUY2, 16, 8);
    ASSERT_EQ(S_OK, harness.ConnectInput(yuy2));
    ASSERT_EQ(S_OK, harness.ConnectOutputs({yuy2}));
    EXPECT_TRUE(converter->IsIdentityConversion());
    ASSERT_EQ(S_OK, harness.Run());
    const std::vector<BYTE> picture = Pattern(16 * 8 * 2, 3);
    ASSERT_EQ(S_OK, harness.Deliver(picture, 0, 400000));
    ASSERT_EQ(S_OK, harness.Stop());
    const HarnessOutput out = harness.Output(0);
    ASSERT_EQ(1u, out.samples.size());
    EXPECT_EQ(picture, out.samples[0].bytes);
    EXPECT_EQ(0, out.samples[0].start);
    EXPECT_EQ(400000, out.samples[0].stop);
}

TEST_F(ColorConverterTest, AnOutputSampleIsAsLongAsItsPictureNotItsBuffer)
{
    // This has to come before the sizes, which are ignored while the input size is kept.
    converter->SetUseInputSize(false);
    converter->SetWidth(32);
    converter->SetHeight(16);
    FilterHarness harness(filter);
    ASSERT_EQ(S_OK, harness.ConnectInput(HarnessVideoType(MEDIASUBTYPE_RGB24, 16, 8)));
    const CMediaType rgb24 = HarnessVideoType(MEDIASUBTYPE_RGB24, 32, 16);
    ASSERT_EQ(S_OK, harness.ConnectOutputs({rgb24}));
    EXPECT_FALSE(converter->IsIdentityConversion());
    ASSERT_EQ(S_OK, harness.Run());
    // 384 bytes go in; 32 x 16 pixels at 3 bytes, 1536, must come out, although the buffer has
    // room for 2048.
    ASSERT_EQ(S_OK, harness.Deliver(Pattern(16 * 8 * 3, 1), 0, 400000));
    ASSERT_EQ(S_OK, harness.Stop());
    const HarnessOutput out = harness.Output(0);
    ASSERT_EQ(1u, out.samples.size());
    // The automatic colour's buffers hold 4 bytes a pixel; the RGB24 picture is 3.
    EXPECT_EQ(32u * 16u * 3u, out.samples[0].bytes.size());
}

TEST_F(ColorConverterTest, ASampleShorterThanItsPictureIsDroppedUnread)
{
    FilterHarness harness(filter);
    const CMediaType rgb = HarnessVideoType(MEDIASUBTYPE_RGB32, 16, 8);
    ASSERT_EQ(S_OK, harness.ConnectInput(rgb));
    ASSERT_EQ(S_OK, harness.ConnectOutputs({HarnessVideoType(MEDIASUBTYPE_RGB24, 16, 8)}));
    ASSERT_EQ(S_OK, harness.Run());
    // 256 bytes are half of the 512 this picture needs. Deliver still answers S_OK, so a short
    // sample does not stop the stream, and the one output is told by its start time to be the
    // second sample.
    EXPECT_EQ(S_OK, harness.Deliver(Pattern(16 * 4 * 4, 1), 0, 400000));
    EXPECT_EQ(S_OK, harness.Deliver(Pattern(16 * 8 * 4, 1), 400000, 800000));
    ASSERT_EQ(S_OK, harness.Stop());
    const HarnessOutput out = harness.Output(0);
    ASSERT_EQ(1u, out.samples.size());
    EXPECT_EQ(400000, out.samples[0].start);
}

TEST_F(ColorConverterTest, AWantedColourGivesItsFourVariantsAndRefusesOthers)
{
    FilterHarness harness(filter);
    ASSERT_EQ(S_OK, harness.ConnectInput(HarnessVideoType(MEDIASUBTYPE_YUY2, 16, 8)));
    // Set after the input is connected, and no output is: proposals need just the input's type and
    // the settings.
    converter->SetOutputColor(kColorRgb24);
    for (int position = 0; position < 4; ++position) {
        CMediaType proposal;
        ASSERT_EQ(S_OK, converter->GetMediaType(position, &proposal)) << position;
        EXPECT_EQ(kColorRgb24, UDirectShowUtils::GetColorFormat(&proposal));
        EXPECT_FALSE(proposal.IsTemporalCompressed());
        EXPECT_EQ(S_OK,
                  converter->CheckTransform(&converter->InputPin()->CurrentMediaType(), &proposal));
    }
    CMediaType beyond;
    // Four variants take positions 0 to 3, so 4 is the first past the end, while a negative
    // position is an error.
    EXPECT_EQ(VFW_S_NO_MORE_ITEMS, converter->GetMediaType(4, &beyond));
    EXPECT_EQ(E_INVALIDARG, converter->GetMediaType(-1, &beyond));
    // This is the input's own type, refused all the same because the wanted colour is RGB24.
    const CMediaType yuy2 = HarnessVideoType(MEDIASUBTYPE_YUY2, 16, 8);
    EXPECT_EQ(E_FAIL, converter->CheckTransform(&converter->InputPin()->CurrentMediaType(), &yuy2));
}

TEST_F(ColorConverterTest, AutomaticColourProposesTheInputsPreferenceListAtTheTargetSize)
{
    converter->SetUseInputSize(false);
    converter->SetWidth(352);
    converter->SetHeight(240);
    converter->SetUseSameAspectRatio(false);
    converter->SetOutputAspectRatio(4.0 / 3.0);
    converter->SetScaling(kLetterBox);
    FilterHarness harness(filter);
    ASSERT_EQ(S_OK, harness.ConnectInput(Video2Type(kColorYuy2, 720, 480, 16, 9)));
    double ratio = 0;
    converter->GetInputAspectRatio(&ratio);
    // The ratio comes from the header's 16:9 fields; the pixel size alone would give 720 / 480 =
    // 1.5.
    EXPECT_EQ(16.0 / 9.0, ratio);

    CMediaType proposal;
    ASSERT_EQ(S_OK, converter->GetMediaType(0, &proposal));
    EColorFormat first = kColorNone;
    bool topDown = false;
    bool info2 = false;
    // The expected colour is looked up in the preference list, so the test holds whatever order
    // the list has.
    ASSERT_TRUE(
        UColorPreference::GetPreferedColor(kColorNone, kColorYuy2, 0, first, topDown, info2));
    EXPECT_EQ(first, UDirectShowUtils::GetColorFormat(&proposal));
    unsigned short width = 0;
    unsigned short height = 0;
    UDirectShowUtils::GetVideoSize(&proposal, width, height);
    EXPECT_EQ(352, width);
    EXPECT_EQ(240, height);

    ASSERT_EQ(S_OK, harness.ConnectOutputs({proposal}));
    converter->IsIdentityConversion(); // lays the rectangles out
    CVideoConverter* geometry = converter->GetConverter();
    // A 16:9 picture across the full width of a 4:3 one takes 240 * (4 / 3) / (16 / 9) = 180 rows,
    // which leaves about 30 above and 30 below.
    EXPECT_GT(geometry->GetOutputY(), 0) << "letter-boxed: bands above and below";
    EXPECT_LT(geometry->GetOutputHeight(), 240);

    converter->SetUseSameAspectRatio(true);
    // The rectangles are laid out again before they are read through the same geometry pointer.
    converter->IsIdentityConversion();
    EXPECT_EQ(0, geometry->GetOutputY()) << "equal ratios fill the picture";
    EXPECT_EQ(240, geometry->GetOutputHeight());
}

TEST_F(ColorConverterTest, AVideoInfo2OutputCarriesTheOutputAspectRatio)
{
    FilterHarness harness(filter);
    ASSERT_EQ(S_OK, harness.ConnectInput(Video2Type(kColorYuy2, 64, 32, 16, 9)));
    CMediaType proposal;
    int position = 0;
    SVideoTypeFields fields;
    // The first VIDEOINFOHEADER2 proposal.
    for (;; ++position) {
        // Running out of proposals answers VFW_S_NO_MORE_ITEMS, which is not S_OK, so the search
        // ends with a failure and cannot loop forever.
        ASSERT_EQ(S_OK, converter->GetMediaType(position, &proposal));
        if (UVideoTypeFields::Read(&proposal, fields) && fields.info2)
            break;
    }
    EXPECT_EQ(16u, fields.info2->dwPictAspectRatioX);
    EXPECT_EQ(9u, fields.info2->dwPictAspectRatioY);

    converter->SetUseSameAspectRatio(false);
    converter->SetOutputAspectRatio(1.85);
    ASSERT_EQ(S_OK, converter->GetMediaType(position, &proposal));
    // The proposal was filled anew, so the pointers in fields are read again before use.
    ASSERT_TRUE(UVideoTypeFields::Read(&proposal, fields));
    // 1.85 is written as 185 to 100, not reduced to 37 to 20.
    EXPECT_EQ(185u, fields.info2->dwPictAspectRatioX);
    EXPECT_EQ(100u, fields.info2->dwPictAspectRatioY);
}

TEST_F(ColorConverterTest, SizesAreIgnoredWhileTheInputSizeIsKeptAndZeroIsRefused)
{
    unsigned short width = 0;
    EXPECT_EQ(S_OK, converter->SetWidth(640));
    converter->GetWidth(&width);
    // The setter answered S_OK but changed nothing: 320 is the width from before the call.
    EXPECT_EQ(320, width);
    converter->SetUseInputSize(false);
    converter->SetWidth(640);
    // Zero is refused without an error code, so reading the width back is the way to tell.
    EXPECT_EQ(S_OK, converter->SetWidth(0));
    converter->GetWidth(&width);
    EXPECT_EQ(640, width);
}

TEST_F(ColorConverterTest, AnswersItsInterfacesAndNamesItsThreePages)
{
    for (const GUID* iid :
         {&kIidConverterSettings, &kIidOutputColorSettings, &IID_ISpecifyPropertyPages}) {
        void* object = nullptr;
        ASSERT_EQ(S_OK, filter->QueryInterface(*iid, &object));
        // A COM interface begins with the methods of IUnknown, so the untyped pointer can be
        // released through it.
        static_cast<IUnknown*>(object)->Release();
    }
    EXPECT_EQ(E_POINTER, filter->QueryInterface(kIidConverterSettings, nullptr));
    CAUUID pages{};
    ASSERT_EQ(S_OK, converter->GetPages(&pages));
    ASSERT_EQ(3u, pages.cElems);
    EXPECT_EQ(kClsidColorPropertyPage, pages.pElems[0]);
    EXPECT_EQ(kClsidScalingPropertyPage, pages.pElems[1]);
    EXPECT_EQ(kClsidVideoSizePropertyPage, pages.pElems[2]);
    // The caller owns the page array and frees it with the COM allocator.
    CoTaskMemFree(pages.pElems);
}

} // namespace
