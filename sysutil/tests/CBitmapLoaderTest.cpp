// The loaders: picture files and bitmap resources of a module by its name, the sign of the
// height, the rows of each loader and files that do not load.
#include "sysutil/CBitmapLoader.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <string>

#include "sysutil/CDcBitmapLoader.h"
#include "sysutil/tests/data/SysutilTestIds.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TempHome.h"

namespace {

const QColor kQuarters[4] = {QColor(220, 30, 30), QColor(30, 200, 40), QColor(20, 40, 210),
                             QColor(240, 230, 20)};

QColor QuarterAt(int x, int y, int width, int height)
{
    return kQuarters[(y * 2 / height) * 2 + x * 2 / width];
}

// The colour of pixel (x, y counted from the top) in 32-bit rows that run top to bottom or not.
QColor PixelOf(const std::vector<unsigned char>& data, int width, int height, int x, int y,
               bool topDown)
{
    const int row = topDown ? y : height - 1 - y;
    const unsigned char* p = data.data() + (static_cast<size_t>(row) * width + x) * 4;
    return QColor(p[2], p[1], p[0]);
}

// Every pixel of the loaded picture shows its quarter's colour.
void ExpectQuarters(const CBitmapLoader& loader, int width, int height)
{
    ASSERT_EQ(loader.GetWidth(), width);
    ASSERT_EQ(std::abs(loader.GetHeight()), height);
    EXPECT_EQ(loader.GetColor(), kColorRgb32);
    const std::vector<unsigned char> data = loader.GetData();
    ASSERT_EQ(data.size(), static_cast<size_t>(width) * height * 4);
    const bool topDown = loader.GetHeight() < 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(PixelOf(data, width, height, x, y, topDown), QuarterAt(x, y, width, height))
                << x << "," << y;
}

void ExpectNothingLoaded(const CBitmapLoader& loader)
{
    EXPECT_EQ(loader.GetBitmap(), nullptr);
    EXPECT_EQ(loader.GetWidth(), 0);
    EXPECT_EQ(loader.GetHeight(), 0);
    EXPECT_EQ(loader.GetColor(), kColorNone);
    EXPECT_TRUE(loader.GetData().empty());
}

class BitmapLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kttest::EnsureQtApp());
        dir = kttest::MakeTempDir("loader");
        QImage image(40, 30, QImage::Format_RGB32);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                image.setPixelColor(x, y, QuarterAt(x, y, 40, 30));
        picture = dir + "/quarters.png";
        ASSERT_TRUE(image.save(QString::fromStdString(picture), "png"));
    }
    void TearDown() override { kttest::RemoveTree(dir); }
    std::string dir;
    std::string picture;
};

TEST_F(BitmapLoaderTest, APlainLoaderGivesTopDownRowsAndADcLoaderItsBottomUpCopy)
{
    CBitmapLoader plain;
    ASSERT_TRUE(plain.Load(picture.c_str()));
    EXPECT_EQ(plain.GetHeight(), -30);
    ExpectQuarters(plain, 40, 30);

    CDcBitmapLoader dc;
    ASSERT_TRUE(dc.Load(picture.c_str()));
    EXPECT_EQ(dc.GetHeight(), 30);
    ExpectQuarters(dc, 40, 30);
    // Its bitmap is the 32-bit section of the copy, bottom-up.
    DIBSECTION section{};
    ASSERT_EQ(GetObjectA(dc.GetBitmap(), sizeof(section), &section),
              static_cast<int>(sizeof(section)));
    EXPECT_EQ(section.dsBmih.biBitCount, 32);
    EXPECT_EQ(section.dsBmih.biHeight, 30);

    dc.Detach();
    ExpectNothingLoaded(dc);
    plain.Detach();
    ExpectNothingLoaded(plain);
}

TEST_F(BitmapLoaderTest, FilesThatDoNotLoadLeaveNoPicture)
{
    const std::string missing = dir + "/missing.png";
    for (const std::string& path : {missing, dir, std::string()}) {
        SCOPED_TRACE(path);
        CBitmapLoader plain;
        CDcBitmapLoader dc;
        for (CBitmapLoader* loader : {&plain, static_cast<CBitmapLoader*>(&dc)}) {
            ASSERT_TRUE(loader->Load(picture.c_str()));
            EXPECT_FALSE(loader->Load(path.c_str())); // and the previous picture is gone
            ExpectNothingLoaded(*loader);
        }
    }
}

// The test program's own resources hold a 6 x 4 picture of the same quarters.
TEST_F(BitmapLoaderTest, BitmapResourcesLoadFromTheModuleOfThatName)
{
    for (const char* name : {"ktsys_tests", "KTSYS_TESTS.EXE", "/any/folder/ktsys_tests",
                             static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(name != nullptr ? name : "(the program)");
        CBitmapLoader plain;
        ASSERT_TRUE(plain.Load(name, IDB_TEST_QUARTERS));
        EXPECT_EQ(plain.GetHeight(), -4);
        ExpectQuarters(plain, 6, 4);
        CDcBitmapLoader dc;
        ASSERT_TRUE(dc.Load(name, IDB_TEST_QUARTERS));
        EXPECT_EQ(dc.GetHeight(), 4);
        ExpectQuarters(dc, 6, 4);
    }

    // No such bitmap in the module, or no module of that name: the rest of the resource chain is
    // not searched.
    CDcBitmapLoader loader;
    ASSERT_TRUE(loader.Load(picture.c_str()));
    EXPECT_FALSE(loader.Load("ktsys_tests", IDB_TEST_QUARTERS + 1));
    ExpectNothingLoaded(loader);
    for (const char* name : {"ktappkit.dll", "ktsys_test", "quarters.bmp"}) {
        EXPECT_FALSE(loader.Load(name, IDB_TEST_QUARTERS)) << name;
        ExpectNothingLoaded(loader);
    }
}

} // namespace
