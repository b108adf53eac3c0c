#pragma once
// CWaveOutDevice: plays PCM through the wave output (platform/audio), coalescing small writes
// into blocks of up to 131071 bytes. Queued mode: both wave buffers may be playing at once;
// the device's callback thread reports each finished buffer (ReachEnd).
//
// Threads: the producer calls WriteData, Open and Close; the wave callback runs on the
// device's thread. A producer waits for a free buffer at most about twice the playing time of
// what is queued (plus a margin); Close first hands over the pending tail of the data and
// waits until it has played, so the last bytes are always heard.
#include "core/CBufferController.h"
#include "core/CDataBuffer.h"
#include "core/CHandle.h"
#include "platform/audio/WaveOut.h"

class CWaveOutDevice : public CBufferController {
public:
    // Blocks reach the device in sizes up to this, or one larger block for a larger write.
    static constexpr ULONG kBlockLimit = 0x1FFFF;

    CWaveOutDevice();
    // Close, then frees the pending block, then the base.
    ~CWaveOutDevice() override;

    void SetAudioInfo(unsigned short channels, unsigned short bitsPerSample,
                      ULONG samplesPerSecond);
    // The PCM format OpenSelf asks for.
    WAVEFORMATEX GetWaveFormat() const;

    // Makes the two wave buffers; true.
    bool Create() override;
    bool IsOpen() override;
    // Opens the wave mapper with GetWaveFormat and the callback; false when refused.
    bool OpenSelf() override;
    // Plays the pending tail and waits for every buffer to finish, then closes the device.
    void CloseSelf() override;
    // Adds the data to the pending block, handing the block to a wave buffer first when the
    // two together would pass kBlockLimit. False when a block could not be handed over (no
    // free buffer in time, or the device refused it); the data is then not kept.
    bool WriteData(const unsigned char* data, ULONG length) override;
    // Prepares the buffer's header and queues it on the device; false when refused.
    bool ReallyWriteData(CDataBuffer* buffer) override;

    HWAVEOUT GetHandle() const { return mWaveOut; }
    ULONG GetPendingSize() const { return mPending.GetSize(); }

private:
    static void WaveCallback(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                             DWORD_PTR param2);
    // Hands the pending block to a free wave buffer (waiting a bounded time); true when it
    // was empty or handed over.
    bool SubmitPending();
    // Waits until a buffer is free (or both, when all is true), at most the bound for what
    // is queued; false on time-out.
    bool WaitForBuffers(bool all);

    HWAVEOUT mWaveOut = nullptr;
    unsigned short mChannels = 2;
    unsigned short mBitsPerSample = 16;
    ULONG mSamplesPerSecond = 44100;
    CHandle mPending; // producer thread only
};
