/*
 * Drives the wave-out device against a null device, normally at 50 times speed, so playback needs
 * no sound hardware and little time. The wave format is compared with the arithmetic of channels,
 * bits and rate. A recording subclass notes the size of each block on its way to the device, which
 * shows how small writes are gathered, how a large one travels and how Close sends the rest. A
 * nearly stopped device and an unsupported sample size cover the refusals.
 */
#include "sysutil/CWaveOutDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Records the size of every block handed to the device.
class CRecordingWaveOut : public CWaveOutDevice {
public:
    // Closes here because Close still sends the pending tail through ReallyWriteData. By the time
    // the base destructor runs, this override and the members it uses are gone.
    ~CRecordingWaveOut() override { Close(); }
    bool ReallyWriteData(CDataBuffer* buffer) override
    {
        {
            // The lock covers only the note and is released before the base call, so a slow device
            // does not hold up Blocks.
            std::lock_guard<std::mutex> lock(mMutex);
            mBlocks.push_back(buffer->GetBufferSize());
        }
        return CWaveOutDevice::ReallyWriteData(buffer);
    }
    std::vector<ULONG> Blocks()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mBlocks;
    }

private:
    std::mutex mMutex;
    std::vector<ULONG> mBlocks;
};

class CWaveOutDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WaveOutUseNullDevice(true);
        WaveOutSetNullDeviceSpeed(50.0);
    }
    // The speed setting outlives the device objects, so it is put back for later tests. The null
    // device itself stays selected.
    void TearDown() override { WaveOutSetNullDeviceSpeed(1.0); }
};

TEST_F(CWaveOutDeviceTest, AsksForThePcmFormatOfItsSettings)
{
    struct Case {
        unsigned short channels, bits;
        ULONG rate;
    } cases[] = {{2, 16, 44100}, {1, 8, 8000}, {1, 16, 22050}, {2, 8, 48000}};
    for (const Case& c : cases) {
        CWaveOutDevice device;
        device.SetAudioInfo(c.channels, c.bits, c.rate);
        const WAVEFORMATEX format = device.GetWaveFormat();
        // Two channels of 16 bits make 2 * 2 = 4 bytes a frame, so 44100 frames a second need
        // 176400 bytes.
        const unsigned bytesPerFrame = c.channels * (c.bits / 8);
        EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_PCM);
        EXPECT_EQ(format.nChannels, c.channels);
        EXPECT_EQ(format.wBitsPerSample, c.bits);
        EXPECT_EQ(format.nSamplesPerSec, c.rate);
        EXPECT_EQ(format.nBlockAlign, bytesPerFrame);
        EXPECT_EQ(format.nAvgBytesPerSec, c.rate * bytesPerFrame);
        EXPECT_EQ(format.cbSize, 0);
    }
    CWaveOutDevice defaults;
    EXPECT_EQ(defaults.GetWaveFormat().nBlockAlign, 4);
    EXPECT_EQ(defaults.GetWaveFormat().nAvgBytesPerSec, 4u * 44100u);
}

TEST_F(CWaveOutDeviceTest, CoalescesSmallWritesAndPlaysTheTailAtClose)
{
    CRecordingWaveOut device;
    ASSERT_TRUE(device.Create());
    ASSERT_TRUE(device.Open());
    ASSERT_TRUE(device.IsOpen());
    const ULONG chunk = 1000;
    const std::vector<unsigned char> data(chunk, 0x80);
    // Rounded down, so this many chunks stay within the limit and one more passes it.
    const int chunksPerBlock = static_cast<int>(CWaveOutDevice::kBlockLimit / chunk);
    for (int i = 0; i < chunksPerBlock; ++i)
        ASSERT_TRUE(device.WriteData(data.data(), chunk));
    EXPECT_TRUE(device.Blocks().empty()); // all still pending: the limit is not passed
    ASSERT_TRUE(device.WriteData(data.data(), chunk));
    ASSERT_EQ(device.Blocks().size(), 1u);
    // The chunk that would have passed the limit is not in this block; it begins the next one.
    EXPECT_EQ(device.Blocks()[0], chunksPerBlock * chunk);
    EXPECT_EQ(device.GetPendingSize(), chunk);

    // One write larger than the limit travels as one block of its own.
    const std::vector<unsigned char> big(CWaveOutDevice::kBlockLimit + 5000, 0x80);
    // Order is kept: the 1000 pending bytes go out first, unmerged with the large write. The small
    // chunk written afterwards stays pending until Close.
    ASSERT_TRUE(device.WriteData(big.data(), static_cast<ULONG>(big.size())));
    ASSERT_TRUE(device.WriteData(data.data(), chunk));
    ASSERT_EQ(device.Blocks().size(), 3u);
    EXPECT_EQ(device.Blocks()[1], chunk);
    EXPECT_EQ(device.Blocks()[2], big.size());

    device.Close();
    EXPECT_FALSE(device.IsOpen());
    const std::vector<ULONG> blocks = device.Blocks();
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[3], chunk); // the last, short block was played too
    EXPECT_TRUE(device.GetBufferA()->IsAvailable());
    EXPECT_TRUE(device.GetBufferB()->IsAvailable());
}

TEST_F(CWaveOutDeviceTest, AStalledDeviceNeverHoldsTheProducerForEver)
{
    WaveOutSetNullDeviceSpeed(0.001); // the device hardly takes anything
    CRecordingWaveOut device;
    device.SetAudioInfo(2, 16, 192000);
    ASSERT_TRUE(device.Create());
    ASSERT_TRUE(device.Open());
    const std::vector<unsigned char> block(CWaveOutDevice::kBlockLimit, 0);
    const auto start = Clock::now();
    bool refused = false;
    // The first writes may still be accepted as pending data or into a free buffer, so up to four
    // are tried. Each fills the limit exactly, so no two can share a block.
    for (int i = 0; i < 4 && !refused; ++i)
        refused = !device.WriteData(block.data(), static_cast<ULONG>(block.size()));
    EXPECT_TRUE(refused); // reported, not taken as played
    device.Close();
    EXPECT_FALSE(device.IsOpen());
    // Measured after Close, so the time spent closing a stalled device counts too.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
}

TEST_F(CWaveOutDeviceTest, RefusesAFormatTheDeviceCannotPlay)
{
    CWaveOutDevice device;
    device.SetAudioInfo(2, 12, 44100);
    ASSERT_TRUE(device.Create());
    // Create accepts the 12-bit setting; the format is refused only when the device is opened.
    EXPECT_FALSE(device.Open());
    EXPECT_FALSE(device.IsOpen());
}

} // namespace
