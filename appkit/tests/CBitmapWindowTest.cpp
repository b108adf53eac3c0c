// The bitmap window: it paints its picture file scaled to its client area, follows resizes,
// and paints nothing for a file that does not load or a zero size.
#include "appkit/CBitmapWindow.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cstdio>
#include <string>

#include "platform/user/Styles.h"
#include "platform/user/WindowImage.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TempHome.h"

namespace {

class BitmapWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kttest::EnsureQtApp());
        dir = kttest::MakeTempDir("bitmapwindow");
        // Left half red, right half blue; top band green.
        picture = QImage(32, 24, QImage::Format_RGB32);
        picture.fill(QColor(210, 20, 20));
        for (int y = 0; y < picture.height(); ++y)
            for (int x = picture.width() / 2; x < picture.width(); ++x)
                picture.setPixelColor(x, y, QColor(20, 30, 220));
        for (int y = 0; y < picture.height() / 4; ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixelColor(x, y, QColor(20, 200, 40));
        path = dir + "/picture.png";
        ASSERT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200,
                                    nullptr, nullptr));
    }
    void TearDown() override
    {
        parent.DestroyWindow();
        kttest::RemoveTree(dir);
    }
    // The source colour that belongs at window pixel (x, y) of a window w x h.
    QColor Expected(int x, int y, int w, int h) const
    {
        return picture.pixelColor(x * picture.width() / w, y * picture.height() / h);
    }
    std::string dir;
    std::string path;
    QImage picture;
    CWnd parent;
};

TEST_F(BitmapWindowTest, PaintsThePictureScaledToTheClientArea)
{
    CBitmapWindow window;
    ASSERT_TRUE(window.Create(nullptr, "picture", WS_CHILD | WS_VISIBLE, CRect(0, 0, 160, 120),
                              &parent, 5));
    EXPECT_EQ(window.GetPicture().GetBitmapWidth(), 160);
    EXPECT_EQ(window.GetPicture().GetBitmapHeight(), 120);
    window.Load(path.c_str());
    for (const CSize size : {CSize(160, 120), CSize(96, 200)}) {
        window.MoveWindow(0, 0, size.cx, size.cy, TRUE);
        EXPECT_EQ(window.GetPicture().GetBitmapWidth(), size.cx);
        EXPECT_EQ(window.GetPicture().GetBitmapHeight(), size.cy);
        const QImage shot = RenderWindowToImage(window.m_hWnd);
        ASSERT_GE(shot.width(), size.cx);
        ASSERT_GE(shot.height(), size.cy);
        // Points well inside each area of the picture (away from its edges).
        for (const auto& [fx, fy] : {std::pair{0.25, 0.1}, std::pair{0.25, 0.6},
                                     std::pair{0.75, 0.6}, std::pair{0.75, 0.1}}) {
            const int x = static_cast<int>(fx * size.cx);
            const int y = static_cast<int>(fy * size.cy);
            EXPECT_EQ(shot.pixelColor(x, y), Expected(x, y, size.cx, size.cy)) << x << "," << y;
        }
    }
}

TEST_F(BitmapWindowTest, PaintsNothingWithoutAPictureOrASize)
{
    // What a plain window of the same kind and size paints: its background.
    CWnd plain;
    ASSERT_TRUE(
        plain.Create(nullptr, "plain", WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 60), &parent, 6));
    const QImage background = RenderWindowToImage(plain.m_hWnd);
    ASSERT_FALSE(background.isNull());

    const std::string garbage = dir + "/garbage.png";
    std::FILE* f = std::fopen(garbage.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("no picture", f);
    std::fclose(f);
    for (const std::string& file : {dir + "/missing.png", garbage, std::string()}) {
        CBitmapWindow window;
        ASSERT_TRUE(window.Create(nullptr, "missing", WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 60),
                                  &parent, 7));
        window.Load(file.c_str());
        EXPECT_EQ(RenderWindowToImage(window.m_hWnd), background) << file;
        window.DestroyWindow();
    }

    CBitmapWindow empty;
    ASSERT_TRUE(
        empty.Create(nullptr, "empty", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &parent, 8));
    empty.Load(path.c_str());
    EXPECT_EQ(empty.GetPicture().GetBitmapWidth(), 0);
    RenderWindowToImage(empty.m_hWnd); // paints without touching a picture
    EXPECT_FALSE(empty.GetPicture().HasPicture());
}

} // namespace
