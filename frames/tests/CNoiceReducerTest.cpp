/*
 * Checks an in-place filter that replaces lone impulses in the luma of a picture. The rule is
 * first tried on bare numbers through ProcessData; later tests build a Picture in a given layout,
 * plant outliers in it, lend its bytes to a reducer through Describe and look at the bytes after
 * Process. Input and output are the same buffer, so whatever is needed for comparison has to be
 * copied before Process runs. Picture holds the luma position of the layouts it builds, which lets
 * one test body serve packed and planar formats.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frames/CNoiceReducer.h"

namespace {

TEST(CNoiceReducerTest, OnePixelIsReplacedOnlyWhenAllFourNeighboursDifferByMoreThan16)
{
    const struct {
        unsigned char p;
        unsigned short left;
        unsigned right;
        unsigned short up, down;
        bool replaced;
    } cases[] = {
        {200, 100, 100, 100, 183, true},
        {200, 100, 100, 100, 184, false}, // a difference of exactly 16 keeps it
        {10, 30, 40, 50, 60, true},
        {100, 50, 150, 50, 50, false}, // between a darker and a brighter neighbour
        {100, 100, 10, 10, 10, false},
        {255, 0, 0, 0, 0, true},
    };
    CNoiceReducer reducer;
    for (const auto& c : cases) {
        unsigned char p = c.p;
        reducer.ProcessData(p, c.left, c.right, c.up, c.down);
        // Integer division cuts the mean down: the first case sums to 483, so 200 becomes 120. It
        // is replaced because its closest neighbour, 183, is 17 away.
        const unsigned mean = (c.left + c.right + c.up + c.down) / 4;
        EXPECT_EQ(p, c.replaced ? mean : c.p) << int(c.p) << " " << c.left << " " << c.right;
    }
}

// A picture of w x h samples of one luma value laid out in the given packed or planar format.
struct Picture {
    EColorFormat format;
    int w, h;
    int step;   // bytes between luma samples
    int offset; // luma byte inside a group
    std::vector<unsigned char> bytes;

    Picture(EColorFormat f, int width, int height, unsigned char luma)
        : format(f), w(width), h(height)
    {
        size_t size = 0;
        switch (f) {
        case kColorYuy2:
            step = 2;
            offset = 0;
            size = 2u * w * h;
            break;
        case kColorUyvy:
            step = 2;
            offset = 1;
            size = 2u * w * h;
            break;
        case kColorAyuv:
            step = 4;
            offset = 1;
            size = 4u * w * h;
            break;
        case kColorYv12:
            step = 1;
            offset = 0;
            // Chroma sizes round down at odd dimensions: 12 x 9 takes 108 luma bytes and two
            // planes of 6 x 4, 156 bytes in all.
            size = w * h + 2u * (w / 2) * (h / 2);
            break;
        default:
            step = 1;
            offset = 0;
            size = static_cast<size_t>(w) * h;
            break;
        }
        bytes.assign(size, 77); // chroma and alpha: 77
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                Luma(x, y) = luma;
    }
    // Rows follow each other without padding and nothing checks the range. In a YUY2 picture 12
    // wide, sample (3, 3) is byte 3 * 24 + 3 * 2 = 78; in UYVY the offset makes it 79.
    unsigned char& Luma(int x, int y)
    {
        return bytes[static_cast<size_t>(y) * w * step + x * step + offset];
    }
    // Serves only the failure message. The plane limit keeps the chroma planes of YV12 from
    // counting as luma, since with a step of 1 every index would pass the remainder test.
    bool IsLuma(size_t i) const
    {
        const size_t plane = static_cast<size_t>(w) * h * step;
        return i < plane && static_cast<int>(i % step) == offset;
    }
};

// Lends the picture's own bytes to the reducer, so the picture must outlive Process and its vector
// must not be resized. No input rectangle is set here; tests that want one add it afterwards.
void Describe(CNoiceReducer& reducer, Picture& picture)
{
    reducer.SetInputColor(picture.format);
    reducer.SetOriginalWidth(static_cast<unsigned short>(picture.w));
    reducer.SetOriginalHeight(static_cast<unsigned short>(picture.h));
    reducer.SetInputData(picture.bytes.data());
}

TEST(CNoiceReducerTest, ImpulsesAreRemovedFromTheLumaOfEveryLayoutAndNothingElseChanges)
{
    for (EColorFormat format : {kColorGrey, kColorYuy2, kColorUyvy, kColorAyuv, kColorYv12}) {
        Picture picture(format, 12, 9, 60);
        // All four neighbours are 60, so the mean restores 60. The pixels next to it see just one
        // outlier among their four neighbours and stay.
        picture.Luma(3, 3) = 200; // bright impulse
        picture.Luma(8, 5) = 5;   // dark impulse
        picture.Luma(5, 7) = 220; // two adjacent bright pixels: neither changes
        picture.Luma(6, 7) = 220;
        // Column 0 has no left neighbour and the last row none below, so these outliers must
        // survive.
        picture.Luma(0, 4) = 250; // border column
        picture.Luma(7, 8) = 250; // border row
        // Copied after the outliers are planted and before Process, so the two impulses set back
        // below are the only differences allowed in the whole buffer.
        Picture expected = picture;
        expected.Luma(3, 3) = 60;
        expected.Luma(8, 5) = 60;

        CNoiceReducer reducer;
        Describe(reducer, picture);
        reducer.Process();
        for (size_t i = 0; i < picture.bytes.size(); ++i) {
            ASSERT_EQ(picture.bytes[i], expected.bytes[i])
                << "format " << format << " byte " << i
                << (picture.IsLuma(i) ? " (luma)" : " (other)");
        }
    }
}

TEST(CNoiceReducerTest, WorksInPlaceSoTheLeftAndUpperNeighboursAreAlreadyProcessed)
{
    // Row 1: 0 [200] [30] 30 ... : after 200 becomes the mean of 0, 30, 0, 0 (= 7), the pixel
    // at column 2 sees a left neighbour of 7 and is itself an impulse compared with 0 above.
    Picture picture(kColorGrey, 5, 3, 0);
    picture.Luma(1, 1) = 200;
    picture.Luma(2, 1) = 30;
    picture.Luma(3, 1) = 0;
    CNoiceReducer reducer;
    Describe(reducer, picture);
    reducer.Process();
    const unsigned first = (0 + 30 + 0 + 0) / 4;
    // 200 gives way to 30 / 4 = 7. Had column 2 still seen 200 on its left, its 30 would lie
    // between a brighter and a darker neighbour and stay; against 7 it differs by 23 and becomes 7
    // / 4 = 1.
    EXPECT_EQ(picture.Luma(1, 1), first);
    const unsigned second = (first + 0 + 0 + 0) / 4;
    EXPECT_EQ(picture.Luma(2, 1), second);
}

TEST(CNoiceReducerTest, OnlyTheInputRectangleIsProcessed)
{
    Picture picture(kColorGrey, 10, 10, 40);
    picture.Luma(2, 2) = 200; // outside the rectangle
    picture.Luma(6, 6) = 200; // inside
    picture.Luma(4, 5) = 200; // on the rectangle's left column: a border, kept
    CNoiceReducer reducer;
    Describe(reducer, picture);
    // The rectangle covers columns and rows 4 to 8. Its own edge counts as a border, although (4,
    // 5) has four neighbours of 40 in the full picture.
    reducer.SetInputX(4);
    reducer.SetInputY(4);
    reducer.SetInputWidth(5);
    reducer.SetInputHeight(5);
    reducer.Process();
    EXPECT_EQ(picture.Luma(2, 2), 200);
    EXPECT_EQ(picture.Luma(6, 6), 40);
    EXPECT_EQ(picture.Luma(4, 5), 200);
}

TEST(CNoiceReducerTest, PicturesBelowThreeSamplesOrWithoutLumaAreLeftAlone)
{
    const struct {
        EColorFormat format;
        int w, h;
    } cases[] = {{kColorGrey, 5, 2}, {kColorGrey, 2, 5},  {kColorYuy2, 8, 1},
                 {kColorGrey, 1, 1}, {kColorRgb24, 8, 8}, {kColorNone, 8, 8}};
    for (const auto& c : cases) {
        // Exactly the bytes of the picture, so that a read past it is caught.
        std::vector<unsigned char> bytes(c.format == kColorYuy2 ? 2u * c.w * c.h
                                         : c.format == kColorRgb24
                                             ? 3u * c.w * c.h + c.h
                                             : static_cast<size_t>(c.w) * c.h);
        // In the 8 x 8 case without a format, each 250 away from the edge has 10 on all four
        // sides, so treating the bytes as a luma plane would change them.
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = (i % 3 == 1) ? 250 : 10;
        const auto before = bytes;
        CNoiceReducer reducer;
        reducer.SetInputColor(c.format);
        reducer.SetOriginalWidth(static_cast<unsigned short>(c.w));
        reducer.SetOriginalHeight(static_cast<unsigned short>(c.h));
        reducer.SetInputData(bytes.data());
        reducer.Process();
        EXPECT_EQ(bytes, before) << c.format << " " << c.w << "x" << c.h;
    }
    // The size is large enough to be processed, so the absent data pointer alone must stop the
    // work. The check is that Process returns.
    CNoiceReducer empty;
    empty.SetInputColor(kColorGrey);
    empty.SetOriginalWidth(8);
    empty.SetOriginalHeight(8);
    empty.Process(); // no data: nothing to touch
}

TEST(CNoiceReducerTest, FlippedPicturesAreWalkedFromTheirLastRow)
{
    Picture picture(kColorGrey, 6, 6, 90);
    // Row 4 of 6 is an inner row counted from either end, so the impulse has four neighbours of 90
    // in both walking directions.
    picture.Luma(2, 4) = 10;
    CNoiceReducer reducer;
    Describe(reducer, picture);
    reducer.SetFlip(true);
    reducer.Process();
    EXPECT_EQ(picture.Luma(2, 4), 90);
}

} // namespace
