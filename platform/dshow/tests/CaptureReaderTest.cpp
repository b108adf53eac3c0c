// The capture reader over libavdevice, with "lavfi" inputs standing in for live devices.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/av/CaptureReader.h"
#include "platform/dshow/tests/CaptureTestSources.h"

namespace {

using namespace capturetest;

} // namespace

TEST(CaptureReader, PicturesComeInOneLayoutWithTheirFrameTimes)
{
    std::string error;
    auto reader =
        av::CaptureReader::Open("lavfi", PictureSource(), av::MediaKind::Video, {}, &error);
    ASSERT_NE(nullptr, reader) << error;
    EXPECT_EQ(kWidth, reader->Width());
    EXPECT_EQ(kHeight, reader->Height());
    EXPECT_EQ(av::kUnitsPerSecond / kRate, reader->FrameTime());
    // The size is worked out separately from the reader's own pixel layout, so PictureSize is
    // checked against the same rule that other users of the layout apply.
    av::PictureLayout layout;
    ASSERT_TRUE(av::ComputePictureLayout(reader->Layout(), kWidth, kHeight, &layout));
    EXPECT_EQ(layout.size, reader->PictureSize());

    std::vector<uint8_t> picture(reader->PictureSize());
    int64_t start = 0, stop = 0;
    int frames = 0;
    av::CaptureReader::Read read;
    // The last result is kept because the loop stops on anything but Data, and the check after it
    // must tell a normal end from an error.
    while ((read = reader->ReadPicture(picture.data(), picture.size(), &start, &stop)) ==
           av::CaptureReader::Read::Data) {
        // Frame n starts at n frame times and stops where frame n + 1 starts, so the times begin
        // at zero and have neither gaps nor drift.
        EXPECT_EQ(frames * reader->FrameTime(), start);
        EXPECT_EQ(start + reader->FrameTime(), stop);
        ++frames;
    }
    EXPECT_EQ(av::CaptureReader::Read::End, read);
    // 0.2 s at 25 frames a second is 5 frames; adding 0.5 before the cast rounds, so a product
    // just under 5 does not become 4.
    EXPECT_EQ(static_cast<int>(kSeconds * kRate + 0.5), frames);
    // One byte too few must give Error: a picture is delivered whole or not at all.
    std::vector<uint8_t> tooShort(reader->PictureSize() - 1);
    EXPECT_EQ(av::CaptureReader::Read::Error,
              reader->ReadPicture(tooShort.data(), tooShort.size(), &start, &stop));
}

TEST(CaptureReader, SoundComesAsWholeSampleFramesWithContiguousTimes)
{
    auto reader = av::CaptureReader::Open("lavfi", SoundSource(), av::MediaKind::Audio);
    ASSERT_NE(nullptr, reader);
    const av::PcmFormat pcm = reader->Pcm();
    EXPECT_EQ(kSampleRate, pcm.sampleRate);
    EXPECT_EQ(16, pcm.bitsPerSample);
    const size_t block = static_cast<size_t>(pcm.BlockAlign());
    // Room for 100 sample frames and one spare byte. The reader has to round down and leave that
    // byte unused, or a sample frame would be split between two reads.
    std::vector<uint8_t> buffer(block * 100 + 1); // not a whole number of sample frames
    size_t total = 0, size = 0;
    int64_t start = 0, stop = 0, expectedStart = 0;
    while (reader->ReadSound(buffer.data(), buffer.size(), &size, &start, &stop) ==
           av::CaptureReader::Read::Data) {
        EXPECT_EQ(0u, size % block);
        EXPECT_LE(size, block * 100);
        EXPECT_EQ(expectedStart, start);
        // The duration comes from the number of sample frames: 100 of them at 8000 a second last
        // one eightieth of kUnitsPerSecond.
        EXPECT_EQ(start + static_cast<int64_t>(size / block) * av::kUnitsPerSecond / kSampleRate,
                  stop);
        // Each read must start exactly where the one before stopped, however many bytes it
        // brought.
        expectedStart = stop;
        total += size;
    }
    // 0.2 s at 8000 a second is 1600 sample frames, so nothing is lost or repeated across the
    // reads.
    EXPECT_EQ(static_cast<size_t>(kSeconds * kSampleRate + 0.5) * block, total);
}

TEST(CaptureReader, AnInterruptedReaderReadsNothingUntilResumed)
{
    // The endless source makes sure that the read after Resume cannot meet the end of the input.
    auto reader = av::CaptureReader::Open("lavfi", PictureSource(true), av::MediaKind::Video);
    ASSERT_NE(nullptr, reader);
    std::vector<uint8_t> picture(reader->PictureSize());
    // The interruption is set before any read starts and still holds for the next one; it stays
    // until Resume clears it.
    reader->Interrupt();
    EXPECT_EQ(av::CaptureReader::Read::Interrupted,
              reader->ReadPicture(picture.data(), picture.size(), nullptr, nullptr));
    reader->Resume();
    // Null may be passed for the times when the caller does not want them.
    EXPECT_EQ(av::CaptureReader::Read::Data,
              reader->ReadPicture(picture.data(), picture.size(), nullptr, nullptr));
}

TEST(CaptureReader, RefusesWhatItCannotOpen)
{
    // An unknown input format, an unknown filter, each kind of stream asked of an input that has
    // only the other, and a device path that does not exist.
    const struct {
        const char* input;
        std::string url;
        av::MediaKind kind;
    } cases[] = {
        {"no-such-input", "x", av::MediaKind::Video},
        {"lavfi", "no_such_filter", av::MediaKind::Video},
        {"lavfi", SoundSource(), av::MediaKind::Video},
        {"lavfi", PictureSource(), av::MediaKind::Audio},
        {"video4linux2", "/nonexistent/video7", av::MediaKind::Video},
    };
    for (const auto& c : cases) {
        // A new string for each case, so a message left by an earlier one cannot pass the check.
        std::string error;
        EXPECT_EQ(nullptr, av::CaptureReader::Open(c.input, c.url, c.kind, {}, &error))
            << c.input << " " << c.url;
        EXPECT_FALSE(error.empty());
    }
}
