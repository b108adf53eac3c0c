#pragma once
// Wave output: the waveOut functions the system plays PCM through, over ALSA. When no sound
// device can be opened (or LUMETRA_WAVE_DEVICE=null is set), a null device takes the data
// instead and consumes it at the format's byte rate, so timing and completions behave as with
// real hardware. Each open device plays its queued headers in order on a thread of its own
// and calls the callback with WOM_DONE from that thread after each one; waveOutUnprepareHeader
// may be called from inside the callback. Any thread may call these functions.
#include "platform/win32/WaveFormat.h"
#include "platform/win32/WinTypes.h"

KT_DECLARE_HANDLE(HWAVEOUT);
using LPHWAVEOUT = HWAVEOUT*;
using MMRESULT = UINT;

struct WAVEHDR {
    LPSTR lpData; // borrowed: the caller's bytes, valid until unprepared
    DWORD dwBufferLength;
    DWORD dwBytesRecorded;
    DWORD_PTR dwUser;
    DWORD dwFlags;
    DWORD dwLoops;
    WAVEHDR* lpNext;
    DWORD_PTR reserved;
};
using LPWAVEHDR = WAVEHDR*;

using LPCWAVEFORMATEX = const WAVEFORMATEX*;
// Callback: (device, message, instance, param1, param2); for WOM_DONE param1 is the header.
using WAVEOUTPROC = void (*)(HWAVEOUT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR);

constexpr UINT WAVE_MAPPER = 0xFFFFFFFFu;
constexpr DWORD CALLBACK_NULL = 0x00000000;
constexpr DWORD CALLBACK_FUNCTION = 0x00030000;
constexpr DWORD WAVE_FORMAT_QUERY = 0x0001;

constexpr UINT WOM_OPEN = 0x3BB;
constexpr UINT WOM_CLOSE = 0x3BC;
constexpr UINT WOM_DONE = 0x3BD;

constexpr DWORD WHDR_DONE = 0x00000001;
constexpr DWORD WHDR_PREPARED = 0x00000002;
constexpr DWORD WHDR_INQUEUE = 0x00000010;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT WAVERR_BADFORMAT = 32;
constexpr MMRESULT WAVERR_STILLPLAYING = 33;
constexpr MMRESULT WAVERR_UNPREPARED = 34;

// Opens the device for PCM in the given format (8 or 16 bits, 1 or 2 channels, a block
// alignment of channels x bits / 8). WAVE_FORMAT_QUERY only checks the format.
MMRESULT waveOutOpen(LPHWAVEOUT device, UINT deviceId, LPCWAVEFORMATEX format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags);
// WAVERR_STILLPLAYING while headers are queued; the device and its thread are gone after it.
MMRESULT waveOutClose(HWAVEOUT device);
MMRESULT waveOutPrepareHeader(HWAVEOUT device, LPWAVEHDR header, UINT size);
// WAVERR_STILLPLAYING while the header is queued.
MMRESULT waveOutUnprepareHeader(HWAVEOUT device, LPWAVEHDR header, UINT size);
// Queues a prepared header (borrowed until WOM_DONE) behind those already queued.
MMRESULT waveOutWrite(HWAVEOUT device, LPWAVEHDR header, UINT size);
// Stops playing and marks every queued header done (each gets its WOM_DONE before it returns;
// called from the device's own callback, it returns at once and they follow that callback).
MMRESULT waveOutReset(HWAVEOUT device);

// Test and start-up hooks. True once a device opened on the null device (no ALSA device).
bool WaveOutIsNullDevice(HWAVEOUT device);
// True when devices opened now go to the null device by request (WaveOutUseNullDevice(true) or
// LUMETRA_WAVE_DEVICE=null) rather than for want of a sound device.
bool WaveOutNullDeviceWanted();
// Forces the null device for devices opened from now on (tests), or lets ALSA be tried.
void WaveOutUseNullDevice(bool useNull);
// The null device consumes this many times faster than real time (tests); 1 by default.
void WaveOutSetNullDeviceSpeed(double factor);
