// GDI wrappers drawing into a memory DC, read back pixel by pixel.
#include <gtest/gtest.h>

#include "platform/mfc/CDC.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/mfc/tests/MfcTestSupport.h"
#include "platform/mfc/tests/data/MfcTestIds.h"

namespace {

constexpr int kSize = 48; // room for the three 16-pixel images of the test strip

// Each test starts from a white 48 by 48 bitmap of 32 bits per pixel selected into dc, draws
// through the wrappers and checks the result with GetPixel.
class GdiWrapperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kttest::EnsureMfcQtApp();
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        ASSERT_TRUE(bitmap.CreateBitmap(kSize, kSize, 1, 32, nullptr));
        oldBitmap =
            dc.SelectObject(&bitmap)->m_hObject; // the handle: temporary wrappers go when idle
        dc.FillSolidRect(0, 0, kSize, kSize, RGB(255, 255, 255));
    }
    void TearDown() override
    {
        // GDI does not delete a bitmap while a DC has it selected. Members are destroyed in
        // reverse order, bitmap before dc, so the original bitmap has to go back in here.
        dc.SelectObject(oldBitmap);
        CDC::DeleteTempMap();
        CGdiObject::DeleteTempMap();
    }
    CDC dc;
    CBitmap bitmap;
    HGDIOBJ oldBitmap = nullptr;
};

TEST_F(GdiWrapperTest, FillsFramesAndThreeDRectanglesLandOnTheirPixels)
{
    const COLORREF red = RGB(200, 10, 20);
    const COLORREF blue = RGB(5, 30, 220);
    const COLORREF green = RGB(0, 160, 0);
    CBrush brush(blue);
    const CRect fill(2, 2, 12, 8);
    dc.FillRect(&fill, &brush);
    dc.FillSolidRect(20, 20, 5, 5, red);
    const CRect box(10, 25, 18, 35);
    // The first colour goes to the left and top edges, the second to the right and bottom ones.
    // The inside is not filled and stays white.
    dc.Draw3dRect(&box, green, red);
    // The whole bitmap is compared, so a pixel drawn outside its shape fails as well as a missing
    // one. The three shapes do not overlap.
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            COLORREF expected = RGB(255, 255, 255);
            if (fill.PtInRect(CPoint(x, y)))
                expected = blue;
            if (x >= 20 && x < 25 && y >= 20 && y < 25)
                expected = red;
            if (box.PtInRect(CPoint(x, y))) {
                // The second colour wins the shared corners: (17, 25) is both top and right and
                // must be red, and so must (10, 34), which is left and bottom.
                const bool rightOrBottom = x == box.right - 1 || y == box.bottom - 1;
                const bool leftOrTop = x == box.left || y == box.top;
                if (rightOrBottom)
                    expected = red;
                else if (leftOrTop)
                    expected = green;
            }
            ASSERT_EQ(dc.GetPixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST_F(GdiWrapperTest, PensDrawLinesAndSelectingGivesTheOldObjectBack)
{
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* old = dc.SelectObject(&pen);
    ASSERT_NE(old, nullptr);
    EXPECT_NE(old->m_hObject, pen.m_hObject);
    dc.MoveTo(5, 30);
    dc.LineTo(35, 30);
    // Selecting the old pen returns the one it displaces, which shows that pen really was in the
    // DC. It also frees pen for deletion at the end of the test.
    CPen* back = dc.SelectObject(old);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_hObject, pen.m_hObject);
    for (int x = 5; x < 35; ++x)
        EXPECT_EQ(dc.GetPixel(x, 30), RGB(0, 0, 0)) << x;
    EXPECT_EQ(dc.GetPixel(20, 29), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(35, 30), RGB(255, 255, 255)) << "the end point is not drawn";
}

TEST_F(GdiWrapperTest, TextIsMeasuredAndDrawnWithTheSelectedFont)
{
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(120, "Sans"));
    LOGFONT lf{};
    ASSERT_GT(font.GetLogFont(&lf), 0);
    // The size is given in tenths of a point: 120 is 12 points, and 12 * 96 / 72 = 16 pixels. In a
    // LOGFONT a negative height means character height, not cell height.
    EXPECT_EQ(lf.lfHeight, -16) << "12 points at 96 dots per inch";
    CFont* old = dc.SelectObject(&font);
    const CSize one = dc.GetTextExtent("W", 1);
    const CSize three = dc.GetTextExtent(CString("WWW"));
    EXPECT_GT(one.cx, 0);
    EXPECT_EQ(three.cy, one.cy);
    // Three letters may measure up to two pixels less than three times one: with one.cx at 15, 43
    // passes and 42 fails.
    EXPECT_GE(three.cx, 3 * one.cx - 2);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    CRect area(0, 0, kSize, kSize);
    EXPECT_GT(dc.DrawText("WW", 2, &area, DT_SINGLELINE | DT_LEFT | DT_TOP), 0);
    int dark = 0;
    // Rows stop at the bitmap's edge because GetPixel answers CLR_INVALID outside it, which
    // differs from white and would count as a mark.
    for (int y = 0; y < one.cy && y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            dark += dc.GetPixel(x, y) != RGB(255, 255, 255) ? 1 : 0;
    EXPECT_GT(dark, 0) << "the text left marks";
    dc.SelectObject(old);
}

TEST_F(GdiWrapperTest, ImageListsCutResourceStripsAndDrawTheirImages)
{
    CImageList images;
    ASSERT_TRUE(images.Create(IDR_TESTFRAME, 16, 1, RGB(192, 192, 192)));
    EXPECT_EQ(images.GetImageCount(), 3);
    // The strip's images are red, green and blue squares with a grey (transparent) rim.
    const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(images.Draw(&dc, i, POINT{i * 16, 0}, ILD_TRANSPARENT));
        // Image i starts at x = 16 * i, so image 1 is sampled inside its square at (24, 7) and on
        // its rim at (16, 0).
        EXPECT_EQ(dc.GetPixel(i * 16 + 8, 7), colours[i]) << i;
        EXPECT_EQ(dc.GetPixel(i * 16, 0), RGB(255, 255, 255))
            << "the masked rim leaves the background";
    }
    BITMAP info{};
    CBitmap strip;
    ASSERT_TRUE(strip.LoadBitmap(IDR_TESTFRAME));
    ASSERT_GT(strip.GetBitmap(&info), 0);
    EXPECT_EQ(info.bmWidth, 48);
    EXPECT_EQ(info.bmHeight, 15);
}

TEST_F(GdiWrapperTest, TemporaryWrappersNeverDeleteTheirHandles)
{
    HBRUSH handle = CreateSolidBrush(RGB(1, 2, 3));
    CBrush* temp = CBrush::FromHandle(handle);
    EXPECT_EQ(temp, CBrush::FromHandle(handle));
    EXPECT_EQ(static_cast<HBRUSH>(*temp), handle);
    // temp points to a destroyed wrapper from here on, so only the raw handle may be used.
    CGdiObject::DeleteTempMap();
    LOGBRUSH lb{};
    EXPECT_GT(GetObjectA(handle, sizeof(lb), &lb), 0) << "the brush outlives its temporary wrapper";
    CBrush owner;
    EXPECT_TRUE(owner.Attach(handle));
    // The refused second Attach must leave the first in force, since owner can still delete the
    // brush afterwards.
    EXPECT_FALSE(owner.Attach(handle));
    EXPECT_TRUE(owner.DeleteObject());
    EXPECT_EQ(owner.m_hObject, nullptr);
}

} // namespace
