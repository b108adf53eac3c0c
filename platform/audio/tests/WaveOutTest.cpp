/*
 * Tests the wave output functions, mostly on the null device, whose timing follows the format and
 * needs no hardware. The tests open a device, prepare and write headers, wait for completions and
 * close it. Callback runs on the device's thread for WOM_DONE and stores the headers in a Recorder
 * passed as the instance value, which the test thread reads under the recorder's mutex. Buffers,
 * headers and recorder are locals of the test, so the device has to be finished with them before
 * the test returns.
 */
#include "platform/audio/WaveOut.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Fills in the derived fields so that they agree, as waveOutOpen demands: Pcm(2, 16, 44100) gets a
// block of 4 bytes and 176400 bytes a second.
WAVEFORMATEX Pcm(WORD channels, WORD bits, DWORD rate)
{
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = channels;
    format.nSamplesPerSec = rate;
    format.wBitsPerSample = bits;
    format.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    format.nAvgBytesPerSec = rate * format.nBlockAlign;
    return format;
}

// Completions arrive on the device's thread and are read on the test's, hence the mutex around the
// list and the atomic counters.
struct Recorder {
    std::mutex mutex;
    std::vector<WAVEHDR*> done;
    std::atomic<int> opens{0};
    std::atomic<int> closes{0};
};

void Callback(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR param, DWORD_PTR)
{
    // The instance value given to waveOutOpen comes back unchanged with every message, here as the
    // recorder's address.
    auto* recorder = reinterpret_cast<Recorder*>(instance);
    if (message == WOM_OPEN)
        ++recorder->opens;
    if (message == WOM_CLOSE)
        ++recorder->closes;
    if (message == WOM_DONE) {
        std::lock_guard<std::mutex> lock(recorder->mutex);
        recorder->done.push_back(reinterpret_cast<WAVEHDR*>(param));
    }
}

class WaveOutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both settings are global to the process, so they are set again for each test; the last
        // test turns the forced null device off.
        WaveOutUseNullDevice(true);
        WaveOutSetNullDeviceSpeed(1.0);
    }
    void TearDown() override { WaveOutSetNullDeviceSpeed(1.0); }
};

TEST_F(WaveOutTest, RefusesFormatsItCannotPlay)
{
    HWAVEOUT device = nullptr;
    WAVEFORMATEX bad = Pcm(2, 16, 44100);
    // Two channels of 16 bits make a block of 4 bytes, so 3 contradicts the other fields.
    bad.nBlockAlign = 3;
    EXPECT_EQ(waveOutOpen(&device, WAVE_MAPPER, &bad, 0, 0, CALLBACK_NULL), WAVERR_BADFORMAT);
    WAVEFORMATEX notPcm = Pcm(2, 16, 44100);
    // A tag other than WAVE_FORMAT_PCM is refused even when the remaining fields agree.
    notPcm.wFormatTag = 0x55;
    EXPECT_EQ(waveOutOpen(&device, WAVE_MAPPER, &notPcm, 0, 0, CALLBACK_NULL), WAVERR_BADFORMAT);
    const WAVEFORMATEX good = Pcm(2, 16, 44100);
    // A query only checks the format, so it succeeds without a place for the handle.
    EXPECT_EQ(waveOutOpen(nullptr, WAVE_MAPPER, &good, 0, 0, WAVE_FORMAT_QUERY), MMSYSERR_NOERROR);
    // Neither the refused opens nor the query may have stored a handle.
    EXPECT_EQ(device, nullptr);
}

TEST_F(WaveOutTest, PlaysHeadersInOrderAtTheFormatsRate)
{
    const WAVEFORMATEX format = Pcm(1, 8, 8000); // 8000 bytes a second
    Recorder recorder;
    HWAVEOUT device = nullptr;
    ASSERT_EQ(waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(&Callback),
                          reinterpret_cast<DWORD_PTR>(&recorder), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    EXPECT_TRUE(WaveOutIsNullDevice(device));
    // WOM_OPEN is delivered inside waveOutOpen, so no waiting is needed.
    EXPECT_EQ(recorder.opens.load(), 1);

    std::vector<char> bytes(1600); // 0.2 s each
    WAVEHDR headers[3] = {};
    const auto start = std::chrono::steady_clock::now();
    for (WAVEHDR& header : headers) {
        header.lpData = bytes.data();
        header.dwBufferLength = static_cast<DWORD>(bytes.size());
        // The header has no WHDR_PREPARED flag yet, so it must be turned away without being
        // queued.
        EXPECT_EQ(waveOutWrite(device, &header, sizeof header), WAVERR_UNPREPARED);
        ASSERT_EQ(waveOutPrepareHeader(device, &header, sizeof header), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutWrite(device, &header, sizeof header), MMSYSERR_NOERROR);
    }
    // The third header starts only after the first two have taken 0.4 s, so it is still queued
    // here, and the device cannot be closed either.
    EXPECT_EQ(waveOutUnprepareHeader(device, &headers[2], sizeof(WAVEHDR)), WAVERR_STILLPLAYING);
    EXPECT_EQ(waveOutClose(device), WAVERR_STILLPLAYING);
    for (;;) {
        {
            // The lock covers only the size check and is released before the sleep, so the
            // callback can add its header meanwhile.
            std::lock_guard<std::mutex> lock(recorder.mutex);
            if (recorder.done.size() == 3)
                break;
        }
        ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Three buffers of 1600 bytes at 8000 bytes a second make 0.6 s; the check below accepts 0.54
    // s or more. There is no tight upper bound, as a busy machine may be slower.
    const double expected = 3.0 * bytes.size() / format.nAvgBytesPerSec;
    EXPECT_GE(seconds, expected * 0.9); // consumed at the rate, not at once
    EXPECT_EQ(recorder.done[0], &headers[0]);
    EXPECT_EQ(recorder.done[1], &headers[1]);
    EXPECT_EQ(recorder.done[2], &headers[2]);
    for (WAVEHDR& header : headers) {
        // The device sets WHDR_DONE before it calls the callback, so a recorded header already
        // carries the flag.
        EXPECT_TRUE(header.dwFlags & WHDR_DONE);
        EXPECT_EQ(waveOutUnprepareHeader(device, &header, sizeof header), MMSYSERR_NOERROR);
    }
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
    // WOM_CLOSE is sent from within waveOutClose, so the count is final once that returns.
    EXPECT_EQ(recorder.closes.load(), 1);
}

TEST_F(WaveOutTest, ResetReturnsEveryQueuedHeader)
{
    const WAVEFORMATEX format = Pcm(1, 8, 8000);
    Recorder recorder;
    HWAVEOUT device = nullptr;
    ASSERT_EQ(waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(&Callback),
                          reinterpret_cast<DWORD_PTR>(&recorder), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    std::vector<char> bytes(8000 * 60); // a minute each: only a reset ends them in time
    WAVEHDR headers[2] = {};
    for (WAVEHDR& header : headers) {
        header.lpData = bytes.data();
        header.dwBufferLength = static_cast<DWORD>(bytes.size());
        ASSERT_EQ(waveOutPrepareHeader(device, &header, sizeof header), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutWrite(device, &header, sizeof header), MMSYSERR_NOERROR);
    }
    // The reset blocks until both callbacks have finished, so the list can be checked at once,
    // without polling.
    EXPECT_EQ(waveOutReset(device), MMSYSERR_NOERROR);
    {
        std::lock_guard<std::mutex> lock(recorder.mutex);
        EXPECT_EQ(recorder.done.size(), 2u);
    }
    // Closing only asks for an empty queue; the headers need not be unprepared first.
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
}

// A callback that resets its own device on the first completion.
struct Resetter {
    Recorder recorder;
    HWAVEOUT device = nullptr;
    // Set after the first reset returns, so later completions are recorded without resetting
    // again. The test thread also polls it.
    std::atomic<bool> resetReturned{false};
    // Starts as an error, so a reset that never stored its result cannot pass for a success.
    std::atomic<MMRESULT> result{MMSYSERR_ERROR};
};

void ResettingCallback(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR param,
                       DWORD_PTR)
{
    auto* resetter = reinterpret_cast<Resetter*>(instance);
    // Callback expects a Recorder as its instance, so the address of the inner recorder is passed
    // on instead of the Resetter's. The completion is recorded before the reset starts.
    Callback(device, message, reinterpret_cast<DWORD_PTR>(&resetter->recorder), param, 0);
    if (message == WOM_DONE && reinterpret_cast<WAVEHDR*>(param) != nullptr &&
        !resetter->resetReturned) {
        // Runs on the device's own thread, where waiting for the callbacks to finish would mean
        // waiting for this very call.
        resetter->result = waveOutReset(device);
        resetter->resetReturned = true;
    }
}

TEST_F(WaveOutTest, ResetFromTheDoneCallbackReturnsAndEndsWhatIsStillQueued)
{
    const WAVEFORMATEX format = Pcm(1, 8, 8000);
    Resetter resetter;
    HWAVEOUT device = nullptr;
    ASSERT_EQ(waveOutOpen(&device, WAVE_MAPPER, &format,
                          reinterpret_cast<DWORD_PTR>(&ResettingCallback),
                          reinterpret_cast<DWORD_PTR>(&resetter), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    std::vector<char> shortBytes(80);       // a hundredth of a second
    std::vector<char> longBytes(8000 * 60); // a minute each: only the reset ends them in time
    WAVEHDR headers[3] = {};
    for (int i = 0; i < 3; ++i) {
        // Only the first header is short, 80 bytes or 0.01 s, so its completion comes soon and
        // triggers the reset that ends the two long ones.
        std::vector<char>& bytes = i == 0 ? shortBytes : longBytes;
        headers[i].lpData = bytes.data();
        headers[i].dwBufferLength = static_cast<DWORD>(bytes.size());
        ASSERT_EQ(waveOutPrepareHeader(device, &headers[i], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutWrite(device, &headers[i], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    size_t done = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        {
            std::lock_guard<std::mutex> lock(resetter.recorder.mutex);
            done = resetter.recorder.done.size();
        }
        // Both conditions are needed: the other two completions follow only after the callback
        // that called the reset has returned.
        if (resetter.resetReturned && done == 3)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A device stuck in its own callback cannot be closed: it is left behind.
    ASSERT_TRUE(resetter.resetReturned) << "the reset inside the callback never returned";
    EXPECT_EQ(resetter.result.load(), MMSYSERR_NOERROR);
    ASSERT_EQ(done, 3u) << "the headers still queued come back at once";
    for (WAVEHDR& header : headers)
        EXPECT_TRUE(header.dwFlags & WHDR_DONE);
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
}

TEST_F(WaveOutTest, OpensWithOrWithoutASoundDevice)
{
    // ALSA is tried; where no device exists the null device takes over, so an open never
    // fails for want of hardware.
    WaveOutUseNullDevice(false);
    const WAVEFORMATEX format = Pcm(2, 16, 44100);
    HWAVEOUT device = nullptr;
    // With CALLBACK_NULL no message is sent, so WHDR_DONE in the header is the sign of completion.
    // Which kind of device was opened is not checked, as both outcomes are valid.
    ASSERT_EQ(waveOutOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    ASSERT_NE(device, nullptr);
    // 441 frames of 4 bytes are 1764 bytes, a hundredth of a second at 44100 Hz.
    std::vector<char> silence(format.nBlockAlign * 441, 0);
    WAVEHDR header{};
    header.lpData = silence.data();
    header.dwBufferLength = static_cast<DWORD>(silence.size());
    ASSERT_EQ(waveOutPrepareHeader(device, &header, sizeof header), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutWrite(device, &header, sizeof header), MMSYSERR_NOERROR);
    const auto start = std::chrono::steady_clock::now();
    while (!(header.dwFlags & WHDR_DONE)) {
        ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(waveOutUnprepareHeader(device, &header, sizeof header), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
}

} // namespace
