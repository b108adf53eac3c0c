// The QuickTime source alone in the filter harness: movies of FFmpeg's making read through its
// pins, seeking, the pins' types, damaged movies, and the module's generic factory-table test.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "filters/source/CQuickTimeSourceFilter.h"
#include "filters/source/ScreenCaptureInterfaces.h"
#include "graph/base/UDirectShowUtils.h"
#include "graph/wrappers/EngineFilterInterfaces.h"
#include "platform/av/TestClips.h"
#include "platform/com/ComRuntime.h"
#include "testsupport/FactoryTableTest.h"
#include "testsupport/FilterHarness.h"
#include "testsupport/TempHome.h"

using namespace kttest;

namespace {

// Checks the source filter by its results: pictures, sound bytes, time stamps, accepted media
// types and error codes. Clips are written into one shared folder and reused by name, while the
// filter tests make filters of their own, load a path through IFileSourceFilter, and only then
// connect or inspect the pins. The parameterized tests run to the end of the stream and compare
// the harness's records with the clip's recipe. The type tests call the two stream pins directly
// and run nothing. The last suite reads the class table of the built module instead of using the
// class linked into the test.
class ClipDirectory {
public:
    static ClipDirectory& Get()
    {
        // Made on the first call and destroyed at process exit, so the folder outlives the tests
        // that share it and is removed once.
        static ClipDirectory directory;
        return directory;
    }
    ~ClipDirectory() { RemoveTree(mPath); }
    // Writes the clip once; empty when FFmpeg cannot write it here.
    std::string Clip(const std::string& name, const av::testing::ClipSpec& recipe)
    {
        const std::string path = mPath + "/" + name;
        // The name alone is the key, not the recipe: a second recipe under a used name would get
        // the first one's clip. A failed write is not remembered, so the next call tries again.
        if (std::find(mWritten.begin(), mWritten.end(), name) == mWritten.end()) {
            if (!av::testing::WriteClip(recipe, path))
                return "";
            mWritten.push_back(name);
        }
        return path;
    }
    const std::string& Path() const { return mPath; }

private:
    ClipDirectory() : mPath(MakeTempDir("lumetra-qtsource")) {}
    std::string mPath;
    std::vector<std::string> mWritten;
};

// Frame count, frame rate, channels and sample rate keep the ClipSpec defaults, which is why the
// tests read them back from the recipe.
av::testing::ClipSpec Recipe(const char* container, const char* video, const char* audio)
{
    av::testing::ClipSpec recipe;
    recipe.container = container;
    recipe.videoCodec = video;
    recipe.audioCodec = audio;
    recipe.width = 176;
    recipe.height = 144;
    return recipe;
}

struct Movie {
    const char* name;
    av::testing::ClipSpec recipe;
};

// The order matters: the load and type tests take entry 0 as their QuickTime movie with PCM sound.
std::vector<Movie> Movies()
{
    return {{"mjpeg-pcm.mov", Recipe("mov", "mjpeg", "pcm_s16le")},
            {"h264-aac.mp4", Recipe("mp4", "libx264", "aac")}};
}

// The filter made by its factory function, with one reference.
IBaseFilter* MakeFilter()
{
    HRESULT result = E_FAIL;
    CUnknown* unknown = CQuickTimeSourceFilter::CreateInstance(nullptr, &result);
    EXPECT_EQ(result, S_OK);
    void* filter = nullptr;
    // A CUnknown starts with a count of zero, so this query takes the first reference, which the
    // caller owns and must release.
    unknown->NonDelegatingQueryInterface(IID_IBaseFilter, &filter);
    return static_cast<IBaseFilter*>(filter);
}

HRESULT LoadInto(IBaseFilter* filter, const std::string& path)
{
    void* object = nullptr;
    if (FAILED(filter->QueryInterface(IID_IFileSourceFilter, &object)))
        return E_NOINTERFACE;
    auto* source = static_cast<IFileSourceFilter*>(object);
    // Each byte becomes one UTF-16 unit, which holds for ASCII paths. The load test widens its
    // expected path the same way.
    const std::u16string wide(path.begin(), path.end());
    const HRESULT result = source->Load(wide.c_str(), nullptr);
    source->Release();
    return result;
}

// The caller owns the returned reference. The result stays null when the object does not hand out
// the interface, so callers check it before use.
IMediaSeeking* SeekingOf(IUnknown* object)
{
    void* seeking = nullptr;
    object->QueryInterface(IID_IMediaSeeking, &seeking);
    return static_cast<IMediaSeeking*>(seeking);
}

std::u16string PinName(IPin* pin)
{
    PIN_INFO info{};
    pin->QueryPinInfo(&info);
    // QueryPinInfo adds a reference to the filter it reports. Without this release the filter
    // would outlive its test.
    if (info.pFilter != nullptr)
        info.pFilter->Release();
    return info.achName;
}

bool HasEvent(const FilterHarness& harness, LONG code)
{
    for (const HarnessEvent& event : harness.Events())
        if (event.code == code)
            return true;
    return false;
}

// Counts sample frames, one value for each channel. Bytes are summed before dividing, so a frame
// split across two buffers is still counted: 176400 bytes at 4 bytes a frame are 44100.
int64_t SampleCount(const HarnessOutput& sound, int blockAlign)
{
    int64_t bytes = 0;
    for (const HarnessSample& sample : sound.samples)
        bytes += static_cast<int64_t>(sample.bytes.size());
    return bytes / blockAlign;
}

class QuickTimeSourceTest : public ::testing::TestWithParam<Movie> {
protected:
    void SetUp() override
    {
        mPath = ClipDirectory::Get().Clip(GetParam().name, GetParam().recipe);
        if (mPath.empty())
            GTEST_SKIP() << "FFmpeg cannot write " << GetParam().name << " here";
        mFilter = MakeFilter();
        ASSERT_EQ(LoadInto(mFilter, mPath), S_OK);
    }
    void TearDown() override
    {
        // TearDown also runs after SetUp has skipped the test, and then no filter was made.
        if (mFilter != nullptr)
            mFilter->Release();
    }
    std::string mPath;
    IBaseFilter* mFilter = nullptr;
};

TEST_P(QuickTimeSourceTest, DeliversEveryFrameAndTheWholeSound)
{
    const av::testing::ClipSpec& recipe = GetParam().recipe;
    FilterHarness harness(mFilter);
    const std::vector<IPin*> pins = harness.OutputPins();
    ASSERT_EQ(pins.size(), 2u);
    EXPECT_EQ(PinName(pins[0]), u"Video Pin");
    EXPECT_EQ(PinName(pins[1]), u"Audio Pin");
    ASSERT_EQ(harness.ConnectOutputs(), S_OK);
    ASSERT_EQ(harness.Run(), S_OK);
    ASSERT_TRUE(harness.WaitForEndOfStream());
    harness.Stop();
    // Reaching the end of the stream does not by itself rule out an error, so the abort event is
    // looked for separately.
    EXPECT_FALSE(HasEvent(harness, EC_ERRORABORT));

    const HarnessOutput video = harness.Output(0);
    ASSERT_FALSE(video.types.empty());
    unsigned short width = 0, height = 0;
    UDirectShowUtils::GetVideoSize(&video.types[0], width, height);
    EXPECT_EQ(width, recipe.width);
    EXPECT_EQ(height, recipe.height);
    ASSERT_EQ(static_cast<int>(video.samples.size()), recipe.frames);
    // Reference time counts units of 100 nanoseconds, 10000000 a second, so at 25 frames a second
    // one frame lasts 400000.
    const REFERENCE_TIME frameTime = 10000000LL * recipe.rateDenominator / recipe.rateNumerator;
    for (size_t i = 0; i < video.samples.size(); ++i) {
        const HarnessSample& sample = video.samples[i];
        // The connected type has 4 bytes a pixel, so a picture is 176 * 144 * 4 = 101376 bytes.
        EXPECT_EQ(sample.bytes.size(), static_cast<size_t>(recipe.width * recipe.height * 4));
        // Stamps come from the frame number and carry no drift: at 25 frames a second, frame 3
        // runs from 1200000 to 1600000.
        EXPECT_EQ(sample.start, static_cast<REFERENCE_TIME>(i) * frameTime);
        EXPECT_EQ(sample.stop, sample.start + frameTime);
        EXPECT_FALSE(sample.discontinuity);
    }
    const HarnessOutput sound = harness.Output(1);
    // The sound is delivered as 16-bit samples, 2 bytes for each channel, so a stereo frame takes
    // 4 bytes.
    const int blockAlign = recipe.channels * 2;
    const int64_t samples = SampleCount(sound, blockAlign);
    EXPECT_GE(samples, recipe.sampleRate); // one second, padded by less than a coded frame
    // At 44100 samples a second this admits 44100 to 45124, an excess of at most 1024 samples.
    EXPECT_LT(samples, recipe.sampleRate + 1025);
    ASSERT_FALSE(sound.samples.empty());
    EXPECT_EQ(sound.samples[0].start, 0);
    // Each buffer must begin exactly where the one before it stopped. Even a rounding difference
    // of one unit between two stamps would fail here.
    for (size_t i = 1; i < sound.samples.size(); ++i)
        EXPECT_EQ(sound.samples[i].start, sound.samples[i - 1].stop);

    // A second run starts where the graph put the movie: rewound, it delivers the same again.
    IMediaSeeking* seeking = SeekingOf(mFilter);
    ASSERT_NE(seeking, nullptr);
    LONGLONG zero = 0;
    EXPECT_EQ(seeking->SetPositions(&zero, AM_SEEKING_AbsolutePositioning, nullptr,
                                    AM_SEEKING_NoPositioning),
              S_OK);
    seeking->Release();
    // Drops the first run's samples, so the counts below belong to the second run alone.
    harness.ClearRecords();
    ASSERT_EQ(harness.Run(), S_OK);
    ASSERT_TRUE(harness.WaitForEndOfStream());
    harness.Stop();
    EXPECT_EQ(static_cast<int>(harness.Output(0).samples.size()), recipe.frames);
    EXPECT_EQ(SampleCount(harness.Output(1), blockAlign), samples);
}

TEST_P(QuickTimeSourceTest, ASeekBeforeTheRunIsKeptAndSoundStaysInStep)
{
    const av::testing::ClipSpec& recipe = GetParam().recipe;
    // Measured by a full run instead of worked out from the recipe, because a coded track may be
    // padded past one second.
    int64_t wholeSound = 0;
    {
        // The inner scope ends this harness before a second one connects the same pins of the same
        // filter.
        FilterHarness whole(mFilter);
        ASSERT_EQ(whole.ConnectOutputs(), S_OK);
        ASSERT_EQ(whole.Run(), S_OK);
        ASSERT_TRUE(whole.WaitForEndOfStream());
        whole.Stop();
        wholeSound = SampleCount(whole.Output(1), recipe.channels * 2);
    }
    FilterHarness harness(mFilter);
    ASSERT_EQ(harness.ConnectOutputs(), S_OK);
    IMediaSeeking* seeking = SeekingOf(harness.OutputPins()[0]); // pins ask their filter
    ASSERT_NE(seeking, nullptr);
    LONGLONG half = 5000000; // between frames 12 and 13 at 25 frames a second
    EXPECT_EQ(seeking->SetPositions(&half, AM_SEEKING_AbsolutePositioning, nullptr,
                                    AM_SEEKING_NoPositioning),
              S_OK);
    LONGLONG current = 0;
    EXPECT_EQ(seeking->GetCurrentPosition(&current), S_OK);
    // The new position must be reported at once, before the filter runs.
    EXPECT_EQ(current, half);
    seeking->Release();
    ASSERT_EQ(harness.Run(), S_OK);
    ASSERT_TRUE(harness.WaitForEndOfStream());
    harness.Stop();
    EXPECT_FALSE(HasEvent(harness, EC_ERRORABORT));

    const REFERENCE_TIME frameTime = 10000000LL * recipe.rateDenominator / recipe.rateNumerator;
    const HarnessOutput video = harness.Output(0);
    // 5000000 / 400000 is 12.5, so the position falls inside frame 12. Frames 0 to 12 are left out
    // and the first picture is frame 13, at 5200000.
    ASSERT_EQ(static_cast<int>(video.samples.size()), recipe.frames - 13);
    EXPECT_EQ(video.samples[0].start, 13 * frameTime);
    // The first picture after a seek is marked as a break, whereas the run from the beginning
    // expects no mark at all.
    EXPECT_TRUE(video.samples[0].discontinuity);
    const HarnessOutput sound = harness.Output(1);
    ASSERT_FALSE(sound.samples.empty());
    // Sound is not moved to a frame's edge: it starts at exactly 5000000, 20 milliseconds before
    // the first picture.
    EXPECT_EQ(sound.samples[0].start, half);
    // Half a second, 22050 samples at 44100, must be missing. The last stop is this count turned
    // into time and rounded to the nearest unit: 22050 samples left would give 5000000, so a stop
    // at 10000000.
    const int64_t rest = SampleCount(sound, recipe.channels * 2);
    EXPECT_EQ(rest, wholeSound - recipe.sampleRate / 2);
    // The stamps follow the samples handed out.
    EXPECT_EQ(sound.samples.back().stop,
              half + (rest * 10000000 + recipe.sampleRate / 2) / recipe.sampleRate);
}

INSTANTIATE_TEST_SUITE_P(Movies, QuickTimeSourceTest, ::testing::ValuesIn(Movies()),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // Test names may hold only letters, digits and underscores, so
                             // "mjpeg-pcm.mov" becomes "mjpeg_pcm_mov".
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !isalnum(c); }, '_');
                             return name;
                         });

TEST(QuickTimeSourceLoadTest, ASecondLoadAndFilesThatAreNoMovieAreRefused)
{
    const std::string movie = ClipDirectory::Get().Clip("load.mov", Movies()[0].recipe);
    const std::string avi = ClipDirectory::Get().Clip("load.avi", Recipe("avi", "mjpeg", ""));
    ASSERT_FALSE(movie.empty());
    ASSERT_FALSE(avi.empty());
    IBaseFilter* filter = MakeFilter();
    // The order of these four loads is the point. A refused file leaves the filter empty and able
    // to take another, and only after one load has succeeded does the next return E_UNEXPECTED.
    EXPECT_EQ(LoadInto(filter, avi), E_FAIL);
    EXPECT_EQ(LoadInto(filter, ClipDirectory::Get().Path() + "/missing.mov"), E_FAIL);
    EXPECT_EQ(LoadInto(filter, movie), S_OK);
    EXPECT_EQ(LoadInto(filter, movie), E_UNEXPECTED);
    FilterHarness harness(filter);
    // The refused second load must not have added pins to those of the first.
    EXPECT_EQ(harness.OutputPins().size(), 2u);
    // The whole path comes back, not cut to a fixed buffer.
    void* object = nullptr;
    ASSERT_EQ(filter->QueryInterface(IID_IFileSourceFilter, &object), S_OK);
    auto* source = static_cast<IFileSourceFilter*>(object);
    LPOLESTR name = nullptr;
    AM_MEDIA_TYPE type{};
    EXPECT_EQ(source->GetCurFile(&name, &type), S_OK);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::u16string(name), std::u16string(movie.begin(), movie.end()));
    EXPECT_EQ(type.majortype, MEDIATYPE_Stream);
    // The string comes from the COM task allocator and belongs to the caller.
    CoTaskMemFree(name);
    source->Release();
    filter->Release();
}

TEST(QuickTimeSourceLoadTest, DamagedMoviesAreRefusedOrEndWithAnError)
{
    for (const Movie& movie : Movies()) {
        const std::string path = ClipDirectory::Get().Clip(movie.name, movie.recipe);
        // Goes on to the next movie instead of skipping, so one missing encoder does not keep the
        // other movie from being checked.
        if (path.empty())
            continue;
        for (int damage = 0; damage < 3; ++damage) {
            const std::string copy = path + ".damaged" + std::to_string(damage);
            if (damage < 2)
                ASSERT_TRUE(av::testing::WriteTruncatedCopy(path, copy, damage == 0 ? 0.5 : 0.97));
            else
                ASSERT_TRUE(av::testing::WriteCorruptCopy(path, copy, 7));
            SCOPED_TRACE(copy);
            IBaseFilter* filter = MakeFilter();
            // Two outcomes pass: the load is refused, or it succeeds and the run then reports
            // EC_ERRORABORT. A damaged movie that plays to a normal end fails the test.
            if (LoadInto(filter, copy) == S_OK) {
                FilterHarness harness(filter);
                ASSERT_EQ(harness.ConnectOutputs(), S_OK);
                ASSERT_EQ(harness.Run(), S_OK);
                EXPECT_TRUE(harness.WaitForEvent(EC_ERRORABORT, 30));
                harness.Stop();
            }
            filter->Release();
        }
    }
}

class QuickTimeSourceTypeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string path = ClipDirectory::Get().Clip("types.mov", Movies()[0].recipe);
        ASSERT_FALSE(path.empty());
        mFilter = MakeFilter();
        ASSERT_EQ(LoadInto(mFilter, path), S_OK);
        // The downcast is valid because MakeFilter builds exactly this class. The CSource pointer
        // is there for GetPin, which looks pins up by number.
        CSource* source = static_cast<CQuickTimeSourceFilter*>(mFilter);
        // GetPin adds no reference, so both pin pointers are borrowed and valid only while mFilter
        // lives. The dynamic casts give null if the pins are not video first and sound second.
        mVideo = dynamic_cast<CQuickTimeVideoStream*>(source->GetPin(0));
        mAudio = dynamic_cast<CQuickTimeAudioStream*>(source->GetPin(1));
        ASSERT_NE(mVideo, nullptr);
        ASSERT_NE(mAudio, nullptr);
    }
    void TearDown() override
    {
        if (mFilter != nullptr)
            mFilter->Release();
    }
    IBaseFilter* mFilter = nullptr;
    CQuickTimeVideoStream* mVideo = nullptr;
    CQuickTimeAudioStream* mAudio = nullptr;
};

TEST_F(QuickTimeSourceTypeTest, TheVideoPinTakesTopDownPicturesOfTheTracksWidth)
{
    std::vector<CMediaType> proposed;
    for (int i = 0;; ++i) {
        CMediaType type;
        // The end of the list is VFW_S_NO_MORE_ITEMS, itself a success code. A test with SUCCEEDED
        // would not end this loop.
        if (mVideo->GetMediaType(i, &type) != S_OK)
            break;
        proposed.push_back(type);
    }
    ASSERT_EQ(proposed.size(), 10u);
    for (const CMediaType& type : proposed)
        EXPECT_EQ(mVideo->CheckMediaType(&type), S_OK);

    // Bottom-up is refused; a different width is refused, a different height is not.
    CMediaType bottomUp = proposed[3]; // RGB32 as VIDEOINFOHEADER
    ASSERT_EQ(*bottomUp.FormatType(), FORMAT_VideoInfo);
    auto* info = reinterpret_cast<VIDEOINFOHEADER*>(bottomUp.Format());
    // A negative biHeight means rows stored from the top down, so changing -144 to 144 turns the
    // same type bottom-up. The type has to be a VIDEOINFOHEADER for this cast, hence the check
    // before it.
    info->bmiHeader.biHeight = -info->bmiHeader.biHeight;
    EXPECT_EQ(mVideo->CheckMediaType(&bottomUp), E_FAIL);
    CMediaType wider;
    wider.SetType(&MEDIATYPE_Video);
    UDirectShowUtils::MakeVideoInfo(&wider, kColorRgb32, true, 180, 144);
    EXPECT_EQ(mVideo->CheckMediaType(&wider), E_FAIL);
    CMediaType taller;
    taller.SetType(&MEDIATYPE_Video);
    UDirectShowUtils::MakeVideoInfo(&taller, kColorRgb32, true, 176, 150);
    EXPECT_EQ(mVideo->CheckMediaType(&taller), S_OK);

    // A fixed colour still proposes all ten types but accepts only its own two.
    EXPECT_EQ(mVideo->SetOutputColor(kColorRgb24), S_OK);
    int accepted = 0;
    for (const CMediaType& type : proposed)
        if (mVideo->CheckMediaType(&type) == S_OK) {
            ++accepted;
            EXPECT_EQ(UDirectShowUtils::GetColorFormat(&type), kColorRgb24);
        }
    EXPECT_EQ(accepted, 2);
}

TEST_F(QuickTimeSourceTypeTest, TheAudioPinTakesOnlyItsOwnType)
{
    CMediaType own;
    ASSERT_EQ(mAudio->GetMediaType(0, &own), S_OK);
    CMediaType none;
    // One type is all the pin offers, and asking past it gives a success code, not an error.
    EXPECT_EQ(mAudio->GetMediaType(1, &none), VFW_S_NO_MORE_ITEMS);
    const auto* wave = reinterpret_cast<const WAVEFORMATEX*>(own.Format());
    EXPECT_EQ(wave->wFormatTag, 1);
    EXPECT_EQ(wave->nChannels, 2);
    EXPECT_EQ(wave->nSamplesPerSec, 44100u);
    EXPECT_EQ(wave->wBitsPerSample, 16);
    // 2 * 45100 * 4 = 360800 bytes, at 4 bytes for a stereo 16-bit frame: slightly more than two
    // seconds of sound.
    EXPECT_EQ(own.GetSampleSize(), 2u * (44100 + 1000) * 4);
    EXPECT_EQ(mAudio->CheckMediaType(&own), S_OK);
    CMediaType otherRate = own;
    // CMediaType copies its format block, so this edit leaves the pin's own type in own unchanged.
    reinterpret_cast<WAVEFORMATEX*>(otherRate.Format())->nSamplesPerSec = 22050;
    EXPECT_EQ(mAudio->CheckMediaType(&otherRate), VFW_E_TYPE_NOT_ACCEPTED);
}

TEST_F(QuickTimeSourceTypeTest, SeekingWorksInMediaTimeAndRounds)
{
    IMediaSeeking* seeking = SeekingOf(mFilter);
    ASSERT_NE(seeking, nullptr);
    // Refused with S_FALSE, which counts as success, so callers must compare with S_OK to notice.
    // The format in use stays media time.
    EXPECT_EQ(seeking->SetTimeFormat(&TIME_FORMAT_FRAME), S_FALSE);
    EXPECT_EQ(seeking->IsUsingTimeFormat(&TIME_FORMAT_MEDIA_TIME), S_OK);
    DWORD capabilities = 0;
    EXPECT_EQ(seeking->GetCapabilities(&capabilities), S_OK);
    // 63 is the six lowest capability bits. Playing backwards is the next one, 64, and is absent.
    EXPECT_EQ(capabilities, 63u);
    DWORD asked = AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanPlayBackwards;
    // S_FALSE means only some of the requested capabilities are there: absolute seeking is,
    // backward play is not.
    EXPECT_EQ(seeking->CheckCapabilities(&asked), S_FALSE);
    LONGLONG duration = 0;
    EXPECT_EQ(seeking->GetDuration(&duration), S_OK);
    EXPECT_GE(duration, 10000000);
    EXPECT_LT(duration, 11000000);
    LONGLONG position = 2500000;
    LONGLONG relative = 0;
    // A failing result does not mean nothing happened, as the current position is set before the
    // stop position is looked at.
    EXPECT_EQ(seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, &relative,
                                    AM_SEEKING_RelativePositioning),
              E_NOTIMPL);
    LONGLONG current = 0, stop = 0;
    EXPECT_EQ(seeking->GetPositions(&current, &stop), S_OK);
    EXPECT_EQ(current, 2500000) << "the current position moved before the stop was refused";
    // The extra 4e-8 seconds are 0.4 of a unit, so the result stays at 2500000.
    EXPECT_EQ(CSeekingSource::ToReferenceTime(0.25 + 4e-8), 2500000);
    EXPECT_DOUBLE_EQ(CSeekingSource::ToSeconds(25000000), 2.5);
    seeking->Release();
}

// The module's table names its classes in order; then the generic test makes, connects, runs and
// stops each of them by class id from the registered module.
class SourceModuleTest : public FactoryTableTest {};

TEST_P(SourceModuleTest, TheTableHoldsTheSourceFilters)
{
    const std::vector<FactoryClass> classes = ModuleFactoryClasses(ModulePath());
    // The order of the table is checked too. The third entry, the property page, is compared by
    // class id only.
    ASSERT_EQ(classes.size(), 3u);
    EXPECT_EQ(classes[0].name, u"Halvex QuickTime Decoder");
    EXPECT_EQ(classes[0].clsid, kClsidQuickTimeDecoder);
    EXPECT_EQ(classes[1].name, u"Halvex Screen Capture");
    EXPECT_EQ(classes[1].clsid, kClsidScreenCapture);
    EXPECT_EQ(classes[2].clsid, kClsidScreenCapturePropertyPage);
}

INSTANTIATE_TEST_SUITE_P(SourceModule, SourceModuleTest, ::testing::Values("ktfsource.ax"));
// GoogleTest does not pass a base fixture's TEST_P cases on to a derived suite, so
// FactoryTableTest needs this line of its own for the generic test to run on the module.
INSTANTIATE_TEST_SUITE_P(SourceModule, FactoryTableTest, ::testing::Values("ktfsource.ax"));

} // namespace
