// Slides and picture readers: the slide's duration refuses what cannot be a length of time, and
// both classes save their parts in order, key by key, and load them back.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "appkit/CRegistryPersistStorage.h"
#include "core/CMetaClass.h"
#include "media/CImageReader.h"
#include "media/CSlideInfo.h"
#include "media/tests/MediaKeys.h"
#include "media/tests/MediaTestSupport.h"
#include "platform/win32/Profile.h"
#include "testsupport/TempHome.h"

using namespace mediatest;

namespace {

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
    EXPECT_TRUE(recorder.Codes().empty());
    EXPECT_TRUE(slide.SetDuration(0.02));
    EXPECT_EQ(slide.GetDuration(), 0.02);
    EXPECT_EQ(recorder.Codes(), std::vector<LONG>{Code("slie")});
    slide.RemoveListener(&recorder);
}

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
    EXPECT_EQ(keys.GetKeysRead(), keys.Keys().size());
    CTextKeyStorage again;
    fromKeys.Save(again);
    EXPECT_EQ(again.Keys(), keys.Keys());
    EXPECT_EQ(fromKeys.GetDuration(), 4.5);
}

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
    for (CPersistObject* object : std::initializer_list<CPersistObject*>{&slide, &reader}) {
        SCOPED_TRACE(object == &slide ? "slide" : "reader");
        const std::string path = home.Path() + "/object.ini";
        CTextKeyStorage expected;
        object->Save(expected);
        {
            CRegistryPersistStorage storage("Settings", path.c_str());
            object->Save(storage);
        }
        for (size_t i = 0; i < expected.Keys().size(); ++i) {
            char buffer[1024] = {};
            GetPrivateProfileStringA("Settings", std::to_string(i).c_str(), "<missing>", buffer,
                                     sizeof buffer, path.c_str());
            EXPECT_EQ(std::string(buffer), expected.Keys()[i]) << "key " << i;
        }
        CPersistObject* loaded = CMetaClassController::CreateOne(object->GetObjectType());
        ASSERT_NE(loaded, nullptr);
        {
            CRegistryPersistStorage storage("Settings", path.c_str());
            loaded->Load(storage);
            EXPECT_FALSE(storage.HasLostData());
        }
        CTextKeyStorage again;
        loaded->Save(again);
        EXPECT_EQ(again.Keys(), expected.Keys());
        delete loaded;
    }
}

} // namespace
