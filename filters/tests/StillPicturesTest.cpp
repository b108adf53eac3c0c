// The still-pictures source alone in the filter harness: pictures of different sizes letterboxed
// into one output size with their spans, a picture that cannot be loaded, whole paths, and the
// module's generic factory-table test.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <filesystem>
#include <string>
#include <vector>

#include "filters/still/CStillPicturesSourceFilter.h"
#include "platform/win32/DebugOutput.h"
#include "testsupport/FactoryTableTest.h"
#include "testsupport/FilterHarness.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TempHome.h"

using namespace kttest;

namespace {

// Runs the still-pictures source inside FilterHarness and checks the samples, events and settings
// that come out of it. The StillPicturesTest fixture makes a filter with a 160 by 120 output and a
// temporary folder; its tests write pictures there, queue them through AddFile, then connect, run,
// wait and stop before they read the harness records. PixelOf and Near turn raw sample bytes into
// colour checks. StillModuleTest starts from the module file instead and looks at its factory
// table.
constexpr int kWidth = 160;
constexpr int kHeight = 120;

// The reference taken by the interface query passes to the caller; TearDown gives it back with
// Release.
IBaseFilter* MakeFilter()
{
    HRESULT result = E_FAIL;
    CUnknown* unknown = CStillPicturesSourceFilter::CreateInstance(nullptr, &result);
    EXPECT_EQ(result, S_OK);
    void* filter = nullptr;
    unknown->NonDelegatingQueryInterface(IID_IBaseFilter, &filter);
    return static_cast<IBaseFilter*>(filter);
}

// A failed query shows up as null, which the ASSERT_NE in SetUp catches. The result carries its
// own reference and needs a Release apart from the filter's.
IStillPicturesSettingsEx* SettingsOf(IBaseFilter* filter)
{
    void* settings = nullptr;
    filter->QueryInterface(kIidStillPicturesSettings, &settings);
    return static_cast<IStillPicturesSettingsEx*>(settings);
}

// The colour of pixel (x, y counted from the top) of a bottom-up RGB32 sample.
QColor PixelOf(const HarnessSample& sample, int x, int y)
{
    // The top row is stored last: pixel (80, 60) lies in row 59 and starts at byte (59 * 160 + 80)
    // * 4 = 38080.
    const size_t row = static_cast<size_t>(kHeight - 1 - y);
    const BYTE* p = sample.bytes.data() + (row * kWidth + static_cast<size_t>(x)) * 4;
    // RGB32 stores blue, green, red and a fourth byte, so red is read from index 2.
    return QColor(p[2], p[1], p[0]);
}

// A channel may be off by at most 23, so small scaling differences pass while a red of 220 cannot
// be taken for black.
bool Near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
           std::abs(a.blue() - b.blue()) < 24;
}

// KeepTrace gets nothing but the text, so what it hears has to collect in a variable outside the
// test.
std::vector<std::string> sTrace;
void KeepTrace(const char* text) { sTrace.emplace_back(text); }

class StillPicturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT leaves SetUp at once; GoogleTest then skips the test body but still
        // calls TearDown.
        ASSERT_TRUE(EnsureQtApp());
        mFolder = MakeTempDir("lumetra-still");
        mFilter = MakeFilter();
        mSettings = SettingsOf(mFilter);
        ASSERT_NE(mSettings, nullptr);
        EXPECT_EQ(mSettings->SetWidth(kWidth), S_OK);
        EXPECT_EQ(mSettings->SetHeight(kHeight), S_OK);
    }
    void TearDown() override
    {
        // Either pointer can still be null here if SetUp stopped early.
        if (mSettings != nullptr)
            mSettings->Release();
        if (mFilter != nullptr)
            mFilter->Release();
        RemoveTree(mFolder);
    }
    // QImage::save picks the file format from the suffix of the name, so "square.bmp" is written
    // as BMP and "fits.png" as PNG.
    std::string Picture(const char* name, int width, int height, QColor color)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(color);
        const std::string path = mFolder + "/" + name;
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        return path;
    }
    std::string mFolder;
    IBaseFilter* mFilter = nullptr;
    IStillPicturesSettingsEx* mSettings = nullptr;
};

TEST_F(StillPicturesTest, PicturesOfEverySizeAreLetterboxedIntoTheOutput)
{
    const QColor red(220, 30, 30), green(30, 200, 40), blue(20, 40, 210);
    mSettings->AddFile(Picture("fits.png", 320, 240, red).c_str(), 2.0, 0);
    mSettings->AddFile(Picture("square.bmp", 90, 90, green).c_str(), 3.0, 0);
    mSettings->AddFile(Picture("wide.png", 400, 100, blue).c_str(), 5.0, 0);
    FilterHarness harness(mFilter);
    ASSERT_EQ(harness.ConnectOutputs(), S_OK);
    ASSERT_EQ(harness.Run(), S_OK);
    ASSERT_TRUE(harness.WaitForEndOfStream());
    harness.Stop();
    const HarnessOutput output = harness.Output(0);
    // An ASSERT, because the loop and the pixel checks below index three samples.
    ASSERT_EQ(output.samples.size(), 3u);
    // Spans follow on from each other in units of 100 ns: 2 s, 3 s and 5 s give the borders 0, 2,
    // 5 and 10 s.
    const REFERENCE_TIME spans[4] = {0, 20000000, 50000000, 100000000};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(output.samples[i].start, spans[i]);
        EXPECT_EQ(output.samples[i].stop, spans[i + 1]);
        // 160 * 120 * 4 is 76800 bytes, the full output whatever the size of the picture, bars
        // included.
        EXPECT_EQ(output.samples[i].bytes.size(), static_cast<size_t>(kWidth * kHeight * 4));
    }
    // 4:3 fills the 4:3 output.
    EXPECT_TRUE(Near(PixelOf(output.samples[0], 1, 1), red));
    EXPECT_TRUE(Near(PixelOf(output.samples[0], kWidth / 2, kHeight / 2), red));
    // A square picture gets bars left and right, a wide one above and below.
    EXPECT_TRUE(Near(PixelOf(output.samples[1], kWidth / 2, kHeight / 2), green));
    // 90 by 90 grows to 120 by 120, which leaves (160 - 120) / 2 = 20 black columns on either
    // side; column 2 is in the left bar.
    EXPECT_TRUE(Near(PixelOf(output.samples[1], 2, kHeight / 2), Qt::black));
    EXPECT_TRUE(Near(PixelOf(output.samples[1], kWidth / 2, 2), green));
    EXPECT_TRUE(Near(PixelOf(output.samples[2], kWidth / 2, kHeight / 2), blue));
    // 400 by 100 shrinks to 160 by 40, which leaves 40 black rows above and below; row 2 is in the
    // upper bar.
    EXPECT_TRUE(Near(PixelOf(output.samples[2], kWidth / 2, 2), Qt::black));
    EXPECT_TRUE(Near(PixelOf(output.samples[2], 2, kHeight / 2), blue));

    // A second run starts again with the first picture.
    harness.ClearRecords();
    ASSERT_EQ(harness.Run(), S_OK);
    ASSERT_TRUE(harness.WaitForEndOfStream());
    harness.Stop();
    // The records were cleared before this run, so the three samples and the start at 0 belong to
    // it alone.
    ASSERT_EQ(harness.Output(0).samples.size(), 3u);
    EXPECT_EQ(harness.Output(0).samples[0].start, 0);
}

TEST_F(StillPicturesTest, AStatedAspectRatioIsLetterboxed)
{
    const QColor red(220, 30, 30);
    // A 4:3 picture shown as 16:9 inside a 4:3 output: bars above and below.
    mSettings->AddFile(Picture("shown-wide.png", 320, 240, red).c_str(), 1.0, 16.0 / 9.0);
    FilterHarness harness(mFilter);
    ASSERT_EQ(harness.ConnectOutputs(), S_OK);
    ASSERT_EQ(harness.Run(), S_OK);
    ASSERT_TRUE(harness.WaitForEndOfStream());
    harness.Stop();
    const HarnessOutput output = harness.Output(0);
    ASSERT_EQ(output.samples.size(), 1u);
    // At 16:9 the full width of 160 needs 90 rows, so the bars are 15 rows high and row 2 is
    // black. With the aspect of 0 used in the other tests, the same 320 by 240 size fills the
    // output.
    EXPECT_TRUE(Near(PixelOf(output.samples[0], kWidth / 2, 2), Qt::black));
    EXPECT_TRUE(Near(PixelOf(output.samples[0], kWidth / 2, kHeight / 2), red));
}

// The broken entry stands between two good ones: one sample shows that the first picture went out
// and that the third was not tried after the failure.
TEST_F(StillPicturesTest, APictureThatCannotBeLoadedEndsTheStreamWithAnErrorNamingIt)
{
    const std::string missing = mFolder + "/missing.png";
    mSettings->AddFile(Picture("first.png", 64, 48, Qt::white).c_str(), 1.0, 0);
    mSettings->AddFile(missing.c_str(), 1.0, 0);
    mSettings->AddFile(Picture("third.png", 64, 48, Qt::white).c_str(), 1.0, 0);
    sTrace.clear();
    const DebugOutputListener previous = SetDebugOutputListener(KeepTrace);
    FilterHarness harness(mFilter);
    ASSERT_EQ(harness.ConnectOutputs(), S_OK);
    ASSERT_EQ(harness.Run(), S_OK);
    EXPECT_TRUE(harness.WaitForEvent(EC_ERRORABORT));
    harness.Stop();
    // Put back after Stop, so the search below reads a list that KeepTrace no longer adds to.
    SetDebugOutputListener(previous);
    EXPECT_EQ(harness.Output(0).samples.size(), 1u);
    bool named = false;
    for (const std::string& text : sTrace)
        named = named || text.find(missing) != std::string::npos;
    EXPECT_TRUE(named);
    char path[512] = {};
    ULONG needed = 0;
    // The settings also remember which path failed, and give it back in full.
    EXPECT_EQ(mSettings->GetFailedFile(path, sizeof(path), &needed), S_OK);
    EXPECT_EQ(std::string(path), missing);
}

TEST_F(StillPicturesTest, SlidePathsAreKeptWhole)
{
    // Each turn adds 26 characters, so a shorter temporary folder grows to between 300 and 325,
    // past the 260 of MAX_PATH, while every single folder name stays short.
    std::string deep = mFolder;
    while (deep.size() < 300)
        deep += "/a-folder-with-a-long-name";
    std::filesystem::create_directories(deep);
    const std::string path = deep + "/slide.png";
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(image.save(QString::fromStdString(path)));
    mSettings->AddFile(path.c_str(), 1.5, 0);

    int count = 0;
    EXPECT_EQ(mSettings->GetFileCount(&count), S_OK);
    EXPECT_EQ(count, 1);
    std::vector<char> text(path.size() + 1);
    ULONG needed = 0;
    // The aspect starts at -1 so that the 0 expected later must have been written by GetFile.
    double duration = 0, aspect = -1;
    // A buffer of 10 bytes is refused, yet the needed size, with its closing zero, is still
    // reported; a caller can ask once, allocate and ask again.
    EXPECT_EQ(mSettings->GetFile(0, text.data(), 10, &needed, &duration, &aspect), E_INVALIDARG);
    EXPECT_EQ(needed, path.size() + 1);
    EXPECT_EQ(mSettings->GetFile(0, text.data(), static_cast<ULONG>(text.size()), &needed,
                                 &duration, &aspect),
              S_OK);
    EXPECT_EQ(std::string(text.data()), path);
    EXPECT_EQ(duration, 1.5);
    EXPECT_EQ(aspect, 0);
    // Index 1 is past the one entry and gives E_FAIL, which keeps it apart from the E_INVALIDARG
    // of a short buffer.
    EXPECT_EQ(mSettings->GetFile(1, text.data(), static_cast<ULONG>(text.size()), &needed,
                                 &duration, &aspect),
              E_FAIL);

    FilterHarness harness(mFilter);
    ASSERT_EQ(harness.ConnectOutputs(), S_OK);
    ASSERT_EQ(harness.Run(), S_OK);
    ASSERT_TRUE(harness.WaitForEndOfStream());
    harness.Stop();
    EXPECT_EQ(harness.Output(0).samples.size(), 1u);
    // The test for an empty list comes first because front() may not be called on one.
    EXPECT_TRUE(harness.Events().empty() || harness.Events().front().code != EC_ERRORABORT);
}

// With nothing to show, connecting and running still succeed and the end of stream arrives without
// a sample before it.
TEST_F(StillPicturesTest, AnEmptyListEndsAtOnce)
{
    FilterHarness harness(mFilter);
    ASSERT_EQ(harness.ConnectOutputs(), S_OK);
    ASSERT_EQ(harness.Run(), S_OK);
    ASSERT_TRUE(harness.WaitForEndOfStream());
    harness.Stop();
    EXPECT_TRUE(harness.Output(0).samples.empty());
}

// The module's table holds the one filter; the generic test makes, connects, runs and stops it by
// class id from the registered module.
class StillModuleTest : public FactoryTableTest {};

TEST_P(StillModuleTest, TheTableHoldsTheStillPicturesSource)
{
    const std::vector<FactoryClass> classes = ModuleFactoryClasses(ModulePath());
    ASSERT_EQ(classes.size(), 1u);
    EXPECT_EQ(classes[0].name, u"Halvex Still Pictures");
    EXPECT_EQ(classes[0].clsid, kClsidStillPictures);
}

INSTANTIATE_TEST_SUITE_P(StillModule, StillModuleTest, ::testing::Values("ktfstill.ax"));
// GoogleTest ties TEST_P tests to the suite named in them, so the generic tests need this
// instantiation under FactoryTableTest; the derived suite above does not bring them along.
INSTANTIATE_TEST_SUITE_P(StillModule, FactoryTableTest, ::testing::Values("ktfstill.ax"));

} // namespace
