// The slide-show feeder: slide spans from the durations before them, rendering into the feeder's
// picture, and slides that do not exist or do not load.
#include "sysutil/CSlideShowFeeder.h"

#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "testsupport/QtTestApp.h"
#include "testsupport/TempHome.h"

namespace {

TEST(CSlideShowFeederTest, SlidesStartWhereTheDurationsBeforeThemEnd)
{
    ASSERT_TRUE(kttest::EnsureQtApp());
    const std::string folder = kttest::MakeTempDir("lumetra-slides");
    const std::string picture = folder + "/slide.png";
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(picture)));

    CSlideShowFeeder feeder;
    feeder.SetBitmapWidth(32);
    feeder.SetBitmapHeight(24);
    feeder.AddFile(picture.c_str(), 3.0, 0);
    feeder.AddFile((folder + "/missing.png").c_str(), 5.0, 0);
    feeder.AddFile(picture.c_str(), 2.0, 0);
    EXPECT_EQ(feeder.GetStartTime(0), 0.0);
    EXPECT_EQ(feeder.GetStartTime(1), 3.0);
    EXPECT_EQ(feeder.GetStartTime(2), 8.0);
    double start = -1, stop = -1;
    ASSERT_TRUE(feeder.Render(2, start, stop));
    EXPECT_EQ(start, 8.0);
    EXPECT_EQ(stop, 10.0);
    // RGB32, bottom-up: the middle pixel is the picture's red.
    const unsigned char* middle = feeder.GetBuffer() + (12 * 32 + 16) * 4;
    EXPECT_GT(middle[2], 200);
    EXPECT_LT(middle[1], 40);
    // A picture that does not load fails once its span is known; no slide, no span.
    start = stop = -1;
    EXPECT_FALSE(feeder.Render(1, start, stop));
    EXPECT_EQ(start, 3.0);
    EXPECT_EQ(stop, 8.0);
    EXPECT_EQ(feeder.GetFile(3), nullptr);
    EXPECT_FALSE(feeder.Render(3, start, stop));
    // No picture size: nothing renders.
    CSlideShowFeeder empty;
    empty.AddFile(picture.c_str(), 1.0, 0);
    EXPECT_FALSE(empty.Render(0, start, stop));
    feeder.Reset();
    EXPECT_EQ(feeder.GetFileCount(), 0);
    EXPECT_EQ(feeder.GetStartTime(2), 0.0);
    kttest::RemoveTree(folder);
}

} // namespace
