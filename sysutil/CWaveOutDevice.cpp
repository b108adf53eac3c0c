/*
 * Sound data gathers in a pending block until the next write would overfill it; SubmitPending then
 * waits for a free wave buffer and passes the block through the base class, and ReallyWriteData
 * queues it on the device. The device's callback reports finished buffers through ReachEnd, and
 * WaitForBuffers polls their free flags. Closing submits the remaining tail first, so the device
 * must still be open at that point.
 */
#include "sysutil/CWaveOutDevice.h"

#include <algorithm>

#include "platform/win32/Sleep.h"

namespace {

// A wave buffer: the bytes and the header that plays them on the device.
class CWaveBuffer : public CDataBuffer {
public:
    ~CWaveBuffer() override = default;

    // Unprepares the header (the device has finished with it), then frees the buffer.
    void ReleaseData() override
    {
        if (mDevice && (mHeader.dwFlags & WHDR_PREPARED))
            waveOutUnprepareHeader(mDevice, &mHeader, sizeof mHeader);
        CDataBuffer::ReleaseData();
    }
    // Points the header at the bytes and prepares it for the device.
    bool Prepare(HWAVEOUT device)
    {
        mDevice = device;
        mHeader = WAVEHDR{};
        mHeader.lpData = reinterpret_cast<LPSTR>(GetBuffer());
        mHeader.dwBufferLength = GetBufferSize();
        return waveOutPrepareHeader(device, &mHeader, sizeof mHeader) == MMSYSERR_NOERROR;
    }
    WAVEHDR* GetHeader() { return &mHeader; }

private:
    WAVEHDR mHeader{};
    HWAVEOUT mDevice = nullptr;
};

// A margin over the playing time of what is queued, for a busy machine.
constexpr DWORD kWaitMarginMs = 2000;

} // namespace

CWaveOutDevice::CWaveOutDevice() { SetQueuedMode(true); }

CWaveOutDevice::~CWaveOutDevice()
{
    // Closing has to happen here: once the base destructor runs, virtual calls no longer reach
    // this class's CloseSelf.
    Close();
    mPending.Clean();
    Release();
}

void CWaveOutDevice::SetAudioInfo(unsigned short channels, unsigned short bitsPerSample,
                                  ULONG samplesPerSecond)
{
    mChannels = channels;
    mBitsPerSample = bitsPerSample;
    mSamplesPerSecond = samplesPerSecond;
}

WAVEFORMATEX CWaveOutDevice::GetWaveFormat() const
{
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = mChannels;
    format.nSamplesPerSec = mSamplesPerSecond;
    format.wBitsPerSample = mBitsPerSample;
    // Bytes per sample frame: 2 channels of 16 bits give 4, and so 176400 bytes per second at
    // 44100 Hz. WaitForBuffers derives its time limit from that rate.
    format.nBlockAlign = static_cast<WORD>(mChannels * mBitsPerSample / 8);
    format.nAvgBytesPerSec = mSamplesPerSecond * format.nBlockAlign;
    format.cbSize = 0;
    return format;
}

bool CWaveOutDevice::Create()
{
    SetBuffers(new CWaveBuffer, new CWaveBuffer);
    return true;
}

bool CWaveOutDevice::IsOpen() { return mWaveOut != nullptr; }

bool CWaveOutDevice::OpenSelf()
{
    const WAVEFORMATEX format = GetWaveFormat();
    HWAVEOUT device = nullptr;
    if (waveOutOpen(&device, WAVE_MAPPER, &format,
                    reinterpret_cast<DWORD_PTR>(&CWaveOutDevice::WaveCallback),
                    reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION) != MMSYSERR_NOERROR)
        return false;
    mWaveOut = device;
    return true;
}

void CWaveOutDevice::CloseSelf()
{
    // The tail shorter than a block still belongs to the sound: play it before closing.
    SubmitPending();
    if (!WaitForBuffers(true))
        waveOutReset(mWaveOut); // a stalled device gives its buffers back
    // After a reset the buffers come back through the callback, so this second wait gives them
    // time to arrive; waveOutClose fails while buffers are still queued. Without a reset it
    // returns at once.
    WaitForBuffers(true);
    waveOutClose(mWaveOut);
    mWaveOut = nullptr;
}

bool CWaveOutDevice::WriteData(const unsigned char* data, ULONG length)
{
    bool ok = true;
    // The sum is widened to 64 bits so that it cannot wrap. With 100000 bytes pending, a write of
    // 40000 would pass 131071, so the 100000 are submitted and the 40000 start the next block.
    if (static_cast<unsigned long long>(length) + mPending.GetSize() > kBlockLimit)
        ok = SubmitPending();
    if (!ok || !length)
        return ok;
    return mPending.Append(data, length);
}

bool CWaveOutDevice::SubmitPending()
{
    if (mPending.GetSize() == 0)
        return true;
    // Waiting here (not in the base) keeps the wait bounded.
    bool ok = WaitForBuffers(false) &&
              CBufferController::WriteData(mPending.GetBuffer(), mPending.GetSize());
    // The block is emptied even when the hand-over failed, so a refused block is dropped rather
    // than retried and later writes start afresh.
    mPending.SetSize(0);
    return ok;
}

bool CWaveOutDevice::WaitForBuffers(bool all)
{
    CDataBuffer* a = GetBufferA();
    CDataBuffer* b = GetBufferB();
    if (!a || !b)
        return false;
    const WAVEFORMATEX format = GetWaveFormat();
    const unsigned long long queued =
        static_cast<unsigned long long>(a->IsAvailable() ? 0 : a->GetBufferSize()) +
        (b->IsAvailable() ? 0 : b->GetBufferSize());
    // At least 1, so a format with a zero byte rate cannot divide by zero.
    const unsigned long long rate = std::max<DWORD>(format.nAvgBytesPerSec, 1);
    // Two full blocks at 176400 bytes per second: 2 * 262142 * 1000 / 176400 is 2972, plus 2000
    // gives 4972 ms.
    const unsigned long long boundMs = 2 * queued * 1000 / rate + kWaitMarginMs;
    unsigned long long waitedMs = 0;
    for (;;) {
        const bool ready =
            all ? a->IsAvailable() && b->IsAvailable() : a->IsAvailable() || b->IsAvailable();
        if (ready)
            return true;
        if (waitedMs >= boundMs)
            return false;
        Sleep(20);
        waitedMs += 20;
    }
}

bool CWaveOutDevice::ReallyWriteData(CDataBuffer* buffer)
{
    // The cast relies on Create, which installs CWaveBuffer objects as both buffers.
    auto* wave = static_cast<CWaveBuffer*>(buffer);
    if (!mWaveOut || !wave->Prepare(mWaveOut))
        return false;
    if (waveOutWrite(mWaveOut, wave->GetHeader(), sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
        // The header was prepared but not queued, so no callback will follow for it; the
        // preparation is undone here.
        waveOutUnprepareHeader(mWaveOut, wave->GetHeader(), sizeof(WAVEHDR));
        return false;
    }
    return CBufferController::ReallyWriteData(buffer);
}

void CWaveOutDevice::WaveCallback(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR)
{
    // Runs on the device's thread; instance is the this pointer given to waveOutOpen. Open and
    // close messages arrive here too and are ignored.
    if (message == WOM_DONE)
        reinterpret_cast<CWaveOutDevice*>(instance)->ReachEnd();
}
