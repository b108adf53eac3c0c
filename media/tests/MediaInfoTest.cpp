// The information classes and the output picture: setter rules and change codes, the derived
// and snapped aspect ratio, the disc presets, and the saved form with its loading rules.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "media/CAudioInfo.h"
#include "media/CImageInfo.h"
#include "media/CMediaInfo.h"
#include "media/CVideoInfo.h"
#include "media/CVideoOutput.h"
#include "media/tests/MediaTestSupport.h"

using namespace mediatest;

namespace {

// A NaN compares false with every number, so a limit written as a plain "rate < 2.5" would let it
// through; the rate tests below therefore feed it in beside both infinities.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One property change: applied to a fresh object it must change the value and announce exactly
// the code; applied again it must answer false and announce nothing.
template <typename T>
struct SSetterCase {
    const char* name;
    // Runs twice on the same object and must return the setter's own answer. The value it sets has
    // to differ from the default of a fresh object, or the first run would already answer false.
    std::function<bool(T&)> apply;
    // A case holds a single code, so a setter that announces two changes, as
    // SetOriginalAspectRatio can, does not fit here and has its own test.
    LONG code;
    // Checked after the first run; it may also look at fields that the setter must leave alone,
    // such as the ratio after a width change.
    std::function<bool(const T&)> stored;
};

// T appears here only inside the vector's element type, so it cannot be deduced from a braced list
// and callers have to name it.
template <typename T>
void RunSetterCases(const std::vector<SSetterCase<T>>& cases)
{
    for (const SSetterCase<T>& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case keeps the cases independent of their order and of each
        // other's values.
        T object;
        CNoticeRecorder recorder;
        recorder.Listen(object);
        EXPECT_TRUE(c.apply(object));
        // Stops before the element access below would read an empty list. A failed ASSERT leaves
        // only this helper: the remaining cases are skipped, but the calling test goes on.
        ASSERT_EQ(recorder.Notices().size(), 1u);
        EXPECT_EQ(recorder.Notices()[0].what, c.code);
        EXPECT_EQ(recorder.Notices()[0].sender, &object);
        EXPECT_TRUE(c.stored(object));
        // Drops the notice of the first run, so that the empty check below counts only what the
        // repeated call sends.
        recorder.Clear();
        EXPECT_FALSE(c.apply(object));
        EXPECT_TRUE(recorder.Codes().empty());
    }
}

TEST(MediaInfoSetters, MediaInfo)
{
    EXPECT_EQ(CMediaInfo().GetSplitterType(), kSplitterAvi);
    RunSetterCases<CMediaInfo>({
        {"SplitterType", [](CMediaInfo& o) { return o.SetSplitterType(kSplitterWav); },
         Code("mdig"), [](const CMediaInfo& o) { return o.GetSplitterType() == kSplitterWav; }},
    });
}

TEST(MediaInfoSetters, AudioInfo)
{
    // The values set by the cases below all differ from these defaults, as the first run of each
    // case needs.
    CAudioInfo fresh;
    EXPECT_EQ(fresh.GetAudioType(), kAudioDetect);
    EXPECT_EQ(fresh.GetSampleRate(), 0u);
    EXPECT_EQ(fresh.GetChannelCount(), 0);
    EXPECT_EQ(fresh.GetBitsPerSample(), 0);
    RunSetterCases<CAudioInfo>({
        {"AudioType", [](CAudioInfo& o) { return o.SetAudioType(kAudioMp3); }, Code("aing"),
         [](const CAudioInfo& o) { return o.GetAudioType() == kAudioMp3; }},
        {"SampleRate", [](CAudioInfo& o) { return o.SetSampleRate(48000); }, Code("ainl"),
         [](const CAudioInfo& o) { return o.GetSampleRate() == 48000u; }},
        {"ChannelCount", [](CAudioInfo& o) { return o.SetChannelCount(6); }, Code("ainm"),
         [](const CAudioInfo& o) { return o.GetChannelCount() == 6; }},
        {"BitsPerSample", [](CAudioInfo& o) { return o.SetBitsPerSample(24); }, Code("ainn"),
         [](const CAudioInfo& o) { return o.GetBitsPerSample() == 24; }},
    });
}

TEST(MediaInfoSetters, ImageInfo)
{
    // A ratio of 0.0 means unknown. The 2.35 used for the ratio is far from both 4:3 and 16:9, so
    // it is stored as given and can be compared exactly.
    RunSetterCases<CImageInfo>({
        // A single dimension leaves the ratio unknown, so only the size is announced.
        {"Width", [](CImageInfo& o) { return o.SetWidth(720); }, Code("iing"),
         [](const CImageInfo& o) { return o.GetWidth() == 720 && o.GetAspectRatio() == 0.0; }},
        {"Height", [](CImageInfo& o) { return o.SetHeight(576); }, Code("iinh"),
         [](const CImageInfo& o) { return o.GetHeight() == 576 && o.GetAspectRatio() == 0.0; }},
        {"AspectRatio", [](CImageInfo& o) { return o.SetAspectRatio(2.35); }, Code("iink"),
         [](const CImageInfo& o) { return o.GetAspectRatio() == 2.35; }},
    });
}

TEST(MediaInfoSetters, VideoInfo)
{
    RunSetterCases<CVideoInfo>({
        {"VideoType", [](CVideoInfo& o) { return o.SetVideoType(kVideoDv); }, Code("vinf"),
         [](const CVideoInfo& o) { return o.GetVideoType() == kVideoDv; }},
        {"FrameRate", [](CVideoInfo& o) { return o.SetFrameRate(25.0); }, Code("vini"),
         [](const CVideoInfo& o) { return o.GetFrameRate() == 25.0; }},
    });
    // The change code for the video type and the type id of the class are the same number, so
    // changing one of them alone breaks this equality.
    EXPECT_EQ(msgVideoInfoVideoTypeChanged, kTypeIdVideoInfo);
}

TEST(MediaInfoSetters, VideoOutput)
{
    // Unlike a plain image description, a fresh output already has a size, a ratio and a rate. The
    // cases below rely on this: RegulateTimecode starts as true, so its case has to set false to
    // cause a change.
    CVideoOutput fresh;
    EXPECT_EQ(fresh.GetWidth(), 320);
    EXPECT_EQ(fresh.GetHeight(), 240);
    EXPECT_EQ(fresh.GetAspectRatio(), 4.0 / 3.0);
    EXPECT_EQ(fresh.GetFrameRate(), 29.97);
    EXPECT_EQ(fresh.GetOriginalAspectRatio(), 4.0 / 3.0);
    EXPECT_EQ(fresh.GetVideoType(), kVideoDetect);
    EXPECT_FALSE(fresh.GetKeepSize());
    EXPECT_FALSE(fresh.GetKeepFrameRate());
    EXPECT_TRUE(fresh.GetRegulateTimecode());
    EXPECT_EQ(fresh.GetScaling(), kLetterBox);
    RunSetterCases<CVideoOutput>({
        {"KeepSize", [](CVideoOutput& o) { return o.SetKeepSize(true); }, Code("voux"),
         [](const CVideoOutput& o) { return o.GetKeepSize(); }},
        {"KeepFrameRate", [](CVideoOutput& o) { return o.SetKeepFrameRate(true); }, Code("vouy"),
         [](const CVideoOutput& o) { return o.GetKeepFrameRate(); }},
        {"RegulateTimecode", [](CVideoOutput& o) { return o.SetRegulateTimecode(false); },
         Code("vouz"), [](const CVideoOutput& o) { return !o.GetRegulateTimecode(); }},
        {"Scaling", [](CVideoOutput& o) { return o.SetScaling(kPanScan); }, Code("vou{"),
         [](const CVideoOutput& o) { return o.GetScaling() == kPanScan; }},
        // The ratio is known, so a size change leaves it alone.
        {"Width", [](CVideoOutput& o) { return o.SetWidth(720); }, Code("iing"),
         [](const CVideoOutput& o) {
             // The size is now 720x240, which would give 3.0 if the ratio were derived again; it
             // stays at 4/3 because it was known before.
             return o.GetWidth() == 720 && o.GetAspectRatio() == 4.0 / 3.0;
         }},
        {"FrameRate", [](CVideoOutput& o) { return o.SetFrameRate(25.0); }, Code("vini"),
         [](const CVideoOutput& o) { return o.GetFrameRate() == 25.0; }},
    });
}

TEST(ImageInfo, SizeDerivesTheRatioOnlyWhileItIsUnknown)
{
    CImageInfo info;
    CNoticeRecorder recorder;
    recorder.Listen(info);
    EXPECT_TRUE(info.SetWidth(640));
    // The width alone cannot give a ratio. With the height both are there, so 640/480 is stored as
    // 4/3 and announced after the height.
    EXPECT_TRUE(info.SetHeight(480));
    EXPECT_EQ(recorder.Codes(), (std::vector<LONG>{Code("iing"), Code("iinh"), Code("iink")}));
    EXPECT_EQ(info.GetAspectRatio(), 4.0 / 3.0);
    recorder.Clear();
    // 1920x1080 would give 16/9, but the ratio is no longer unknown, so the old 4/3 stays and no
    // ratio notice follows.
    EXPECT_TRUE(info.SetWidth(1920));
    EXPECT_TRUE(info.SetHeight(1080));
    EXPECT_EQ(recorder.Codes(), (std::vector<LONG>{Code("iing"), Code("iinh")}));
    EXPECT_EQ(info.GetAspectRatio(), 4.0 / 3.0);
}

TEST(ImageInfo, RatioSnapsStrictlyWithinATenThousandth)
{
    // 16/9 is 1.777778: 1.77775 is about 0.00003 away and snaps, while 1.7776 is about 0.00018
    // away and stays. 4/3 is 1.333333: 1.3333 is 0.00003 away and snaps, while 1.3332 is 0.00013
    // away and stays. The last row comes from above, just inside the limit.
    struct {
        double given;
        double stored;
    } cases[] = {
        {1.77775, 16.0 / 9.0},
        {1.7776, 1.7776},
        {1.3333, 4.0 / 3.0},
        {1.3332, 1.3332},
        {4.0 / 3.0 + 0.0000999, 4.0 / 3.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        CImageInfo info;
        EXPECT_TRUE(info.SetAspectRatio(c.given));
        EXPECT_EQ(info.GetAspectRatio(), c.stored);
    }
    // A value that snaps onto the stored ratio is no change.
    CImageInfo info;
    info.SetAspectRatio(16.0 / 9.0);
    CNoticeRecorder recorder;
    recorder.Listen(info);
    // The snap has to come before the comparison with the stored ratio. Compared raw, 1.77775
    // would differ from 16/9 and count as a change.
    EXPECT_FALSE(info.SetAspectRatio(1.77775));
    EXPECT_TRUE(recorder.Codes().empty());
}

TEST(VideoInfo, FrameRateThatIsNotAPositiveNumberBecomesUnknown)
{
    for (double rate : {-5.0, 0.0, -0.0, kNan, kInf, -kInf}) {
        SCOPED_TRACE(rate);
        CVideoInfo info;
        // Starts from a known rate, so that the 0.0 expected below must come from the second call
        // and not from the default.
        info.SetFrameRate(12.5);
        info.SetFrameRate(rate);
        EXPECT_EQ(info.GetFrameRate(), 0.0);
        // -0.0 compares equal to 0.0, so the check above cannot tell them apart; only the sign bit
        // shows that a negative zero was not stored.
        EXPECT_FALSE(std::signbit(info.GetFrameRate()));
    }
}

TEST(VideoInfo, OriginalRatioIsSnappedAndAlsoSetsTheDisplayRatio)
{
    CVideoInfo info;
    CNoticeRecorder recorder;
    recorder.Listen(info);
    // 1.3334 is about 0.00007 from 4/3, so it snaps, and the snapped value goes to both ratios.
    // The source ratio is announced first, then the display ratio.
    EXPECT_TRUE(info.SetOriginalAspectRatio(1.3334));
    EXPECT_EQ(info.GetOriginalAspectRatio(), 4.0 / 3.0);
    EXPECT_EQ(info.GetAspectRatio(), 4.0 / 3.0);
    EXPECT_EQ(recorder.Codes(), (std::vector<LONG>{Code("vinj"), Code("iink")}));
    // The display ratio already matches: only the source ratio is announced.
    recorder.Clear();
    info.SetAspectRatio(16.0 / 9.0);
    info.SetOriginalAspectRatio(16.0 / 9.0);
    EXPECT_EQ(recorder.Codes(), (std::vector<LONG>{Code("iink"), Code("vinj")}));
}

TEST(VideoOutput, LimitsOfSizeAndRate)
{
    // Sizes below 32 are raised to 32 rather than refused, and the same limit holds for width and
    // height. There is no upper limit below the largest USHORT, 65535.
    struct {
        USHORT width;
        USHORT stored;
    } sizes[] = {{10, 32}, {0, 32}, {31, 32}, {32, 32}, {33, 33}, {65535, 65535}};
    for (const auto& c : sizes) {
        CVideoOutput output;
        output.SetWidth(c.width);
        output.SetHeight(c.width);
        EXPECT_EQ(output.GetWidth(), c.stored) << c.width;
        EXPECT_EQ(output.GetHeight(), c.stored) << c.width;
    }
    // An unusable rate becomes the minimum of 2.5; it neither keeps the default of 29.97 nor
    // becomes the 0.0 that a plain CVideoInfo stores. The 2.6 row shows that values just above the
    // limit are not rounded.
    struct {
        double rate;
        double stored;
    } rates[] = {{0.0, 2.5},  {2.5, 2.5},  {2.6, 2.6},  {-1.0, 2.5},
                 {kNan, 2.5}, {kInf, 2.5}, {60.0, 60.0}};
    for (const auto& c : rates) {
        CVideoOutput output;
        output.SetFrameRate(c.rate);
        EXPECT_EQ(output.GetFrameRate(), c.stored) << c.rate;
    }
}

// The presets as the disc table gives them: width, NTSC height, PAL height; 0 = size unchanged.
struct SPreset {
    EDiscType disc;
    // Matters for DVD only: the rows for the other discs expect the same size whatever the
    // quality.
    int quality;
    USHORT width, ntscHeight, palHeight;
};

TEST(VideoOutput, DiscPresets)
{
    // DVD has sizes for qualities 0 to 3; 7 and -1 lie outside and leave the size alone, as does
    // the disc value 5, which has no preset.
    const SPreset presets[] = {
        {kDiscDvd, 0, 352, 240, 288},
        {kDiscDvd, 1, 352, 480, 576},
        {kDiscDvd, 2, 704, 480, 576},
        {kDiscDvd, 3, 720, 480, 576},
        {kDiscDvd, 7, 0, 0, 0},
        {kDiscDvd, -1, 0, 0, 0},
        {kDiscSvcd, 0, 480, 480, 576},
        {kDiscSvcd, 9, 480, 480, 576},
        {kDiscVcd, 0, 352, 240, 288},
        {kDiscVcd, 3, 352, 240, 288},
        {kDiscDv, 0, 720, 480, 576},
        {kDiscDv, 2, 720, 480, 576},
        {static_cast<EDiscType>(5), 0, 0, 0, 0},
    };
    for (const SPreset& p : presets) {
        // Only kTvNtsc selects the NTSC height and rate; the cast value 2 is expected to behave
        // like PAL.
        for (ETvType tv : {kTvNtsc, kTvPal, static_cast<ETvType>(2)}) {
            SCOPED_TRACE(testing::Message()
                         << "disc " << p.disc << " quality " << p.quality << " tv " << tv);
            CVideoOutput output;
            // The flags are set to the opposite of what the preset leaves, and 100x100 matches no
            // preset, so each expectation below shows the work of ShortCut and not a leftover
            // default.
            output.SetKeepSize(true);
            output.SetKeepFrameRate(true);
            output.SetRegulateTimecode(false);
            output.SetWidth(100);
            output.SetHeight(100);
            output.ShortCut(p.disc, tv, p.quality);
            EXPECT_FALSE(output.GetKeepSize());
            EXPECT_FALSE(output.GetKeepFrameRate());
            EXPECT_TRUE(output.GetRegulateTimecode());
            // The rate follows the TV standard even when the disc and quality give no size.
            EXPECT_EQ(output.GetFrameRate(), tv == kTvNtsc ? 29.97 : 25.0);
            // For example, SVCD with PAL gives 480x576, while DVD with quality 7 stays at 100x100.
            const bool sized = p.width != 0;
            EXPECT_EQ(output.GetWidth(), sized ? p.width : 100);
            EXPECT_EQ(output.GetHeight(),
                      sized ? (tv == kTvNtsc ? p.ntscHeight : p.palHeight) : 100);
            // The ratio was known from the start, so no preset size changes it, not even 720x576,
            // whose plain quotient is 1.25.
            EXPECT_EQ(output.GetAspectRatio(), 4.0 / 3.0);
        }
    }
}

TEST(VideoOutput, PresetAnnouncesOnlyWhatChangesInStepOrder)
{
    CVideoOutput output;
    CNoticeRecorder recorder;
    recorder.Listen(output);
    // The rate goes from 29.97 to 25, the width from 320 to 704 and the height from 240 to 576, in
    // that order. The flags already hold the preset's values and stay silent.
    output.ShortCut(kDiscDvd, kTvPal, 2);
    EXPECT_EQ(recorder.Codes(), (std::vector<LONG>{Code("vini"), Code("iing"), Code("iinh")}));

    CVideoOutput kept;
    // Only KeepSize and RegulateTimecode differ from what the preset sets, so KeepFrameRate sends
    // nothing. Quality 7 gives no size, which leaves the rate change from 25 to 29.97 as the last
    // notice.
    kept.SetKeepSize(true);
    kept.SetRegulateTimecode(false);
    kept.SetFrameRate(25.0);
    CNoticeRecorder second;
    second.Listen(kept);
    kept.ShortCut(kDiscDvd, kTvNtsc, 7);
    EXPECT_EQ(second.Codes(), (std::vector<LONG>{Code("voux"), Code("vouz"), Code("vini")}));
}

TEST(VideoOutput, SavedFormAndRoundTrip)
{
    CVideoOutput output;
    output.SetWidth(720);
    output.SetHeight(576);
    output.SetVideoType(kVideoMjpeg);
    output.SetFrameRate(25.0);
    // Also sets the display ratio, which is why 16/9 appears twice in the expected keys.
    output.SetOriginalAspectRatio(16.0 / 9.0);
    output.SetKeepSize(true);
    output.SetRegulateTimecode(false);
    output.SetScaling(kScaleToFit);
    CRecordingStorage storage;
    output.Save(storage);
    CKeys expected;
    // The order is part of the saved form: header, width, height, display ratio, video type, rate,
    // original ratio, KeepSize, KeepFrameRate, RegulateTimecode, scaling. Load reads by position,
    // so a field moved in Save alone would land in another field.
    expected.Header(output)
        .S(720)
        .S(576)
        .D(16.0 / 9.0)
        .L(kVideoMjpeg)
        .D(25.0)
        .D(16.0 / 9.0)
        .B(true)
        .B(false)
        .B(false)
        .L(kScaleToFit);
    EXPECT_EQ(storage.Keys(), expected.Keys());

    CVideoOutput loaded;
    CNoticeRecorder recorder;
    recorder.Listen(loaded);
    loaded.Load(storage);
    // Loading takes over the saved object id, whereas a clone gets an id of its own.
    EXPECT_EQ(loaded.GetObjectId(), output.GetObjectId());
    EXPECT_EQ(loaded.GetWidth(), 720);
    EXPECT_EQ(loaded.GetHeight(), 576);
    EXPECT_EQ(loaded.GetAspectRatio(), 16.0 / 9.0);
    EXPECT_EQ(loaded.GetVideoType(), kVideoMjpeg);
    EXPECT_EQ(loaded.GetFrameRate(), 25.0);
    EXPECT_EQ(loaded.GetOriginalAspectRatio(), 16.0 / 9.0);
    EXPECT_TRUE(loaded.GetKeepSize());
    EXPECT_FALSE(loaded.GetKeepFrameRate());
    EXPECT_FALSE(loaded.GetRegulateTimecode());
    EXPECT_EQ(loaded.GetScaling(), kScaleToFit);
    // The loaded ratio was exact already: only the load itself is announced.
    EXPECT_EQ(recorder.Codes(), (std::vector<LONG>{msgObjectLoaded}));
}

// A stream as a damaged or hand-edited settings file could hold it.
void WriteVideoInfoStream(CPersistStorage& storage, USHORT width, USHORT height, double ratio,
                          double rate)
{
    // Writes the values in the order in which a CVideoInfo reads them, starting with three header
    // values. The braces fix the type of each literal. A CVideoOutput needs four more values,
    // which its test appends.
    storage.Save(ULONG{0});
    storage.Save(ULONG{7});
    storage.Save(ULONG{2000});
    storage.Save(width);
    storage.Save(height);
    storage.Save(ratio);
    storage.Save(LONG{0});
    storage.Save(rate);
    storage.Save(0.0); // original ratio
}

TEST(VideoOutput, LoadedSizeOrRateOutsideTheLimitsIsNotKept)
{
    // Loading applies the same limits as the setters: 10x20 at -25 comes back as 32x32 at 2.5,
    // while a valid 720x576 at 25 is unchanged.
    struct {
        USHORT width, height;
        double rate;
        USHORT keptWidth, keptHeight;
        double keptRate;
    } cases[] = {
        {0, 0, 0.0, 32, 32, 2.5},         {10, 20, -25.0, 32, 32, 2.5},
        {640, 480, kNan, 640, 480, 2.5},  {640, 480, kInf, 640, 480, 2.5},
        {640, 480, -kInf, 640, 480, 2.5}, {720, 576, 25.0, 720, 576, 25.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " @ " << c.rate);
        CPersistStorage storage;
        WriteVideoInfoStream(storage, c.width, c.height, 4.0 / 3.0, c.rate);
        // The output's own fields, in saved order: KeepSize, KeepFrameRate, RegulateTimecode and
        // scaling.
        storage.Save(false);
        storage.Save(false);
        storage.Save(true);
        storage.Save(LONG{2});
        CVideoOutput output;
        output.Load(storage);
        EXPECT_EQ(output.GetWidth(), c.keptWidth);
        EXPECT_EQ(output.GetHeight(), c.keptHeight);
        EXPECT_EQ(output.GetFrameRate(), c.keptRate);
        // Replacing a bad value must not shift the reading position; the load has to manage with
        // exactly the values written above.
        EXPECT_FALSE(storage.HasReadPastEnd());
    }
    // The probed description of an input keeps an unknown size, but never an unusable rate.
    for (double rate : {kNan, kInf, -3.0}) {
        CPersistStorage storage;
        // The 32 minimum belongs to the output alone, so the size of 0 survives here, and a bad
        // rate becomes 0.0 instead of 2.5.
        WriteVideoInfoStream(storage, 0, 0, 0.0, rate);
        CVideoInfo info;
        info.Load(storage);
        EXPECT_EQ(info.GetWidth(), 0);
        EXPECT_EQ(info.GetFrameRate(), 0.0) << rate;
    }
}

TEST(ImageInfo, LoadedCommonRatioBecomesExactAndIsAnnounced)
{
    // "%f" keeps six decimals: 4/3 comes back as 1.333333.
    CPersistStorage storage;
    storage.Save(ULONG{0});
    storage.Save(ULONG{3});
    storage.Save(ULONG{2000});
    storage.Save(USHORT{640});
    storage.Save(USHORT{480});
    storage.Save(1.333333);
    CImageInfo info;
    CNoticeRecorder recorder;
    recorder.Listen(info);
    info.Load(storage);
    EXPECT_EQ(info.GetAspectRatio(), 4.0 / 3.0);
    // The correction is announced before the load itself, so a listener that acts on
    // msgObjectLoaded already sees the exact ratio.
    EXPECT_EQ(recorder.Codes(), (std::vector<LONG>{Code("iink"), msgObjectLoaded}));
}

TEST(MediaInfo, CloneCopiesValuesNotIdentityOrListeners)
{
    CVideoOutput output;
    output.SetWidth(704);
    output.SetScaling(kPanScan);
    CNoticeRecorder recorder;
    recorder.Listen(output);
    // The clone comes back as a base pointer that the caller owns and deletes below.
    CPersistObject* clone = output.Clone();
    ASSERT_NE(clone, nullptr);
    // The static_cast below checks nothing at run time, so the type has to be established first.
    ASSERT_TRUE(clone->IsInstanceOf(kTypeIdVideoOutput));
    auto* copy = static_cast<CVideoOutput*>(clone);
    EXPECT_EQ(copy->GetWidth(), 704);
    EXPECT_EQ(copy->GetScaling(), kPanScan);
    EXPECT_NE(copy->GetObjectId(), output.GetObjectId());
    EXPECT_EQ(copy->GetListenerCount(), 0);
    // Changes the copy while the recorder still listens to the original; a shared listener list
    // would show up as a notice here.
    copy->SetWidth(100);
    EXPECT_TRUE(recorder.Codes().empty());
    delete clone;

    // The copy constructor has to follow the same rule as Clone: values are copied, but the id is
    // new and the listeners stay behind.
    CVideoOutput constructed(output);
    EXPECT_EQ(constructed.GetWidth(), 704);
    EXPECT_NE(constructed.GetObjectId(), output.GetObjectId());
    EXPECT_EQ(constructed.GetListenerCount(), 0);
}

TEST(MediaInfo, TypeIdsAndFamily)
{
    // Compared with a plain number, so this check does not depend on the Code helper.
    EXPECT_EQ(kTypeIdMediaInfo, 1835297126);
    CVideoOutput output;
    EXPECT_EQ(output.GetObjectType(), Code("vout"));
    // An output also counts as a video info and an image info, so code that tests for those types
    // accepts it.
    for (LONG type : {Code("vout"), Code("vinf"), Code("iinf")})
        EXPECT_TRUE(output.IsInstanceOf(type));
    // Neither an output nor an audio info belongs to the "mdif" family, so a test for that type
    // does not cover them.
    EXPECT_FALSE(output.IsInstanceOf(Code("mdif")));
    EXPECT_FALSE(CAudioInfo().IsInstanceOf(Code("mdif")));
    EXPECT_TRUE(CAudioInfo().IsInstanceOf(Code("ainf")));
    // Each class is made by the registry from its type id.
    for (LONG type : {Code("mdif"), Code("ainf"), Code("iinf"), Code("vinf"), Code("vout")}) {
        // Each call makes a new object that the caller must delete. Comparing its type with the
        // requested id shows that no id is registered for another class.
        CPersistObject* object = CMetaClassController::CreateOne(type);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetObjectType(), type);
        delete object;
    }
}

} // namespace
