// Slides and picture readers: the slide's duration refuses what cannot be a length of time, and
// both classes save their parts in order, key by key, and load them back.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "appkit/CRegistryPersistStorage.h"
#include "core/CMetaClass.h"
#include "media/CImageReader.h"
#include "media/CSlideInfo.h"
#include "media/CSlideShow.h"
#include "media/CSlideShowMonitor.h"
#include "media/tests/MediaKeys.h"
#include "media/tests/MediaTestSupport.h"
#include "platform/win32/Profile.h"
#include "testsupport/TempHome.h"

using namespace mediatest;

namespace {

// Each refused value needs its own check. NaN fails every ordered comparison, so a test for "zero
// or less" alone would let it through, and positive infinity is above zero but not finite.
TEST(SlideInfo, ADurationMustBeAFiniteTimeAboveZero)
{
    CSlideInfo slide;
    EXPECT_EQ(slide.GetDuration(), 3.0);
    CNoticeRecorder recorder;
    recorder.Listen(slide);
    const double refused[] = {0.0,
                              -0.0,
                              -2.0,
                              std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()};
    for (double seconds : refused) {
        SCOPED_TRACE(seconds);
        EXPECT_FALSE(slide.SetDuration(seconds));
        EXPECT_EQ(slide.GetDuration(), 3.0);
    }
    // A refused call sends no notice, so listeners hear only of real changes.
    EXPECT_TRUE(recorder.Codes().empty());
    // A single slide may be this short, although a slide show refuses the same value for its
    // slides.
    EXPECT_TRUE(slide.SetDuration(0.02));
    EXPECT_EQ(slide.GetDuration(), 0.02);
    EXPECT_EQ(recorder.Codes(), std::vector<LONG>{Code("slie")});
    slide.RemoveListener(&recorder);
}

// The slide is itself a picture, so width, height and ratio follow its own header directly, with
// no second header between them. The ratio is derived: 800 / 600 gives 4.0 / 3.0.
TEST(SlideInfo, SavesThePictureThenItsFileThenTheDurationAndLoadsThemBack)
{
    CSlideInfo slide;
    slide.SetWidth(800);
    slide.SetHeight(600);
    slide.GetImageFile().SetFilePath("/pictures/beach day.jpg");
    slide.SetDuration(4.5);
    CRecordingStorage storage;
    slide.Save(storage);
    CKeys expected;
    expected.Header(slide).S(800).S(600).D(4.0 / 3.0);
    AppendFile(expected, slide.GetImageFile());
    expected.D(4.5);
    EXPECT_EQ(storage.Keys(), expected.Keys());

    CSlideInfo loaded;
    loaded.Load(storage);
    // No byte may be left over. A load that stopped early could still show the right values below,
    // yet would leave whatever is stored next in the stream out of step.
    EXPECT_FALSE(storage.CanRead(1));
    EXPECT_EQ(loaded.GetWidth(), 800);
    EXPECT_EQ(loaded.GetHeight(), 600);
    EXPECT_EQ(loaded.GetAspectRatio(), 4.0 / 3.0);
    EXPECT_EQ(Str(loaded.GetImageFile().GetFilePath()), "/pictures/beach day.jpg");
    EXPECT_EQ(loaded.GetDuration(), 4.5);

    // The numbered-key form, key by key.
    CTextKeyStorage keys;
    slide.Save(keys);
    CSlideInfo fromKeys;
    fromKeys.Load(keys);
    // Counts the keys consumed, which catches a key that is written but never read back.
    EXPECT_EQ(keys.GetKeysRead(), keys.Keys().size());
    CTextKeyStorage again;
    fromKeys.Save(again);
    EXPECT_EQ(again.Keys(), keys.Keys());
    EXPECT_EQ(fromKeys.GetDuration(), 4.5);
}

// Unlike the slide, the reader holds its picture as a separate object, so a second header stands
// between the file and the 1920 by 1080 size.
TEST(ImageReader, SavesItsFileThenItsPictureAndLoadsThemBack)
{
    CImageReader reader;
    reader.GetInputFile().SetFilePath("/pictures/a.png");
    reader.GetImageInfo().SetWidth(1920);
    reader.GetImageInfo().SetHeight(1080);
    CRecordingStorage storage;
    reader.Save(storage);
    CKeys expected;
    expected.Header(reader);
    AppendFile(expected, reader.GetInputFile());
    expected.Header(reader.GetImageInfo()).S(1920).S(1080).D(16.0 / 9.0);
    EXPECT_EQ(storage.Keys(), expected.Keys());

    CImageReader loaded;
    loaded.Load(storage);
    EXPECT_FALSE(storage.CanRead(1));
    EXPECT_EQ(Str(loaded.GetInputFile().GetFilePath()), "/pictures/a.png");
    EXPECT_EQ(loaded.GetImageInfo().GetWidth(), 1920);
    EXPECT_EQ(loaded.GetImageInfo().GetHeight(), 1080);
    EXPECT_EQ(loaded.GetImageInfo().GetAspectRatio(), 16.0 / 9.0);
}

// Compares three forms of one object: the keys collected in memory, the entries of a real INI
// file, and the keys saved by an object loaded from that file. The spaces in the slide's path
// check that such texts survive the file.
TEST(SlideInfo, BothClassesRoundTripThroughAnIniFileKeyByKey)
{
    kttest::TempHome home;
    CSlideInfo slide;
    slide.SetWidth(640);
    slide.SetHeight(360);
    slide.GetImageFile().SetFilePath("/pictures/wide one.png");
    slide.SetDuration(2.75);
    CImageReader reader;
    reader.GetInputFile().SetFilePath("/pictures/b.bmp");
    reader.GetImageInfo().SetWidth(90);
    reader.GetImageInfo().SetHeight(90);
    // Both classes run through the same steps by way of their common base, so nothing below
    // depends on which one is being tested.
    for (CPersistObject* object : std::initializer_list<CPersistObject*>{&slide, &reader}) {
        SCOPED_TRACE(object == &slide ? "slide" : "reader");
        // Both passes use the same file and section. The comparison covers just the key numbers
        // the current object writes.
        const std::string path = home.Path() + "/object.ini";
        CTextKeyStorage expected;
        object->Save(expected);
        {
            // The inner block ends the storage's life before the file is read, so nothing is still
            // held by it when the keys are compared.
            CRegistryPersistStorage storage("Settings", path.c_str());
            object->Save(storage);
        }
        for (size_t i = 0; i < expected.Keys().size(); ++i) {
            char buffer[1024] = {};
            // The default text comes back only when the key is absent, so a missing key can be
            // told from one that holds an empty text. The buffer takes texts of up to 1023
            // characters.
            GetPrivateProfileStringA("Settings", std::to_string(i).c_str(), "<missing>", buffer,
                                     sizeof buffer, path.c_str());
            EXPECT_EQ(std::string(buffer), expected.Keys()[i]) << "key " << i;
        }
        // The new object is made from the type id alone, so its values can only come from the file
        // or its own defaults. It is deleted at the end of each pass.
        CPersistObject* loaded = CMetaClassController::CreateOne(object->GetObjectType());
        ASSERT_NE(loaded, nullptr);
        {
            CRegistryPersistStorage storage("Settings", path.c_str());
            loaded->Load(storage);
            // Loading must find everything it asks for in the file.
            EXPECT_FALSE(storage.HasLostData());
        }
        CTextKeyStorage again;
        loaded->Save(again);
        EXPECT_EQ(again.Keys(), expected.Keys());
        delete loaded;
    }
}

// A slide with its picture and a duration of its own; the caller owns it.
CSlideInfo* NewSlide(const char* path, double duration)
{
    auto* slide = new CSlideInfo;
    slide->GetImageFile().SetFilePath(path);
    slide->SetWidth(320);
    slide->SetHeight(240);
    // The result is ignored, so a refused duration would leave the slide at its default of 3 s.
    // The durations used in this file are all accepted.
    slide->SetDuration(duration);
    return slide;
}

// The limit itself is refused: 1.0 / 30.0 does not pass, nor does 0.02, which a single slide would
// take. A refused value leaves the show at 3 s and must not reach the slides.
TEST(SlideShow, ADurationOfAtMostAThirtiethOrNoNumberIsRefusedAndAnAcceptedOneReachesEverySlide)
{
    CSlideShow show;
    show.AddSlide(NewSlide("/p/a.png", 10));
    show.AddSlide(NewSlide("/p/b.png", 7));
    for (double seconds : {0.02, 1.0 / 30.0, 0.0, -4.0, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(seconds);
        EXPECT_FALSE(show.SetSlideDuration(seconds));
        EXPECT_EQ(show.GetSlideDuration(), 3.0);
    }
    EXPECT_EQ(show.GetSlide(0)->GetDuration(), 10.0) << "AddSlide keeps a slide's own duration";
    CNoticeRecorder first;
    CNoticeRecorder second;
    // One recorder per slide shows that each slide sends its own notice exactly once when the
    // show's duration changes.
    first.Listen(*show.GetSlide(0));
    second.Listen(*show.GetSlide(1));
    EXPECT_TRUE(show.SetSlideDuration(5));
    EXPECT_EQ(first.Codes(), std::vector<LONG>{Code("slie")});
    EXPECT_EQ(second.Codes(), std::vector<LONG>{Code("slie")});
    // The slide's own 7 s are overwritten. A duration set on the show replaces individual ones,
    // while AddSlide leaves them alone.
    EXPECT_EQ(show.GetSlide(1)->GetDuration(), 5.0);
    show.GetSlide(0)->RemoveListener(&first);
    show.GetSlide(1)->RemoveListener(&second);

    // AddSlideAt gives the slide the show's duration; an index beyond the end appends.
    show.SetSlideDuration(4);
    CSlideInfo* inserted = NewSlide("/p/c.png", 10);
    show.AddSlideAt(inserted, 1);
    EXPECT_EQ(inserted->GetDuration(), 4.0);
    // The order is now a, c, b.
    EXPECT_EQ(show.GetSlideIndex(inserted), 1);
    CSlideInfo* last = NewSlide("/p/d.png", 10);
    show.AddSlideAt(last, 99);
    // Index 99 lies beyond the three slides present, so the new one lands at index 3.
    EXPECT_EQ(show.GetSlideIndex(last), 3);
    // A null slide is ignored and the count stays at 4.
    show.AddSlideAt(nullptr, 0);
    EXPECT_EQ(show.GetSlideCount(), 4);
    show.RemoveSlide(inserted);
    EXPECT_EQ(show.GetSlideCount(), 3);
    // An index beyond the end gives null, so callers must check the result before using it.
    EXPECT_EQ(show.GetSlide(5), nullptr);
    delete inserted; // the caller owns a removed slide again
}

// The flag depends on the sound file's path, so the order matters: the first attempt fails without
// a notice, and the same call succeeds once a path is set.
TEST(SlideShow, AutoDurationNeedsASoundFileAndIsNotSaved)
{
    CSlideShow show;
    CNoticeRecorder recorder;
    recorder.Listen(show);
    EXPECT_FALSE(show.SetAutoDuration(true));
    EXPECT_TRUE(recorder.Codes().empty());
    show.GetInputFile().SetFilePath("/music/a.wav");
    EXPECT_TRUE(show.SetAutoDuration(true));
    // Setting the path and switching the flag on leave exactly one notice between them.
    EXPECT_EQ(recorder.Codes(), std::vector<LONG>{Code("slsh")});
    show.RemoveListener(&recorder);

    show.SetSlideDuration(2.5);
    show.AddSlide(NewSlide("/p/a.png", 2.5));
    show.AddSlide(NewSlide("/p/b.png", 6));
    CRecordingStorage storage;
    show.Save(storage);
    CSlideShow loaded;
    loaded.Load(storage);
    EXPECT_FALSE(storage.CanRead(1));
    // The flag comes back off even though the sound's path is restored, so it has to be switched
    // on again after a load.
    EXPECT_FALSE(loaded.GetAutoDuration());
    EXPECT_EQ(loaded.GetSlideDuration(), 2.5);
    ASSERT_EQ(loaded.GetSlideCount(), 2);
    EXPECT_EQ(Str(loaded.GetSlide(1)->GetImageFile().GetFilePath()), "/p/b.png");
    // The second slide keeps its own 6 s beside the show's 2.5 s: loading does not spread the
    // show's duration over the slides.
    EXPECT_EQ(loaded.GetSlide(1)->GetDuration(), 6.0);
    EXPECT_EQ(loaded.GetSlide(1)->GetWidth(), 320);
    EXPECT_EQ(Str(loaded.GetInputFile().GetFilePath()), "/music/a.wav");
    CRecordingStorage again;
    loaded.Save(again);
    EXPECT_EQ(again.Keys(), storage.Keys());
}

// While the flag is on, the monitor divides the sound's length by the number of slides, whichever
// of the two changes. With 80 s, 20 slides get 4 s each and 19 get about 4.21 s.
TEST(SlideShowMonitor, DurationsFollowTheSoundAndTheSlides)
{
    CSlideShow show;
    CSlideShowMonitor monitor;
    monitor.SetSlideShow(&show);
    show.GetInputFile().SetFilePath("/music/a.wav");
    // The path must be set before this call, or the flag would be refused and the durations below
    // would never follow.
    ASSERT_TRUE(show.SetAutoDuration(true));
    for (int i = 0; i < 20; ++i)
        show.AddSlide(NewSlide("/p/x.png", 1));
    // The probed length as the media bridge sets it, through the sound's setter.
    static_cast<CAudioInput&>(show.GetVideoInput()).SetDuration(80);
    EXPECT_EQ(show.GetSlideDuration(), 4.0);
    // The computed duration reaches the slides too, replacing the 1 s they were made with.
    EXPECT_EQ(show.GetSlide(19)->GetDuration(), 4.0);
    CSlideInfo* first = show.GetSlide(0);
    show.RemoveSlide(first); // 19 slides
    delete first;
    EXPECT_DOUBLE_EQ(show.GetSlideDuration(), 80.0 / 19);
    // A length that would show each slide for 0.02 s: refused, the duration stays.
    static_cast<CAudioInput&>(show.GetVideoInput()).SetDuration(0.02 * 19);
    EXPECT_DOUBLE_EQ(show.GetSlideDuration(), 80.0 / 19);

    // The sound's path cleared: AutoDuration goes off; removing every slide keeps the duration.
    show.GetInputFile().SetFilePath("");
    EXPECT_FALSE(show.GetAutoDuration());
    // Removing index 0 moves the next slide to the front, so the loop ends when none is left. Each
    // removed slide belongs to the caller, who deletes it.
    while (show.GetSlideCount() > 0) {
        CSlideInfo* slide = show.GetSlide(0);
        show.RemoveSlide(slide);
        delete slide;
    }
    // With the flag off, the falling count no longer changes the duration.
    EXPECT_DOUBLE_EQ(show.GetSlideDuration(), 80.0 / 19);
    // With AutoDuration on and no slide left, 3 s.
    show.GetInputFile().SetFilePath("/music/a.wav");
    show.SetAutoDuration(true);
    // With no slides there is nothing to divide by, so the default of 3 s is used.
    EXPECT_EQ(show.GetSlideDuration(), 3.0);
}

// The monitor outlives the show here. When the show is destroyed, the monitor must drop every
// object it followed, or its next update would use a dead show.
TEST(SlideShowMonitor, AShowDestroyedFirstIsForgotten)
{
    CSlideShowMonitor monitor;
    {
        CSlideShow show;
        monitor.SetSlideShow(&show);
        EXPECT_GT(monitor.GetBroadcasterCount(), 0);
    }
    EXPECT_EQ(monitor.GetBroadcasterCount(), 0);
    monitor.UpdateSlideDuration(); // nothing to update, nothing followed
}

} // namespace
