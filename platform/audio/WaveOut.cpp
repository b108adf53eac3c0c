/*
 * Plays queued buffers on one thread per open device. waveOutOpen allocates a WaveDevice, whose
 * address is the handle, and starts Run on its thread; waveOutWrite appends to the queue, and Run
 * plays the front header, pops it, marks it done and calls the callback without the lock.
 * waveOutReset raises a flag that makes Play give up early, and waveOutClose joins the thread and
 * frees the device. One mutex and one condition variable per device tie these together. A header
 * goes through prepare, write and unprepare in that order, and the queue must be empty before
 * closing.
 */
#include "platform/audio/WaveOut.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace {

std::atomic<int> gForceNull{-1}; // -1: environment decides
// Divides the playing time: at 2.0 a one-second buffer takes half a second. It is read at the
// start of a header, so a change also reaches devices already open, from their next header on.
std::atomic<double> gNullSpeed{1.0};

bool NullWanted()
{
    // A forced 0 or 1 wins over the environment, which is read only while the value is still -1.
    const int forced = gForceNull.load();
    if (forced >= 0)
        return forced != 0;
    const char* device = std::getenv("LUMETRA_WAVE_DEVICE");
    return device && std::strcmp(device, "null") == 0;
}

// Replaces alsa-lib's default handler, which prints to stderr; finding no sound device is an
// ordinary case here.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// One open device: a queue of headers played in order by the device's own thread.
struct WaveDevice {
    WAVEFORMATEX format{};
    WAVEOUTPROC callback = nullptr;
    DWORD_PTR instance = 0;
    snd_pcm_t* pcm = nullptr; // null: the null device

    // waveOutWrite, waveOutUnprepareHeader and the device thread also change a header's dwFlags
    // under this lock.
    std::mutex mutex;
    // Shared by three kinds of waiter: Run waiting for work, the null device passing time in Play,
    // and waveOutReset waiting for the end. That is why it is signalled with notify_all and each
    // wait has a predicate.
    std::condition_variable changed;
    std::deque<WAVEHDR*> queue; // with mutex: queued, front is playing
    bool stopping = false;      // with mutex
    bool resetting = false;     // with mutex: drop what is queued
    // Needed besides the queue because a header is popped before its callback runs; an empty queue
    // alone would let waveOutReset return too soon.
    int delivering = 0;         // with mutex: WOM_DONE callbacks under way
    std::thread thread;

    HWAVEOUT Handle() { return reinterpret_cast<HWAVEOUT>(this); }

    void Notify(UINT message, DWORD_PTR param)
    {
        if (callback)
            callback(Handle(), message, instance, param, 0);
    }

    // Plays one header; false when a reset asked to stop early.
    bool Play(WAVEHDR* header)
    {
        const DWORD frameBytes = std::max<DWORD>(format.nBlockAlign, 1);
        if (pcm) {
            const char* data = header->lpData;
            // Bytes beyond the last whole frame are not played: 1602 bytes at 4 per frame give 400
            // frames and leave 2.
            snd_pcm_uframes_t frames = header->dwBufferLength / frameBytes;
            while (frames > 0) {
                {
                    // Held only for the check, so waveOutWrite is not blocked while ALSA takes
                    // data.
                    std::lock_guard<std::mutex> lock(mutex);
                    if (resetting)
                        return false;
                }
                // At most 4096 frames go out at a time, about 93 ms at 44100 Hz, so a reset is
                // noticed between chunks. ALSA may accept fewer, hence the advance by what was
                // written.
                const snd_pcm_sframes_t written =
                    snd_pcm_writei(pcm, data, std::min<snd_pcm_uframes_t>(frames, 4096));
                if (written < 0) {
                    // Recovers from an underrun or a suspend, after which the same data is tried
                    // again.
                    if (snd_pcm_recover(pcm, static_cast<int>(written), 1) < 0)
                        return true; // device lost: skip
                    continue;
                }
                data += static_cast<size_t>(written) * frameBytes;
                frames -= static_cast<snd_pcm_uframes_t>(written);
            }
            return true;
        }
        // The null device takes the bytes at the format's rate.
        const double seconds = static_cast<double>(header->dwBufferLength) /
                               std::max<DWORD>(format.nAvgBytesPerSec, 1) /
                               std::max(gNullSpeed.load(), 1e-6);
        // wait_for returns the predicate, so true means reset and false means the time ran out.
        // 1600 bytes at 8000 a second last 0.2 s; a waveOutWrite in between wakes the wait but
        // does not end it.
        std::unique_lock<std::mutex> lock(mutex);
        return !changed.wait_for(lock, std::chrono::duration<double>(seconds),
                                 [this] { return resetting; });
    }

    void Run()
    {
        for (;;) {
            WAVEHDR* header;
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [this] { return stopping || !queue.empty(); });
                // Tests the queue and not stopping, so the thread leaves only when nothing is left
                // to play.
                if (queue.empty())
                    return;
                header = queue.front();
            }
            // The result is not needed: a header cut short is completed like one that was played,
            // and resetting stays set for those behind it.
            Play(header);
            {
                std::lock_guard<std::mutex> lock(mutex);
                // Only this thread pops and writers append at the back, so the front is still this
                // header.
                queue.pop_front();
                header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
                // Cleared only when the queue has drained; until then a header written during the
                // reset is dropped too.
                if (queue.empty())
                    resetting = false;
                // Raised under the same lock as the pop, so waveOutReset cannot see an empty queue
                // and a zero count before the callback has run.
                ++delivering;
            }
            // Called without the lock, so the callback may unprepare or write again.
            Notify(WOM_DONE, reinterpret_cast<DWORD_PTR>(header));
            {
                std::lock_guard<std::mutex> lock(mutex);
                --delivering;
                changed.notify_all();
            }
        }
    }
};

WaveDevice* FromHandle(HWAVEOUT device) { return reinterpret_cast<WaveDevice*>(device); }

bool FormatSupported(const WAVEFORMATEX* format)
{
    // The derived fields must agree exactly: 2 channels of 16 bits need a block of 4 bytes, and at
    // 44100 Hz 176400 bytes a second.
    return format && format->wFormatTag == WAVE_FORMAT_PCM &&
           (format->nChannels == 1 || format->nChannels == 2) &&
           (format->wBitsPerSample == 8 || format->wBitsPerSample == 16) &&
           format->nSamplesPerSec >= 1000 && format->nSamplesPerSec <= 192000 &&
           format->nBlockAlign == format->nChannels * format->wBitsPerSample / 8 &&
           format->nAvgBytesPerSec == format->nSamplesPerSec * format->nBlockAlign;
}

snd_pcm_t* OpenAlsa(const WAVEFORMATEX& format)
{
    snd_lib_error_set_handler(QuietAlsa);
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) {
        snd_config_update_free_global();
        return nullptr;
    }
    // Wave PCM is unsigned at 8 bits and signed little-endian at 16.
    const snd_pcm_format_t sample =
        format.wBitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
    // The last two arguments allow ALSA to resample and ask for a latency of 500000 microseconds,
    // half a second.
    if (snd_pcm_set_params(pcm, sample, SND_PCM_ACCESS_RW_INTERLEAVED, format.nChannels,
                           format.nSamplesPerSec, 1, 500000) < 0) {
        snd_pcm_close(pcm);
        snd_config_update_free_global();
        return nullptr;
    }
    return pcm;
}

} // namespace

MMRESULT waveOutOpen(LPHWAVEOUT device, UINT deviceId, LPCWAVEFORMATEX format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags)
{
    if (deviceId != WAVE_MAPPER && deviceId != 0)
        return MMSYSERR_BADDEVICEID;
    if (!format)
        return MMSYSERR_INVALPARAM;
    if (!FormatSupported(format))
        return WAVERR_BADFORMAT;
    // Comes before the check of device, so a query may pass a null pointer.
    if (flags & WAVE_FORMAT_QUERY)
        return MMSYSERR_NOERROR;
    if (!device)
        return MMSYSERR_INVALPARAM;
    const DWORD kind = flags & 0x00070000;
    if (kind != CALLBACK_NULL && kind != CALLBACK_FUNCTION)
        return MMSYSERR_INVALFLAG;

    auto* wave = new WaveDevice;
    wave->format = *format;
    wave->format.cbSize = 0;
    wave->callback = kind == CALLBACK_FUNCTION ? reinterpret_cast<WAVEOUTPROC>(callback) : nullptr;
    wave->instance = instance;
    wave->pcm = NullWanted() ? nullptr : OpenAlsa(wave->format);
    *device = wave->Handle();
    // Sent on the caller's thread before the device thread starts, so WOM_OPEN precedes any
    // WOM_DONE. The handle is already stored by then.
    wave->Notify(WOM_OPEN, 0);
    wave->thread = std::thread([wave] { wave->Run(); });
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT device)
{
    WaveDevice* wave = FromHandle(device);
    if (!wave)
        return MMSYSERR_INVALHANDLE;
    {
        std::lock_guard<std::mutex> lock(wave->mutex);
        if (!wave->queue.empty())
            return WAVERR_STILLPLAYING;
        wave->stopping = true;
        wave->changed.notify_all();
    }
    // Joined without the lock, which Run needs in order to leave. This also waits for a last
    // callback still under way.
    wave->thread.join();
    if (wave->pcm) {
        // Headers count as done once ALSA has accepted their bytes, so some sound may still be
        // buffered; draining lets it play out.
        snd_pcm_drain(wave->pcm);
        snd_pcm_close(wave->pcm);
        snd_config_update_free_global();
    }
    wave->Notify(WOM_CLOSE, 0);
    delete wave;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT device, LPWAVEHDR header, UINT size)
{
    if (!FromHandle(device))
        return MMSYSERR_INVALHANDLE;
    if (!header || size < sizeof(WAVEHDR) || (!header->lpData && header->dwBufferLength))
        return MMSYSERR_INVALPARAM;
    header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT device, LPWAVEHDR header, UINT size)
{
    WaveDevice* wave = FromHandle(device);
    if (!wave)
        return MMSYSERR_INVALHANDLE;
    if (!header || size < sizeof(WAVEHDR))
        return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> lock(wave->mutex);
    if (header->dwFlags & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    header->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutWrite(HWAVEOUT device, LPWAVEHDR header, UINT size)
{
    WaveDevice* wave = FromHandle(device);
    if (!wave)
        return MMSYSERR_INVALHANDLE;
    if (!header || size < sizeof(WAVEHDR))
        return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> lock(wave->mutex);
    if (!(header->dwFlags & WHDR_PREPARED))
        return WAVERR_UNPREPARED;
    if (header->dwFlags & WHDR_INQUEUE)
        return MMSYSERR_INVALPARAM;
    // WHDR_PREPARED stays set, so a finished header can be written again without preparing it
    // anew.
    header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
    wave->queue.push_back(header);
    wave->changed.notify_all();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutReset(HWAVEOUT device)
{
    WaveDevice* wave = FromHandle(device);
    if (!wave)
        return MMSYSERR_INVALHANDLE;
    std::unique_lock<std::mutex> lock(wave->mutex);
    // With an empty queue the flag must stay down, because Run clears it only after popping a
    // header and would drop the next one written.
    if (!wave->queue.empty()) {
        wave->resetting = true; // cleared by the device thread once the queue is empty
        wave->changed.notify_all();
    }
    // Every header's WOM_DONE has been delivered when the reset returns. A reset called from
    // the device's own callback cannot wait: the headers still queued come back from its
    // thread, at once, after the callback returns.
    if (std::this_thread::get_id() == wave->thread.get_id())
        return MMSYSERR_NOERROR;
    wave->changed.wait(lock, [wave] { return wave->queue.empty() && wave->delivering == 0; });
    return MMSYSERR_NOERROR;
}

bool WaveOutIsNullDevice(HWAVEOUT device)
{
    WaveDevice* wave = FromHandle(device);
    return wave && !wave->pcm;
}

bool WaveOutNullDeviceWanted() { return NullWanted(); }

// There is no way back to -1: after the first call the environment variable no longer counts.
void WaveOutUseNullDevice(bool useNull) { gForceNull = useNull ? 1 : 0; }

// Zero, negative and NaN factors fall back to 1.0.
void WaveOutSetNullDeviceSpeed(double factor) { gNullSpeed = factor > 0 ? factor : 1.0; }
