// Drawing into memory DCs and DIB sections, checked pixel by pixel.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/user/GdiObjects.h"
#include <QCoreApplication>
#include "platform/user/tests/UserTestSupport.h"

namespace {

// A memory DC with a compatible bitmap of the given size, cleared to white.
struct Canvas {
    // The white fill gives each pixel a known starting colour. The tests rely on it when they
    // count kWhite or look for pixels that a call should have left alone.
    Canvas(int w, int h) : width(w), height(h)
    {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, w, h);
        // Keeps what the DC held before, so the destructor can put it back.
        old = SelectObject(dc, bitmap);
        RECT all{0, 0, w, h};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~Canvas()
    {
        // The bitmap has to leave the DC before it is deleted, since deleting an object that is
        // still selected is put off until it is released, as the pen test below shows. The DC goes
        // last.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // Asks GetPixel for each pixel and counts exact matches. The bounds follow the RECT
    // convention, with right and bottom one past the last match: a single match at 3,4 gives {3,
    // 4, 4, 5}. With no match they come back inverted as {width, height, -1, -1}, so check the
    // count before using them.
    int Count(COLORREF color, RECT* bounds = nullptr) const
    {
        int n = 0;
        // Starts inside out, so that the first match replaces all four edges through min and max.
        RECT b{width, height, -1, -1};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (GetPixel(dc, x, y) == color) {
                    ++n;
                    b = RECT{std::min<LONG>(b.left, x), std::min<LONG>(b.top, y),
                             std::max<LONG>(b.right, x + 1), std::max<LONG>(b.bottom, y + 1)};
                }
        if (bounds != nullptr)
            *bounds = b;
        return n;
    }
    int width, height;
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

} // namespace

TEST(Gdi, FillFrameAndRectangleCoverExactlyTheirPixels)
{
    Canvas c(20, 20);
    HBRUSH red = CreateSolidBrush(kRed);
    RECT r{3, 4, 9, 12};
    FillRect(c.dc, &r, red);
    RECT bounds;
    // The rectangle is 6 wide and 8 high, so 48 pixels.
    EXPECT_EQ(c.Count(kRed, &bounds), (r.right - r.left) * (r.bottom - r.top));
    EXPECT_TRUE(EqualRect(&bounds, &r)); // right and bottom edges stay outside

    Canvas f(20, 20);
    FrameRect(f.dc, &r, red);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // Two full rows of 6 and two columns of 8 less the corners already counted: 12 + 12 = 24.
    EXPECT_EQ(f.Count(kRed), 2 * w + 2 * (h - 2));
    EXPECT_EQ(GetPixel(f.dc, 5, 7), kWhite);

    Canvas g(20, 20);
    HPEN bluePen = CreatePen(PS_SOLID, 1, kBlue);
    HGDIOBJ oldPen = SelectObject(g.dc, bluePen);
    HGDIOBJ oldBrush = SelectObject(g.dc, red);
    // The pen draws the outline and the brush fills what is inside it. With w = 6 and h = 8 that
    // makes 24 blue pixels and 4 * 6 = 24 red ones.
    Rectangle(g.dc, r.left, r.top, r.right, r.bottom);
    EXPECT_EQ(g.Count(kBlue), 2 * w + 2 * (h - 2));
    EXPECT_EQ(g.Count(kRed), (w - 2) * (h - 2));
    // Both old objects go back first, so neither the pen nor the brush is deleted while g.dc still
    // has it selected.
    SelectObject(g.dc, oldPen);
    SelectObject(g.dc, oldBrush);
    DeleteObject(bluePen);
    DeleteObject(red);
}

TEST(Gdi, SystemColourBrushesAndStockObjects)
{
    Canvas c(4, 4);
    RECT all{0, 0, 4, 4};
    // FillRect also takes a system colour index plus one in place of a brush handle. The plus one
    // keeps index 0 apart from a null handle.
    FillRect(c.dc, &all, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1)));
    EXPECT_EQ(GetPixel(c.dc, 1, 1), GetSysColor(COLOR_BTNFACE));
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    EXPECT_TRUE(DeleteObject(face)); // stock: stays usable
    FillRect(c.dc, &all, face);
    EXPECT_EQ(GetPixel(c.dc, 2, 2), GetSysColor(COLOR_BTNFACE));
    EXPECT_NE(GetStockObject(DEFAULT_GUI_FONT), nullptr);
    LOGFONTA lf{};
    // GetObjectA returns the number of bytes it wrote, so a full structure is expected here.
    EXPECT_EQ(GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf),
              static_cast<int>(sizeof(lf)));
}

TEST(Gdi, ObjectDeletedWhileSelectedGoesWhenReleased)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    // SelectObject returns the object of the same kind that it replaced; for a new DC that is its
    // default pen.
    HGDIOBJ previous = SelectObject(dc, pen);
    EXPECT_EQ(GetObjectType(previous), OBJ_PEN);
    // The call reports success although the DC still uses the pen; the deletion itself waits until
    // the pen is released.
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(GetObjectType(pen), OBJ_PEN); // still selected, still alive
    // Taking the pen out still returns its handle and completes the pending deletion, so the type
    // query after it finds no object and gives 0.
    EXPECT_EQ(SelectObject(dc, previous), pen);
    EXPECT_EQ(GetObjectType(pen), 0u);
    DeleteDC(dc);
    // The handle no longer names a DC, so there is nothing to select into and the result is null.
    EXPECT_EQ(SelectObject(dc, previous), nullptr);
}

TEST(Gdi, DibSectionsKeepDibLayout)
{
    for (const bool bottomUp : {true, false}) {
        for (const WORD bpp : {WORD(24), WORD(32)}) {
            SCOPED_TRACE(std::to_string(bpp) + (bottomUp ? " bottom-up" : " top-down"));
            const int w = 3, h = 4;
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            info.bmiHeader.biWidth = w;
            // A negative height asks for a top-down section, whose first row in memory is the top
            // of the picture. A positive one stores the bottom row first.
            info.bmiHeader.biHeight = bottomUp ? h : -h;
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = bpp;
            info.bmiHeader.biCompression = BI_RGB;
            void* bits = nullptr;
            HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
            ASSERT_NE(dib, nullptr);
            ASSERT_NE(bits, nullptr);
            // Rows are padded to whole 32-bit units. Three pixels at 24 bits are 72 bits, (72 +
            // 31) / 32 = 3 units, so 12 bytes, of which 3 are padding; at 32 bits the same 12
            // bytes are filled exactly.
            const size_t stride = ((w * bpp + 31) / 32) * 4;
            HDC dc = CreateCompatibleDC(nullptr);
            HGDIOBJ old = SelectObject(dc, dib);
            // Paint the top row of the picture blue-green-red.
            SetPixel(dc, 0, 0, RGB(10, 20, 30));
            // Covers pixels 1 and 2 of the top row and leaves pixel 0 as SetPixel made it.
            RECT row{1, 0, 3, 1};
            HBRUSH brush = CreateSolidBrush(RGB(200, 100, 50));
            FillRect(dc, &row, brush);
            const auto* bytes = static_cast<const BYTE*>(bits);
            // In a bottom-up section the top row is the last one in memory, at 12 * 3 = 36 bytes;
            // in a top-down one it is at 0.
            const BYTE* top = bytes + stride * (bottomUp ? h - 1 : 0);
            const size_t px = bpp / 8;
            EXPECT_EQ(top[0], 30); // blue first
            EXPECT_EQ(top[1], 20);
            EXPECT_EQ(top[2], 10);
            // The red byte of pixel 2: offset 8 at 24 bits and 10 at 32 bits.
            EXPECT_EQ(top[px * 2 + 2], 200);
            // The bottom row of the picture, which nothing has painted, so it must still hold the
            // zeros of a new section.
            const BYTE* other = bytes + stride * (bottomUp ? 0 : h - 1);
            EXPECT_EQ(other[0] | other[1] | other[2], 0);
            // Bytes written by the caller show through the DC.
            BYTE* last = static_cast<BYTE*>(bits) + stride * (bottomUp ? 0 : h - 1);
            last[0] = 1;
            last[1] = 2;
            last[2] = 3;
            // The bytes 1, 2, 3 are blue, green and red, which a COLORREF names in the opposite
            // order.
            EXPECT_EQ(GetPixel(dc, 0, h - 1), RGB(3, 2, 1));
            BITMAP bm{};
            GetObjectA(dib, sizeof(bm), &bm);
            EXPECT_EQ(bm.bmWidthBytes, static_cast<LONG>(stride));
            EXPECT_EQ(bm.bmBits, bits);
            // The section leaves the DC before it is deleted. Its pixel memory goes with it, so
            // bits, bytes and top must not be used after that.
            SelectObject(dc, old);
            DeleteObject(brush);
            DeleteObject(dib);
            DeleteDC(dc);
        }
    }
}

TEST(Gdi, LinesLeaveOutTheirLastPoint)
{
    Canvas c(20, 20);
    HPEN pen = CreatePen(PS_SOLID, 1, kBlue);
    HGDIOBJ old = SelectObject(c.dc, pen);
    MoveToEx(c.dc, 2, 5, nullptr);
    // Paints x from 2 to 11 and moves the current position to 12,5, where the next line starts.
    // That one paints y from 5 to 14, which gives the 10 + 10 pixels.
    LineTo(c.dc, 12, 5);
    LineTo(c.dc, 12, 15);
    EXPECT_EQ(c.Count(kBlue), 10 + 10);
    EXPECT_EQ(GetPixel(c.dc, 12, 15), kWhite);
    EXPECT_EQ(GetPixel(c.dc, 12, 5), kBlue); // the corner belongs to the second line
    SelectObject(c.dc, old);
    DeleteObject(pen);
}

TEST(Gdi, BlitsCopyAndXor)
{
    Canvas src(10, 10), dst(10, 10);
    RECT r{0, 0, 4, 4};
    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(src.dc, &r, red);
    BitBlt(dst.dc, 5, 5, 4, 4, src.dc, 0, 0, SRCCOPY);
    RECT bounds;
    EXPECT_EQ(dst.Count(kRed, &bounds), 16);
    EXPECT_EQ(bounds.left, 5);
    EXPECT_EQ(bounds.top, 5);
    BitBlt(dst.dc, 5, 5, 4, 4, src.dc, 0, 0, SRCINVERT); // red ^ red = black
    EXPECT_EQ(dst.Count(RGB(0, 0, 0)), 16);
    // Doubles the 4 x 4 square to 8 x 8. The earlier red square was turned black above, so the 64
    // red pixels all come from this call.
    StretchBlt(dst.dc, 0, 0, 8, 8, src.dc, 0, 0, 4, 4, SRCCOPY);
    EXPECT_EQ(dst.Count(kRed), 64);
    DeleteObject(red);
}

TEST(Gdi, ABlitPastTheSourceBitmapLeavesTheRestOfTheDestination)
{
    // A 4 x 4 red source copied as 8 x 8, and from 2,2 onwards: only its own pixels arrive.
    Canvas src(4, 4), dst(12, 12);
    RECT r{0, 0, 4, 4};
    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(src.dc, &r, red);
    // 64 pixels are asked for but the source has 16, which land at 1,1 to 4,4.
    BitBlt(dst.dc, 1, 1, 8, 8, src.dc, 0, 0, SRCCOPY);
    RECT bounds;
    EXPECT_EQ(dst.Count(kRed, &bounds), 16);
    EXPECT_EQ(bounds.left, 1);
    EXPECT_EQ(bounds.top, 1);
    EXPECT_EQ(dst.Count(kWhite), 144 - 16) << "nothing black where the source has no pixels";
    // From 2,2 the source has only 2 x 2 pixels left of the 3 x 3 asked for. They land at 9,9 to
    // 10,10, and 11,11 keeps its white.
    BitBlt(dst.dc, 9, 9, 3, 3, src.dc, 2, 2, SRCCOPY);
    EXPECT_EQ(dst.Count(kRed), 16 + 4);
    EXPECT_EQ(GetPixel(dst.dc, 10, 10), kRed);
    EXPECT_EQ(GetPixel(dst.dc, 11, 11), kWhite);
    DeleteObject(red);
}

TEST(Gdi, FocusRectDrawnTwiceRestores)
{
    Canvas c(12, 12);
    RECT r{1, 1, 11, 9};
    // The rectangle is drawn by XOR, so the same call with the same rectangle undoes it. This is
    // why a caller must erase with exactly the rectangle it drew.
    DrawFocusRect(c.dc, &r);
    EXPECT_LT(c.Count(kWhite), 144);
    DrawFocusRect(c.dc, &r);
    EXPECT_EQ(c.Count(kWhite), 144);
}

TEST(Gdi, TextStaysInsideItsMeasuredExtentAndCentres)
{
    ASSERT_TRUE(kttest::EnsureQtApp());
    Canvas c(200, 40);
    SelectObject(c.dc, GetStockObject(DEFAULT_GUI_FONT));
    SetTextColor(c.dc, kBlue);
    SetBkMode(c.dc, TRANSPARENT);
    SIZE extent;
    ASSERT_TRUE(GetTextExtentPoint32A(c.dc, "Lumetra", 7, &extent));
    ASSERT_GT(extent.cx, 0);
    TextOutA(c.dc, 10, 5, "Lumetra", 7);
    RECT ink;
    // Count matches the exact colour, so a pixel blended at the edge of a glyph does not enter the
    // ink bounds.
    ASSERT_GT(c.Count(kBlue, &ink), 0);
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 10 + extent.cx + 1);
    EXPECT_GE(ink.top, 5);
    EXPECT_LE(ink.bottom, 5 + extent.cy);

    RECT calc{0, 0, 0, 0};
    // DT_CALCRECT draws nothing: it sets calc to the size of the text and returns the height. As
    // calc starts at 0, its right edge is the width.
    const int height =
        DrawTextA(c.dc, "Lumetra", -1, &calc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(calc.right, extent.cx);
    EXPECT_EQ(height, extent.cy);

    Canvas d(200, 40);
    SelectObject(d.dc, GetStockObject(DEFAULT_GUI_FONT));
    SetTextColor(d.dc, kRed);
    SetBkMode(d.dc, TRANSPARENT);
    RECT area{0, 0, 200, 40};
    // Without DT_NOPREFIX the ampersand marks a mnemonic and is not drawn as a character.
    // DT_VCENTER takes effect only together with DT_SINGLELINE.
    DrawTextA(d.dc, "&Lumetra", -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    RECT centred;
    ASSERT_GT(d.Count(kRed, &centred), 0);
    // The area is 200 x 40, so its centre is 100,20. The tolerances allow for ink that does not
    // sit evenly in its cell.
    EXPECT_NEAR((centred.left + centred.right) / 2.0, 100.0, 3.0);
    EXPECT_NEAR((centred.top + centred.bottom) / 2.0, 20.0, 4.0);
}

TEST(Gdi, ImageListCutsAStrip)
{
    Canvas strip(48, 16);
    const COLORREF colors[3] = {kRed, RGB(0, 255, 0), kBlue};
    for (int i = 0; i < 3; ++i) {
        RECT r{i * 16, 0, i * 16 + 16, 16};
        HBRUSH b = CreateSolidBrush(colors[i]);
        FillRect(strip.dc, &r, b);
        DeleteObject(b);
    }
    SelectObject(strip.dc, strip.old); // release the bitmap so the list can read it
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLORDDB, 0, 1);
    // Add returns the index of the first new image. One call cuts the 48 pixel strip into 48 / 16
    // = 3 images.
    EXPECT_EQ(ImageList_Add(list, strip.bitmap, nullptr), 0);
    EXPECT_EQ(ImageList_GetImageCount(list), 3);
    Canvas out(16, 16);
    ImageList_Draw(list, 1, out.dc, 0, 0, ILD_NORMAL);
    EXPECT_EQ(out.Count(colors[1]), 256);
    ImageList_Destroy(list);
    // Restores the state the Canvas destructor expects, with the bitmap selected and old holding
    // the object to put back.
    strip.old = SelectObject(strip.dc, strip.bitmap);
}

TEST(Gdi, WaitCursorScopeGivesThePreviousCursorBack)
{
    ASSERT_TRUE(kttest::EnsureQtApp());
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    ASSERT_NE(wait, nullptr);
    EXPECT_NE(wait, arrow);
    SetCursor(arrow);
    // SetCursor returns the cursor it replaced, which is what lets a caller restore it later.
    EXPECT_EQ(SetCursor(wait), arrow);
    EXPECT_EQ(SetCursor(arrow), wait);
    EXPECT_EQ(GetCursor(), arrow);
}

TEST(Gdi, TextIsMeasuredWithFixedCellsWithoutADisplay)
{
    // The fixed cell sizes apply only while no application object exists, so this test is skipped
    // when an earlier one in the same process has made one.
    if (QCoreApplication::instance() != nullptr)
        GTEST_SKIP() << "a QApplication runs in this process already";
    Canvas c(50, 20);
    SIZE extent;
    ASSERT_TRUE(GetTextExtentPoint32A(c.dc, "abcd", 4, &extent));
    EXPECT_EQ(extent.cx, 4 * kHeadlessCharWidth);
    EXPECT_EQ(extent.cy, kHeadlessCharHeight);
    // The call reports success but leaves no ink: all 1000 pixels stay white.
    EXPECT_TRUE(TextOutA(c.dc, 0, 0, "abcd", 4));
    EXPECT_EQ(c.Count(kWhite), 50 * 20);
}
