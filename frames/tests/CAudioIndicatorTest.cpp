/*
 * Checks an audio level meter and the bar pictures drawn from its levels. The tests build raw PCM
 * buffers, hand them to CAudioIndicator and compare the returned level with a small separate
 * calculation or with values worked out by hand. The picture tests go one step further: AddSamples
 * queues a picture with its start and stop times, and GetNextImage hands the pictures back in the
 * order they were added, writing into a buffer the caller owns. Sample format, colour and width
 * are set before samples are added, and the buffer is sized from GetImageSize after those
 * settings.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frames/CAudioIndicatorImage.h"
#include "frames/UColorSpace.h"

namespace {

// Interleaved 16-bit little-endian PCM, channel c of every frame = values[c].
std::vector<unsigned char> Pcm16(const std::vector<int16_t>& values, int frames)
{
    std::vector<unsigned char> data;
    for (int f = 0; f < frames; ++f)
        for (int16_t v : values) {
            // Going through the unsigned type keeps the shift below well defined for negative
            // samples: -3000 becomes 0xF448 and is stored as 0x48, 0xF4.
            const auto u = static_cast<uint16_t>(v);
            data.push_back(static_cast<unsigned char>(u & 0xFF));
            data.push_back(static_cast<unsigned char>(u >> 8));
        }
    return data;
}

// Reference: mean magnitude of every 128th whole frame's 16-bit samples.
unsigned ReferenceLevel16(const std::vector<int16_t>& values, int frames)
{
    const size_t frameBytes = 2 * values.size();
    const size_t length = frameBytes * frames;
    uint64_t sum = 0, count = 0;
    // The comparison is strict, so a frame counts only if at least one more byte follows it. For
    // 1000 stereo frames the length is 4000 and the step 512, so offsets 0 to 3584 are read: 8
    // frames, 16 samples.
    for (size_t offset = 0; offset + frameBytes < length; offset += 128 * frameBytes)
        for (int16_t v : values) {
            // The sample is widened before the magnitude is taken, because 32768, the magnitude of
            // -32768, does not fit in 16 bits.
            sum += static_cast<uint64_t>(std::abs(static_cast<int>(v)));
            ++count;
        }
    // A buffer too short to measure leaves the count at 0 and must not reach the division.
    return count ? static_cast<unsigned>(sum / count) : 0;
}

// Lit rows of a picture: rows that are not all zero bytes.
int LitRows(const CAudioIndicatorImage& image, const std::vector<unsigned char>& picture)
{
    // A picture has 256 rows whatever its width and colour, so the row length follows from the
    // total size.
    const size_t row = image.GetImageSize() / 256;
    int lit = 0;
    for (size_t r = 0; r < 256; ++r) {
        bool any = false;
        for (size_t i = 0; i < row; ++i)
            any = any || picture[r * row + i] != 0;
        lit += any;
    }
    return lit;
}

TEST(CAudioIndicatorTest, LevelIsTheMeanMagnitudeOfEvery128thFrame)
{
    CAudioIndicator indicator;
    const std::vector<int16_t> values = {1000, -3000};
    const int frames = 1000;
    const auto data = Pcm16(values, frames);
    EXPECT_EQ(indicator.Process(data.data(), static_cast<ULONG>(data.size())),
              ReferenceLevel16(values, frames));
    // Pins the reference itself to a hand-worked value, so that both sides cannot drift together:
    // 8 * (1000 + 3000) / 16 = 2000.
    EXPECT_EQ(ReferenceLevel16(values, frames), 2000u);

    // Frames between the measured ones do not count.
    auto spiky = data;
    // Stereo frames take 4 bytes, so bytes 4 and 5 are the left sample of frame 1, here 0x7FFF or
    // 32767. The measured frames are 0, 128, 256 and so on, which leaves the mean at 2000.
    spiky[4] = 0xFF;
    spiky[5] = 0x7F; // frame 1, left channel, full scale
    EXPECT_EQ(indicator.Process(spiky.data(), static_cast<ULONG>(spiky.size())), 2000u);
}

TEST(CAudioIndicatorTest, BuffersWithoutAWholeFramePlusOneByteMeasureZero)
{
    CAudioIndicator indicator;
    // One stereo frame is 4 bytes long and 0 + 4 < 4 is false, so nothing is measured. With a
    // fifth byte the same test becomes 4 < 5 and the frame counts in full.
    const auto one = Pcm16({12000, 12000}, 1);
    EXPECT_EQ(indicator.Process(one.data(), static_cast<ULONG>(one.size())), 0u);
    auto more = one;
    more.push_back(0);
    EXPECT_EQ(indicator.Process(more.data(), static_cast<ULONG>(more.size())), 12000u);
    // A null buffer has to give 0 even when the stated length is not 0.
    EXPECT_EQ(indicator.Process(nullptr, 100), 0u);
}

TEST(CAudioIndicatorTest, EightBitSamplesAreCentredOn128)
{
    CAudioIndicator indicator;
    indicator.SetBitsPerSample(8);
    indicator.SetChannelCount(1);
    EXPECT_EQ(indicator.GetBytesPerSample(), 1);
    std::vector<unsigned char> silence(4096, 128);
    EXPECT_EQ(indicator.Process(silence.data(), static_cast<ULONG>(silence.size())), 0u);

    // The expected level is the distance from 128 times 256, which puts 8-bit samples on the
    // 16-bit scale. The range is lopsided: 255 reaches 127 * 256 = 32512, while 0 reaches 128 *
    // 256 = 32768.
    const struct {
        unsigned char byte;
        unsigned level;
    } cases[] = {{128 + 50, 50u * 256}, {128 - 50, 50u * 256}, {255, 127u * 256}, {0, 128u * 256}};
    for (const auto& c : cases) {
        std::vector<unsigned char> tone(4096, c.byte);
        EXPECT_EQ(indicator.Process(tone.data(), static_cast<ULONG>(tone.size())), c.level)
            << int(c.byte);
    }
}

TEST(CAudioIndicatorTest, SampleSizesAndEmptyFrames)
{
    CAudioIndicator indicator;
    indicator.SetBitsPerSample(12);
    EXPECT_EQ(indicator.GetBytesPerSample(), 2);
    const unsigned char twelveBit[2] = {0x00, 0xF8}; // -2048, full scale at 12 bits
    // A 12-bit sample sits in two bytes and is scaled up by 16 to the 16-bit range: 2048 * 16 =
    // 32768.
    EXPECT_EQ(indicator.GetSampleValue(twelveBit), 32768u);

    indicator.SetBitsPerSample(24);
    EXPECT_EQ(indicator.GetBytesPerSample(), 3);
    // The buffer holds 300 loud stereo frames of 3-byte samples, so the 0 comes from the sample
    // size and not from a lack of data.
    const std::vector<unsigned char> loud(3 * 2 * 300, 0x7F);
    EXPECT_EQ(indicator.Process(loud.data(), static_cast<ULONG>(loud.size())), 0u);

    // A frame of no bytes must not stall the walk through the buffer.
    indicator.SetBitsPerSample(16);
    indicator.SetChannelCount(0);
    EXPECT_EQ(indicator.Process(loud.data(), static_cast<ULONG>(loud.size())), 0u);
}

TEST(CAudioIndicatorImageTest, PictureKeepsLevelPlusOneLitRowsFromTheGreenEnd)
{
    CAudioIndicatorImage image;
    ASSERT_EQ(image.GetImageSize(), 4u * 4 * 256);
    const std::vector<int16_t> values = {1000, -3000};
    const auto data = Pcm16(values, 1000);
    image.AddSamples(data.data(), static_cast<ULONG>(data.size()), 10, 20);
    // Dropping 7 bits maps magnitudes up to 32767 onto 0 to 255; here 2000 >> 7 = 15, so 16 rows
    // are lit.
    const unsigned level = ReferenceLevel16(values, 1000) >> 7;

    // The filler is not zero, so rows that should be black pass only if GetNextImage really writes
    // them.
    std::vector<unsigned char> picture(image.GetImageSize(), 0xEE);
    LONGLONG start = 0, stop = 0;
    ASSERT_TRUE(image.GetNextImage(picture.data(), start, stop));
    EXPECT_EQ(start, 10);
    EXPECT_EQ(stop, 20);
    EXPECT_EQ(LitRows(image, picture), static_cast<int>(level) + 1);
    // Top-down: rows 0 .. 254 - level black, the rest the gradient (red 255 - i, green i).
    for (unsigned r = 0; r < 256; ++r) {
        const unsigned char* px = &picture[r * 16];
        // With level 15 the first lit row is 240, with red 15 and green 240; row 255 ends the bar
        // with red 0 and green 255.
        const bool lit = r >= 255 - level;
        EXPECT_EQ(px[2], lit ? 255 - r : 0u) << r;
        EXPECT_EQ(px[1], lit ? r : 0u) << r;
        EXPECT_EQ(px[0], 0);
        EXPECT_EQ(px[3], 0);
    }
    EXPECT_FALSE(image.GetNextImage(picture.data(), start, stop));
}

TEST(CAudioIndicatorImageTest, BottomUpBarsStartAtRowZero)
{
    CAudioIndicatorImage image;
    image.SetTopDown(false);
    image.SetColor(kColorRgb24);
    image.SetWidth(8);
    EXPECT_EQ(image.GetImageSize(), 3u * 8 * 256);
    // Silence has level 0, which still lights one row.
    const auto silence = Pcm16({0, 0}, 512);
    image.AddSamples(silence.data(), static_cast<ULONG>(silence.size()), 0, 0);
    std::vector<unsigned char> picture(image.GetImageSize());
    LONGLONG start, stop;
    ASSERT_TRUE(image.GetNextImage(picture.data(), start, stop));
    EXPECT_EQ(LitRows(image, picture), 1);
    // Row 0 is the green end when the rows run bottom-up: red 0, green 255.
    EXPECT_EQ(picture[0], 0);
    // The bytes of a pixel are stored blue, green, red, so index 1 is green.
    EXPECT_EQ(picture[1], 255);
    EXPECT_EQ(picture[2], 0);
}

TEST(CAudioIndicatorImageTest, FullScaleLightsEveryRowAndEightBitSilenceOne)
{
    CAudioIndicatorImage image;
    // The sample vector is a temporary that dies at the end of this statement, so AddSamples must
    // be finished with the bytes when it returns. 32767 >> 7 is 255, which lights all 256 rows.
    image.AddSamples(Pcm16({32767, -32767}, 300).data(), 300 * 4, 0, 1);
    // 32768 >> 7 would be 256, one more than the last row allows.
    image.AddSamples(Pcm16({-32768, -32768}, 300).data(), 300 * 4, 1, 2); // 32768 is held at 255
    CAudioIndicatorImage eightBit;
    eightBit.SetBitsPerSample(8);
    std::vector<unsigned char> silence(2 * 600, 128);
    eightBit.AddSamples(silence.data(), static_cast<ULONG>(silence.size()), 0, 1);

    // One buffer serves both images, since the bit depth of the samples does not affect the
    // picture size.
    std::vector<unsigned char> picture(image.GetImageSize());
    LONGLONG start, stop;
    ASSERT_TRUE(image.GetNextImage(picture.data(), start, stop));
    EXPECT_EQ(LitRows(image, picture), 256);
    ASSERT_TRUE(image.GetNextImage(picture.data(), start, stop));
    EXPECT_EQ(LitRows(image, picture), 256);
    ASSERT_TRUE(eightBit.GetNextImage(picture.data(), start, stop));
    EXPECT_EQ(LitRows(eightBit, picture), 1);
}

TEST(CAudioIndicatorImageTest, SixteenBitGradientsAndQueueOrder)
{
    CAudioIndicatorImage image;
    image.SetColor(kColorRgb565);
    image.SetWidth(1);
    image.SetChannelCount(1);
    // The three levels differ (0, 64 and 128 after the shift), but the start times 0, 1 and 2 are
    // what identify the pictures when they come out.
    for (int i = 0; i < 3; ++i)
        image.AddSamples(Pcm16({static_cast<int16_t>(i * 8192)}, 300).data(), 300 * 2, i, i + 1);
    EXPECT_EQ(image.GetQueuedCount(), 3);
    std::vector<unsigned char> picture(image.GetImageSize());
    ASSERT_EQ(picture.size(), 2u * 256);
    LONGLONG start, stop;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(image.GetNextImage(picture.data(), start, stop));
        EXPECT_EQ(start, i);
    }
    // Row 255, top-down: red 0, green 255, always lit.
    const unsigned short word = static_cast<unsigned short>(picture[510] | (picture[511] << 8));
    EXPECT_EQ(word, UColorSpace::MakeRgb565(0, 255, 0));
    // With the queue empty the call must fail and leave the caller's buffer alone.
    std::vector<unsigned char> untouched(picture.size(), 0xAB);
    EXPECT_FALSE(image.GetNextImage(untouched.data(), start, stop));
    EXPECT_EQ(untouched[0], 0xAB);
}

TEST(CAudioIndicatorImageTest, CopiesKeepTheirOwnQueue)
{
    CAudioIndicatorImage image;
    image.AddSamples(Pcm16({5000, 5000}, 300).data(), 1200, 7, 8);
    // The copy is made while one picture is waiting. Draining the original first shows that the
    // copy holds its own entry, and the last call shows that it holds just that one.
    CAudioIndicatorImage copy(image);
    std::vector<unsigned char> picture(image.GetImageSize());
    LONGLONG start, stop;
    ASSERT_TRUE(image.GetNextImage(picture.data(), start, stop));
    ASSERT_TRUE(copy.GetNextImage(picture.data(), start, stop));
    EXPECT_EQ(start, 7);
    EXPECT_FALSE(copy.GetNextImage(picture.data(), start, stop));
}

} // namespace
