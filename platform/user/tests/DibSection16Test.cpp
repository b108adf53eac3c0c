// 16-bit DIB sections: 5-5-5 and 5-6-5 words drawn and read through their masks, wherever the
// masks stand (after a 40-byte header, inside a 52-byte one, or implied by BI_RGB).
#include <gtest/gtest.h>

#include <cstring>

#include "platform/user/Gdi.h"

namespace {

struct SInfo {
    BITMAPINFOHEADER header;
    DWORD masks[3];
};

TEST(DibSection16, WordsFollowTheMasksOfTheSection)
{
    struct Case {
        const char* what;
        DWORD headerSize;
        DWORD compression;
        DWORD masks[3];
        WORD red, green, blue; // the words of pure red, green and blue
    };
    for (const Case& c :
         {Case{"565, 40-byte header",
               40,
               BI_BITFIELDS,
               {0xF800, 0x07E0, 0x001F},
               0xF800,
               0x07E0,
               0x001F},
          Case{"565, 52-byte header",
               52,
               BI_BITFIELDS,
               {0xF800, 0x07E0, 0x001F},
               0xF800,
               0x07E0,
               0x001F},
          Case{"555 masks", 52, BI_BITFIELDS, {0x7C00, 0x03E0, 0x001F}, 0x7C00, 0x03E0, 0x001F},
          Case{"555 BI_RGB", 40, BI_RGB, {0, 0, 0}, 0x7C00, 0x03E0, 0x001F}}) {
        SCOPED_TRACE(c.what);
        SInfo info{};
        info.header.biSize = c.headerSize;
        info.header.biWidth = 3; // rows of 6 bytes padded to 8
        info.header.biHeight = -2;
        info.header.biPlanes = 1;
        info.header.biBitCount = 16;
        info.header.biCompression = c.compression;
        std::memcpy(info.masks, c.masks, sizeof(info.masks));
        void* raw = nullptr;
        HBITMAP section = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&info),
                                           DIB_RGB_COLORS, &raw, nullptr, 0);
        ASSERT_NE(section, nullptr);
        auto* bits = static_cast<BYTE*>(raw);
        DIBSECTION made{};
        ASSERT_EQ(GetObjectA(section, sizeof(made), &made), static_cast<int>(sizeof(made)));
        EXPECT_EQ(made.dsBm.bmWidthBytes, 8);
        EXPECT_EQ(made.dsBmih.biSizeImage, 16u);

        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ previous = SelectObject(dc, section);
        // Drawn: the words of the second row (top-down) hold the colours.
        SetPixel(dc, 0, 1, RGB(255, 0, 0));
        SetPixel(dc, 1, 1, RGB(0, 255, 0));
        SetPixel(dc, 2, 1, RGB(0, 0, 255));
        WORD words[3];
        std::memcpy(words, bits + 8, sizeof(words));
        EXPECT_EQ(words[0], c.red);
        EXPECT_EQ(words[1], c.green);
        EXPECT_EQ(words[2], c.blue);
        // Read: words written into the first row come out as full channels.
        std::memcpy(bits, &c.blue, 2);
        std::memcpy(bits + 2, &c.green, 2);
        EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
        EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 255, 0));
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(section);
    }
}

} // namespace
