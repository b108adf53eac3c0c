#pragma once
// CSysTestSource: the audio test source ("Audio Test") and the video test source ("Video
// Test"), each a CSource with one output pin "Output". The codec probes build graphs from them
// without running them, so what matters most is the list of types the pin offers before it is
// connected:
// - audio: PCM WAVEFORMATEX types, 16-bit at the common rates (stereo before mono at each),
//   then 8-bit at four rates; every one of them is tried on each audio compressor;
// - video: RGB24 VIDEOINFOHEADER types whose widths leave 1, 2, 4, 8, 16 and 32 over a multiple
//   of 64 (heights aligned alike), then the two DV sizes, so that the first size a compressor
//   takes tells the block size it needs: its width modulo 64.
// Run, a source streams one second of its signal in the connected type and ends the stream: a
// 440 Hz tone at half scale, or colour bars (SysTestBarColour). The pin's worker thread
// fills the samples; the type list is constant and any thread may read it.
#include <vector>

#include "platform/dshow/CSource.h"

// One picture size of the video list, with its frame time in 100 ns.
struct SSysTestPictureSize {
    int width;
    int height;
    REFERENCE_TIME frameTime;
};
// One PCM format of the audio list.
struct SSysTestPcmFormat {
    int sampleRate;
    int channels;
    int bitsPerSample;
};

const std::vector<SSysTestPictureSize>& SysTestPictureSizes();
const std::vector<SSysTestPcmFormat>& SysTestPcmFormats();
// The length of the streamed signal, in 100 ns.
constexpr REFERENCE_TIME kSysTestSignalLength = 10000000;
constexpr int kSysTestToneHz = 440;
// The colour bars: seven bars of equal width (the last takes the remainder), left to right
// white, yellow, cyan, green, magenta, red, blue at 75 %; the colour (0xRRGGBB) at column x.
constexpr int kSysTestBarCount = 7;
unsigned SysTestBarColour(int x, int width);

class CSysTestSource final : public CSource {
public:
    template <const CLSID* Clsid, bool Video>
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result)
    {
        return new CSysTestSource(*Clsid, Video, outer, result);
    }
    CSysTestSource(REFCLSID clsid, bool video, LPUNKNOWN outer, HRESULT* result);
    virtual ~CSysTestSource();
};

class CSysTestStream final : public CSourceStream {
public:
    // Registers with filter (borrowed: the owner, which deletes the stream).
    CSysTestStream(CSysTestSource* filter, bool video, HRESULT* result);
    virtual ~CSysTestStream();

    HRESULT GetMediaType(int position, CMediaType* type) override;
    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
    HRESULT OnThreadStartPlay() override;
    HRESULT FillBuffer(IMediaSample* sample) override;

private:
    HRESULT FillPicture(IMediaSample* sample);
    HRESULT FillSound(IMediaSample* sample);

    bool mVideo;
    REFERENCE_TIME mNext = 0; // worker thread: the start of the next sample
    long long mFrames = 0;    // worker thread: audio frames (or pictures) delivered
};
