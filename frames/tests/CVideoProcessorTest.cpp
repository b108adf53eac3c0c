/*
 * Checks the groundwork of picture processing: the tables that map output positions to input
 * offsets, the addresses and line sizes derived from a picture's description, and the in-place
 * removal of one field. Most tests set a size, format, rectangle or flip and compare the resulting
 * pointers with offsets worked out by hand. The field tests run Process on small buffers and
 * compare them with a copy taken before, because source and destination are the same memory.
 */
#include "frames/CVideoProcessor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frames/CFieldRemover.h"
#include "frames/CResizeMap.h"

namespace {

std::vector<LONG> Entries(CResizeMap& m)
{
    // Map is read only after Initialize has built the array for the current lengths and gap.
    m.Initialize();
    std::vector<LONG> v;
    for (unsigned i = 0; i < m.GetOutputLength(); ++i)
        v.push_back(m.Map(static_cast<unsigned short>(i)));
    return v;
}

CResizeMap MakeMap(int in, int out, int gap)
{
    // The map is returned with its settings but without a built array; callers run Initialize
    // themselves.
    CResizeMap m;
    m.SetInputLength(static_cast<unsigned short>(in));
    m.SetOutputLength(static_cast<unsigned short>(out));
    m.SetGap(static_cast<short>(gap));
    return m;
}

} // namespace

TEST(CResizeMapTest, NearestLowerEntries)
{
    struct Case {
        int in, out, gap;
    };
    for (const Case c : {Case{4, 8, 3}, Case{8, 3, 1}, Case{5, 5, -640}, Case{720, 352, 3},
                         Case{65535, 65535, 1}}) {
        CResizeMap m = MakeMap(c.in, c.out, c.gap);
        const std::vector<LONG> got = Entries(m);
        ASSERT_EQ(got.size(), static_cast<size_t>(c.out));
        // Each entry is the input index rounded down, times the gap, so it always falls on a whole
        // step: for 4 to 8 with gap 3, i = 5 gives 5 * 4 / 8 = 2 and then 6. The 64-bit product
        // matters in the last case, where 65534 * 65535 exceeds a signed 32-bit value. A negative
        // gap, as for lines that run backwards, gives negative offsets: -2560 for i = 4.
        for (int i = 0; i < c.out; ++i)
            ASSERT_EQ(got[i], static_cast<LONG>(static_cast<long long>(i) * c.in / c.out * c.gap))
                << i;
    }
    CResizeMap m = MakeMap(4, 8, 3);
    EXPECT_EQ(Entries(m), (std::vector<LONG>{0, 0, 3, 3, 6, 6, 9, 9}));
}

TEST(CResizeMapTest, SettingChangesRebuildAndCopiesOwnTheirArrays)
{
    CResizeMap m = MakeMap(4, 8, 3);
    m.Initialize();
    m.SetGap(3);
    EXPECT_TRUE(m.IsInitialized()) << "an unchanged value keeps the array";
    // A different gap makes the stored offsets wrong, so the array is dropped until the next
    // Initialize.
    m.SetGap(1);
    EXPECT_FALSE(m.IsInitialized());
    m.Initialize();
    CMemoryMap a;
    a.SetInputLength(8);
    a.SetOutputLength(3);
    a.SetGap(1);
    unsigned char bytes[8] = {10, 11, 12, 13, 14, 15, 16, 17};
    a.SetStart(bytes);
    a.Initialize();
    // Mapping 8 to 3 reads the indices 0, 2 and 5, hence the values 12 and 15 below. The copy must
    // still deliver them after the source has given up its array, which a shared pointer would not
    // allow.
    CMemoryMap b(a);
    a.Reset();
    EXPECT_EQ(b.GetData(1), 12);
    EXPECT_EQ(b.GetData(2), 15);
    EXPECT_NE(b.GetMap(), a.GetMap());
}

TEST(CVideoProcessorTest, OriginalSizeResetsRectangleAndMask)
{
    CVideoProcessor p;
    p.SetOriginalWidth(320);
    p.SetOriginalHeight(2);
    p.SetInputX(10);
    p.SetInputWidth(100);
    // One byte per pixel: 320 x 2. The mask is tied to that size, which is why a new width
    // discards it.
    std::vector<unsigned char> mask(640, 1);
    p.SetMask(mask.data());
    ASSERT_NE(p.GetMaskData(), nullptr);
    EXPECT_NE(p.GetMaskData(), mask.data()) << "the mask is copied";
    // Setting the same width again is no change, so the rectangle and the mask stay.
    p.SetOriginalWidth(320);
    EXPECT_EQ(p.GetInputX(), 10);
    EXPECT_NE(p.GetMaskData(), nullptr);
    CVideoProcessor copy(p);
    EXPECT_NE(copy.GetMaskData(), p.GetMaskData());
    // A real change resets the rectangle to the full new width and drops the mask. The copy made
    // before keeps its own.
    p.SetOriginalWidth(640);
    EXPECT_EQ(p.GetInputX(), 0);
    EXPECT_EQ(p.GetInputWidth(), 640);
    EXPECT_EQ(p.GetMaskData(), nullptr);
    EXPECT_NE(copy.GetMaskData(), nullptr);
    copy.SetMask(nullptr);
    EXPECT_EQ(copy.GetMaskData(), nullptr);
}

TEST(CVideoProcessorTest, PlaneAddressing)
{
    std::vector<unsigned char> buffer(320 * 240 * 2);
    CVideoProcessor p;
    p.SetOriginalWidth(320);
    p.SetOriginalHeight(240);
    p.SetInputData(buffer.data());
    // Luma plane size, 76800 bytes. A 4:2:0 chroma plane takes a quarter of it, so the second one
    // starts at 96000; a YVU9 plane takes a sixteenth, so its second one starts at 81600.
    const ptrdiff_t P = 320 * 240;
    p.SetInputColor(kColorYv12);
    EXPECT_EQ(p.GetInputVDataStart() - buffer.data(), P);
    EXPECT_EQ(p.GetInputUDataStart() - buffer.data(), P * 5 / 4);
    EXPECT_EQ(p.GetInputULineSize(), 160);
    p.SetInputColor(kColorIyuv);
    EXPECT_EQ(p.GetInputUDataStart() - buffer.data(), P);
    EXPECT_EQ(p.GetInputVDataStart() - buffer.data(), P * 5 / 4);
    p.SetInputColor(kColorYvu9);
    EXPECT_EQ(p.GetInputVDataStart() - buffer.data(), P);
    EXPECT_EQ(p.GetInputUDataStart() - buffer.data(), P + P / 16);
    EXPECT_EQ(p.GetInputUWidth(), 80);
    p.SetInputColor(kColorGrey);
    // Grey has no chroma plane. A single 128 stands in for it, and with a line size and pixel step
    // of 0 every read stays on that byte.
    EXPECT_EQ(*p.GetInputUDataStart(), 128);
    EXPECT_EQ(p.GetInputULineSize(), 0);
    EXPECT_EQ(p.GetInputUBytePerPixel(), 0);

    // Packed 4:2:2 with an odd X: chroma from the start of the group that holds it.
    p.SetInputColor(kColorYuy2);
    // Pixel 5 has its luma at byte 10 of the row. Its group holds pixels 4 and 5 and begins at
    // byte 8; the address is that of the group, without U's own offset inside it.
    p.SetInputX(5);
    p.SetInputY(2);
    EXPECT_EQ(p.GetInputYDataStart() - buffer.data(), 2 * 640 + 10);
    EXPECT_EQ(p.GetInputUDataStart() - buffer.data(), 2 * 640 + 8);

    // Flip: processing row 0 is the last memory row of the rectangle; lines run backwards.
    p.SetFlip(true);
    EXPECT_EQ(p.GetSign(), 255);
    EXPECT_EQ(p.GetInputYLineSize(), -640);
    // Y = 2 counts from the bottom, so the start is memory row 237, and the line size of -640
    // walks upwards from there.
    EXPECT_EQ(p.GetInputYDataStart() - buffer.data(), (240 - 1 - 2) * 640 + 10);
    p.SetInputColor(kColorRgb24);
    p.SetInputX(0);
    p.SetInputY(0);
    EXPECT_EQ(p.GetInputDataStart() - buffer.data(), 239 * 960);
}

TEST(CVideoProcessorTest, FlippedPlanarChromaStaysInsideItsPlane)
{
    // Height 5: the chroma planes hold 2 rows. The last one is row 1.
    std::vector<unsigned char> buffer(8 * 5 * 3 / 2);
    CVideoProcessor p;
    p.SetOriginalWidth(8);
    p.SetOriginalHeight(5);
    p.SetInputColor(kColorIyuv);
    p.SetInputData(buffer.data());
    p.SetFlip(true);
    // Luma takes 40 bytes and chroma rows are 4 wide. Halving the mirrored luma row, (5 - 0 - 1) /
    // 2, would give row 2, one past the end of the two rows; the start has to be row 1. V begins
    // at 40 * 5 / 4 = 50.
    EXPECT_EQ(p.GetInputUDataStart() - buffer.data(), 40 + 4);
    EXPECT_EQ(p.GetInputVDataStart() - buffer.data(), 50 + 4);
    // Heights that are multiples of 2 give the same row as (H - y - 1) / 2.
    p.SetOriginalHeight(4);
    p.SetInputY(1);
    EXPECT_EQ(p.GetInputUDataStart() - buffer.data(), 32 + 4 * ((4 - 1 - 1) / 2));
}

TEST(CVideoProcessorTest, RowsTooLongForLineSizesAreRefused)
{
    CVideoProcessor p;
    p.SetOriginalWidth(8192);
    p.SetOriginalHeight(1);
    p.SetInputColor(kColorRgb32);
    // 8192 * 4 = 32768 is one more than a signed 16-bit line size can hold. Two bytes per pixel
    // give 16384, which fits.
    EXPECT_FALSE(p.InputLineSizesFit());
    p.SetInputColor(kColorYuy2);
    EXPECT_TRUE(p.InputLineSizesFit());
    p.SetInputColor(kColorAyuv);
    EXPECT_FALSE(p.InputLineSizesFit());
    p.SetInputColor(kColorIyuv);
    EXPECT_TRUE(p.InputLineSizesFit());
}

TEST(CFieldRemoverTest, CopiesTheKeptField)
{
    const int w = 4, line = 8;
    for (int height : {4, 5}) {
        for (bool second : {false, true}) {
            std::vector<unsigned char> rows(static_cast<size_t>(line) * height);
            // The tens give the row and the units the byte, so row 3, byte 2 holds 32 and a wrong
            // source row shows in the value.
            for (size_t i = 0; i < rows.size(); ++i)
                rows[i] = static_cast<unsigned char>(i / line * 10 + i % line);
            const std::vector<unsigned char> before = rows;
            CFieldRemover f;
            f.SetVideoFrame(rows.data(), kColorYuy2, w, height, second);
            f.Process();
            for (int r = 0; r < height; ++r) {
                int source = r;
                // The first field gives rows 0, 0, 2, 2 and the second 1, 1, 3, 3. With height 5,
                // row 4 has no partner and keeps its content in both cases; r | 1 would point at a
                // row 5 that does not exist.
                if (r + 1 < height || r % 2 == 1)
                    source = second ? (r | 1) : (r & ~1);
                for (int b = 0; b < line; ++b)
                    ASSERT_EQ(rows[r * line + b], before[source * line + b])
                        << height << second << r;
            }
        }
    }
}

TEST(CFieldRemoverTest, LayoutsAndRowOrder)
{
    // RGB24 copies whole padded rows.
    std::vector<unsigned char> rgb(2 * 8);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<unsigned char>(i + 1);
    CFieldRemover f;
    f.SetVideoFrame(rgb.data(), kColorRgb24, 2, 2, false);
    f.Process();
    // Two pixels take 6 bytes, padded to 8. Bytes 6 and 7 are copied along with the pixels.
    for (int b = 0; b < 8; ++b)
        EXPECT_EQ(rgb[8 + b], b + 1);

    // A negative height: processing row 0 is the last memory row.
    std::vector<unsigned char> flipped = {1, 1, 1, 1, 2, 2, 2, 2};
    f.SetVideoFrame(flipped.data(), kColorRgb32, 1, -2, false);
    EXPECT_TRUE(f.GetFlip());
    EXPECT_EQ(f.GetInputDataStart(), flipped.data() + 4);
    f.Process();
    // Row 0 is the memory row of twos, so keeping the first field copies it over the ones.
    EXPECT_EQ(flipped, (std::vector<unsigned char>{2, 2, 2, 2, 2, 2, 2, 2}));

    // 4:2:0 planar: the luma plane only; YVU9 and grey: nothing.
    std::vector<unsigned char> planar(4 * 2 * 3 / 2);
    for (size_t i = 0; i < planar.size(); ++i)
        planar[i] = static_cast<unsigned char>(i);
    std::vector<unsigned char> expected = planar;
    for (int b = 0; b < 4; ++b)
        expected[4 + b] = expected[b];
    // The same remover is used again, so the flip of the previous frame must be gone: otherwise
    // row 1 would be copied over row 0.
    f.SetVideoFrame(planar.data(), kColorIyuv, 4, 2, false);
    f.Process();
    EXPECT_EQ(planar, expected);
    for (EColorFormat c : {kColorYvu9, kColorGrey}) {
        std::vector<unsigned char> untouched = {1, 2, 3, 4, 5, 6, 7, 8};
        f.SetVideoFrame(untouched.data(), c, 4, 2, false);
        f.Process();
        EXPECT_EQ(untouched, (std::vector<unsigned char>{1, 2, 3, 4, 5, 6, 7, 8}));
    }
}

TEST(CFieldRemoverTest, PicturesTooWideForLineSizesAreLeftAlone)
{
    // 8192 pixels of 4 bytes: a row no 16-bit line size can hold.
    const int w = 8192;
    std::vector<unsigned char> picture(static_cast<size_t>(4) * w * 2);
    // The period of 251 does not divide the row length, so the two rows differ and a copy would be
    // noticed, at full width and at half width.
    for (size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<unsigned char>(i % 251);
    const std::vector<unsigned char> before = picture;
    CFieldRemover f;
    f.SetVideoFrame(picture.data(), kColorRgb32, w, 2, false);
    f.Process();
    EXPECT_EQ(picture, before);
    // Half as wide fits and is processed.
    f.SetVideoFrame(picture.data(), kColorRgb32, w / 2, 2, false);
    f.Process();
    EXPECT_EQ(0, std::memcmp(picture.data() + 4 * (w / 2), picture.data(), 4 * (w / 2)));
}
