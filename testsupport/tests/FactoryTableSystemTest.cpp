// The factory-table test over the platform's own filters: a table of the colour space converter
// and two decoders put in the process, and the tests' filter module through regsvr32.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/com/ComRuntime.h"
#include "platform/dshow/CTransInPlaceFilter.h"
#include "platform/dshow/SysColourConverter.h"
#include "platform/dshow/SysDecoder.h"
#include "testsupport/FactoryTableTest.h"
#include "testsupport/FilterHarness.h"

using namespace kttest;

namespace {

// The tests below index results by this order: 0 is the converter, 1 the video decoder, 2 the
// audio decoder. TheTestTypesComeFirst passes a count of 1 and so reaches the converter alone. A
// new entry belongs at the end, and the expected size of 3 has to grow with it.
const CFactoryTemplate kSystemTemplates[] = {
    {u"Color Space Converter", &CLSID_Colour, CSysColourConverter::CreateInstance, nullptr,
     nullptr},
    {u"MJPEG Decompressor", &CLSID_MjpegDec,
     CSysDecoder::CreateInstance<&CLSID_MjpegDec, CSysDecoder::Kind::Video>, nullptr, nullptr},
    {u"MPEG Audio Decoder", &CLSID_CMpegAudioCodec,
     CSysDecoder::CreateInstance<&CLSID_CMpegAudioCodec, CSysDecoder::Kind::Audio>, nullptr,
     nullptr},
};

TEST(FactoryTableSystemTest, SystemFiltersOfATableConnectRunAndStop)
{
    const std::vector<FactoryClassResult> results =
        ExerciseFactoryTable(kSystemTemplates, static_cast<int>(std::size(kSystemTemplates)));
    // The size is asserted, not just expected, because the references taken below index into the
    // vector.
    ASSERT_EQ(3u, results.size());

    const FactoryClassResult& converter = results[0];
    EXPECT_TRUE(converter.isFilter);
    EXPECT_EQ(1, converter.inputPins);
    ASSERT_TRUE(converter.inputConnected);
    EXPECT_EQ(MEDIATYPE_Video, converter.inputType.majortype);
    EXPECT_EQ(1, converter.outputsConnected);
    ASSERT_EQ(3u, converter.deliveries.size());
    for (HRESULT delivered : converter.deliveries)
        EXPECT_EQ(S_OK, delivered) << "a picture of the right size converts";

    // For the two decoders only the number of deliveries is checked, not their results, unlike the
    // converter, where each of the three must return S_OK.
    const FactoryClassResult& jpeg = results[1];
    ASSERT_TRUE(jpeg.inputConnected) << "the common types hold one it decodes";
    EXPECT_NE(MEDIASUBTYPE_RGB32, jpeg.inputType.subtype);
    EXPECT_EQ(1, jpeg.outputsConnected);
    EXPECT_EQ(3u, jpeg.deliveries.size());

    const FactoryClassResult& audio = results[2];
    EXPECT_TRUE(audio.isFilter);
    ASSERT_TRUE(audio.inputConnected);
    EXPECT_EQ(MEDIATYPE_Audio, audio.inputType.majortype);
    EXPECT_EQ(3u, audio.deliveries.size());
}

TEST(FactoryTableSystemTest, TheTestTypesComeFirst)
{
    FactoryRunOptions options;
    // The result must carry exactly this UYVY type of 32 by 16, so a run that connected with
    // another type the converter accepts would fail the comparison.
    options.inputTypes = {HarnessVideoType(MEDIASUBTYPE_UYVY, 32, 16)};
    const std::vector<FactoryClassResult> results =
        ExerciseFactoryTable(kSystemTemplates, 1, options);
    ASSERT_EQ(1u, results.size());
    ASSERT_TRUE(results[0].inputConnected);
    EXPECT_TRUE(results[0].inputType == options.inputTypes[0]);
}

DEFINE_GUID(kClsidLeaky, 0x3C81D0A2, 0x5B7E, 0x4F10, 0x8A, 0x61, 0x0D, 0x2E, 0x4B, 0x90, 0x11,
            0x02);

// A filter whose first Run takes a reference on itself that nothing gives back but the test.
class LeakyFilter final : public CTransInPlaceFilter {
public:
    // Null until the first Run, then the one instance that holds the extra reference. The test
    // needs it to reach the filter after ExerciseFactoryTable has returned.
    static inline LeakyFilter* sHeld = nullptr;
    static CUnknown* CreateInstance(LPUNKNOWN, HRESULT* result)
    {
        *result = S_OK;
        return new LeakyFilter;
    }
    LeakyFilter() : CTransInPlaceFilter("Leaky", nullptr, kClsidLeaky, nullptr, false) {}
    HRESULT CheckInputType(const CMediaType* input) override
    {
        return input->majortype == MEDIATYPE_Video ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT Transform(IMediaSample*) override { return S_OK; }
    HRESULT Run(REFERENCE_TIME start) override
    {
        // The check limits the extra references to one, however many times the filter is run, so
        // the single release in the test balances it.
        if (!sHeld) {
            sHeld = this;
            NonDelegatingAddRef();
        }
        return CTransInPlaceFilter::Run(start);
    }
};

const CFactoryTemplate kLeakyTemplates[] = {
    {u"Leaky", &kClsidLeaky, LeakyFilter::CreateInstance, nullptr, nullptr},
};

TEST(FactoryTableSystemTest, AReferenceLeftOnAFilterFailsTheTest)
{
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        // Failures raised here on this thread go into the array instead of failing this test. The
        // reporter's scope ends before the checks below, so those report normally.
        ExerciseFactoryTable(kLeakyTemplates, 1);
    }
    // The messages are joined so that the two searches depend neither on the order of the failures
    // nor on how many there are.
    std::string messages;
    for (int i = 0; i < failures.size(); ++i)
        messages += failures.GetTestPartResult(i).message();
    EXPECT_NE(std::string::npos, messages.find("a reference was left on the object")) << messages;
    EXPECT_NE(std::string::npos, messages.find("objects of the base classes left alive"))
        << messages;
    ASSERT_NE(nullptr, LeakyFilter::sHeld);
    // Gives back the reference taken in Run. The pointer is cleared next because the filter may be
    // gone after this call, and a non-null value would also keep a later Run from taking its
    // reference.
    LeakyFilter::sHeld->NonDelegatingRelease();
    LeakyFilter::sHeld = nullptr;
    ComRevokeClass(kClsidLeaky);
}

} // namespace

// The tests' own filter module, a sink and a source, registered and run class by class.
INSTANTIATE_TEST_SUITE_P(TestFilterModule, FactoryTableTest,
                         ::testing::Values(std::string("ktdshow_testfilters.ax")),
                         FactoryTableTestName);
