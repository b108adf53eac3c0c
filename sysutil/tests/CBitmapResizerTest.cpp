// The bitmap resizer: picture files of each kind scaled into its DIB section, rescaling without
// reading the file again, and files that do not load.
#include "sysutil/CBitmapResizer.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/av/TestClips.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TempHome.h"

namespace {

// A picture of four coloured quarters, 40 x 30.
QImage Quarters()
{
    QImage image(40, 30, QImage::Format_RGB32);
    const QColor colors[4] = {QColor(220, 30, 30), QColor(30, 200, 40), QColor(20, 40, 210),
                              QColor(240, 230, 20)};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, colors[(y * 2 / image.height()) * 2 + x * 2 / image.width()]);
    return image;
}

// The colour of the resizer's pixel (x, y counted from the top), from its DIB bits.
QColor PixelOf(CBitmapResizer& resizer, int x, int y, bool topDown)
{
    const unsigned char* bits = resizer.GetBuffer();
    const int row = topDown ? y : resizer.GetBitmapHeight() - 1 - y;
    const unsigned char* p = bits + (static_cast<size_t>(row) * resizer.GetBitmapWidth() + x) * 4;
    return QColor(p[2], p[1], p[0]);
}

bool Near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Each quarter's centre in the scaled picture shows that quarter's colour of the source.
void ExpectQuarters(CBitmapResizer& resizer, const QImage& source, bool topDown, int tolerance)
{
    const int w = resizer.GetBitmapWidth();
    const int h = resizer.GetBitmapHeight();
    for (int qy = 0; qy < 2; ++qy)
        for (int qx = 0; qx < 2; ++qx) {
            const QColor want = source.pixelColor(source.width() * (2 * qx + 1) / 4,
                                                  source.height() * (2 * qy + 1) / 4);
            const QColor got =
                PixelOf(resizer, w * (2 * qx + 1) / 4, h * (2 * qy + 1) / 4, topDown);
            EXPECT_TRUE(Near(got, want, tolerance))
                << "quarter " << qx << "," << qy << ": " << got.name().toStdString() << " for "
                << want.name().toStdString();
        }
}

class BitmapResizerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kttest::EnsureQtApp());
        dir = kttest::MakeTempDir("resizer");
    }
    void TearDown() override { kttest::RemoveTree(dir); }
    std::string Write(const QImage& image, const char* format)
    {
        const std::string path = dir + "/picture." + format;
        EXPECT_TRUE(image.save(QString::fromStdString(path), format, 100)) << format;
        return path;
    }
    std::string dir;
};

TEST_F(BitmapResizerTest, ScalesEachKindOfPictureFile)
{
    const QImage source = Quarters();
    struct Case {
        const char* format;
        int tolerance; // JPEG is lossy
    };
    for (const Case& c : {Case{"png", 0}, Case{"bmp", 0}, Case{"jpg", 24}}) {
        if (!QImageWriter::supportedImageFormats().contains(c.format))
            continue; // Qt without that writer: nothing to make the file with
        SCOPED_TRACE(c.format);
        CBitmapResizer resizer;
        resizer.SetFilePath(Write(source, c.format).c_str());
        resizer.SetBitmapWidth(100);
        resizer.SetBitmapHeight(64);
        ASSERT_NE(resizer.GetBitmap(), nullptr);
        ASSERT_NE(resizer.GetDc(), nullptr);
        EXPECT_TRUE(resizer.HasPicture());
        BITMAP info{};
        ASSERT_NE(GetObjectA(resizer.GetBitmap(), sizeof(info), &info), 0);
        EXPECT_EQ(info.bmWidth, 100);
        EXPECT_EQ(std::abs(info.bmHeight), 64);
        EXPECT_EQ(resizer.GetBufferSize(), 100u * 64u * 4u);
        ExpectQuarters(resizer, source, false, c.tolerance);
    }
}

// GIF pictures, which Qt only reads, are made by FFmpeg's GIF encoder; the resizer shows one
// exactly as it shows the same pixels from a PNG.
TEST_F(BitmapResizerTest, GifPicturesScaleAsTheirPixels)
{
    av::testing::ClipSpec recipe;
    recipe.container = "gif";
    recipe.videoCodec = "gif";
    recipe.width = 40;
    recipe.height = 30;
    recipe.frames = 1;
    const std::string gif = dir + "/clip.gif";
    std::string error;
    ASSERT_TRUE(av::testing::WriteClip(recipe, gif, &error)) << error;
    const QImage pixels(QString::fromStdString(gif));
    ASSERT_FALSE(pixels.isNull());
    EXPECT_NE(pixels.pixel(0, 0), pixels.pixel(39, 29)); // a picture, not one colour
    const std::string png = Write(pixels.convertToFormat(QImage::Format_RGB32), "png");

    CBitmapResizer fromGif;
    CBitmapResizer fromPng;
    for (CBitmapResizer* resizer : {&fromGif, &fromPng}) {
        resizer->SetFilePath((resizer == &fromGif ? gif : png).c_str());
        resizer->SetBitmapWidth(90);
        resizer->SetBitmapHeight(50);
        ASSERT_NE(resizer->GetBitmap(), nullptr);
        EXPECT_TRUE(resizer->HasPicture());
    }
    ASSERT_EQ(fromGif.GetBufferSize(), fromPng.GetBufferSize());
    EXPECT_EQ(std::memcmp(fromGif.GetBuffer(), fromPng.GetBuffer(), fromGif.GetBufferSize()), 0);
}

TEST_F(BitmapResizerTest, ANewSizeRescalesWithoutReadingTheFileAgain)
{
    const QImage source = Quarters();
    const std::string path = Write(source, "png");
    CBitmapResizer resizer;
    resizer.SetFilePath(path.c_str());
    resizer.SetBitmapWidth(60);
    resizer.SetBitmapHeight(40);
    ASSERT_NE(resizer.GetBitmap(), nullptr);
    ASSERT_EQ(std::remove(path.c_str()), 0);

    resizer.SetBitmapWidth(30);
    resizer.SetNegativeHeight(true);
    resizer.SetBitmapHeight(20);
    ASSERT_NE(resizer.GetBitmap(), nullptr);
    BITMAP info{};
    GetObjectA(resizer.GetBitmap(), sizeof(info), &info);
    EXPECT_EQ(info.bmWidth, 30);
    ExpectQuarters(resizer, source, true, 0);

    // A new path drops the picture: this one is gone now.
    resizer.SetFilePath((dir + "/other.png").c_str());
    resizer.GetBitmap();
    EXPECT_FALSE(resizer.HasPicture());
}

// The file is read once per path: a new picture written under the same path shows only once the
// path has changed and come back.
TEST_F(BitmapResizerTest, ANewSizeOrColourDoesNotReadAReplacedFile)
{
    const QImage first = Quarters();
    const std::string path = Write(first, "png");
    CBitmapResizer resizer;
    resizer.SetFilePath(path.c_str());
    resizer.SetBitmapWidth(60);
    resizer.SetBitmapHeight(40);
    ASSERT_NE(resizer.GetBitmap(), nullptr);
    const QImage second = first.mirrored(true, true);
    ASSERT_EQ(Write(second, "png"), path);

    resizer.SetBitmapWidth(32);
    resizer.SetColor(kColorRgb24);
    resizer.SetColor(kColorRgb32);
    ASSERT_NE(resizer.GetBitmap(), nullptr);
    BITMAP info{};
    GetObjectA(resizer.GetBitmap(), sizeof(info), &info);
    EXPECT_EQ(info.bmWidth, 32);
    ExpectQuarters(resizer, first, false, 0);

    resizer.SetFilePath(path.c_str()); // the same path: nothing changes
    resizer.GetBitmap();
    ExpectQuarters(resizer, first, false, 0);
    resizer.SetFilePath((dir + "/other.png").c_str());
    resizer.SetFilePath(path.c_str());
    ASSERT_NE(resizer.GetBitmap(), nullptr);
    ExpectQuarters(resizer, second, false, 0);
}

// A 16-bit resizer scales into its 5-6-5 section, which a blit shows in the picture's colours.
TEST_F(BitmapResizerTest, SixteenBitPicturesBlitInTheirColours)
{
    const QImage source = Quarters();
    CBitmapResizer resizer;
    resizer.SetColor(kColorRgb565);
    resizer.SetFilePath(Write(source, "png").c_str());
    resizer.SetBitmapWidth(40);
    resizer.SetBitmapHeight(30);
    HBITMAP bitmap = resizer.GetBitmap();
    HDC dc = resizer.GetDc();
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(dc, nullptr);
    DIBSECTION section{};
    ASSERT_EQ(GetObjectA(bitmap, sizeof(section), &section), static_cast<int>(sizeof(section)));
    EXPECT_EQ(section.dsBmih.biBitCount, 16);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    for (int qy = 0; qy < 2; ++qy)
        for (int qx = 0; qx < 2; ++qx) {
            const int x = 40 * (2 * qx + 1) / 4;
            const int y = 30 * (2 * qy + 1) / 4;
            const COLORREF got = GetPixel(dc, x, y);
            EXPECT_TRUE(Near(QColor(GetRValue(got), GetGValue(got), GetBValue(got)),
                             source.pixelColor(x, y), 8))
                << "quarter " << qx << "," << qy;
        }
    SelectObject(dc, previous);
}

TEST_F(BitmapResizerTest, FilesThatDoNotLoadAndZeroSizes)
{
    const std::string missing = dir + "/missing.png";
    const std::string garbage = dir + "/garbage.png";
    std::FILE* f = std::fopen(garbage.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a picture at all", f);
    std::fclose(f);
    for (const std::string& path : {missing, garbage, std::string()}) {
        CBitmapResizer resizer;
        resizer.SetFilePath(path.c_str());
        resizer.SetBitmapWidth(20);
        resizer.SetBitmapHeight(10);
        EXPECT_NE(resizer.GetBitmap(), nullptr)
            << path; // the buffer is made, nothing scaled into it
        EXPECT_FALSE(resizer.HasPicture()) << path;
    }

    // A failed load is not tried again until the path changes.
    CBitmapResizer resizer;
    resizer.SetFilePath(missing.c_str());
    resizer.SetBitmapWidth(20);
    resizer.SetBitmapHeight(10);
    resizer.GetBitmap();
    Write(Quarters(), "png");
    ASSERT_EQ(std::rename((dir + "/picture.png").c_str(), missing.c_str()), 0);
    resizer.SetBitmapWidth(21);
    resizer.GetBitmap();
    EXPECT_FALSE(resizer.HasPicture());
    resizer.SetFilePath(garbage.c_str());
    resizer.SetFilePath(missing.c_str());
    resizer.GetBitmap();
    EXPECT_TRUE(resizer.HasPicture());

    // No size, no buffer.
    resizer.SetBitmapWidth(0);
    EXPECT_EQ(resizer.GetBitmap(), nullptr);
    EXPECT_EQ(resizer.GetDc(), nullptr);
}

} // namespace
