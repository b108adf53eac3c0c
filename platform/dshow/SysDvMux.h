#pragma once
// CSysDvMux: the DV multiplexer (CLSID_DVMux) over CSysStreamMux and FFmpeg's DV muxer. Inputs
// "Video" (dvsd DV frames, 720x576 at 25 or 720x480 at 29.97 frames a second) and "Audio"
// (16-bit stereo PCM at 48000 Hz, optional); output "DV Out": interleaved DV
// (MEDIATYPE_Interleaved, dvsd, FORMAT_DvInfo), one sample per DV frame with its sound in its
// audio blocks, as DV camcorders record it. The output is typed once the video input is
// connected. A file writer stores the frames one after the other (a raw DV file); the DV
// splitter takes them apart again. Threads as its base.
#include "platform/dshow/CompressionInterfaces.h"
#include "platform/dshow/SysStreamMux.h"

// The format block of an interleaved DV stream is a DVINFO: the sound and picture source packs
// of its frames (four bytes each, the pack number left out; 0xFFFFFFFF where a pack is absent).

// What the DV format block says, in plain terms.
struct SysDvLayout {
    bool system50 = true; // 625 lines at 25 frames a second (else 525 at 29.97)
    int sampleRate = 0;   // 48000, 44100 or 32000; 0 without sound
    int Height() const { return system50 ? 576 : 480; }
    size_t FrameBytes() const { return system50 ? 144000 : 120000; }
    int RateNumerator() const { return system50 ? 25 : 30000; }
    int RateDenominator() const { return system50 ? 1 : 1001; }
};

// The interleaved DV type of a layout, and the layout of such a type (false when the type is
// not interleaved dvsd with a whole DVINFO block).
void SysDvInterleavedType(const SysDvLayout& layout, CMediaType* type);
bool SysDvLayoutOfType(const AM_MEDIA_TYPE& type, SysDvLayout* layout);
// The dvsd video type and the PCM type of a layout's elementary streams.
bool SysDvVideoType(const SysDvLayout& layout, CMediaType* type);
void SysDvAudioType(const SysDvLayout& layout, CMediaType* type);

class CSysDvMux final : public CSysStreamMux {
public:
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);
    CSysDvMux(LPUNKNOWN outer, HRESULT* result);
    virtual ~CSysDvMux();

    HRESULT CheckInputType(CSysStreamMuxInputPin* pin, const CMediaType* type) override;
    // The video input offers PAL, then NTSC DV; the audio input 48 kHz stereo PCM; each offer
    // with any subtype (a hint the upstream's own type wins over).
    HRESULT GetInputType(CSysStreamMuxInputPin* pin, int position, CMediaType* type) override;
    HRESULT GetOutputType(CMediaType* type) override;
    bool GetFrameLayout(size_t* bytes, int* rateNumerator, int* rateDenominator) override;
    // The video at the DV system's exact rate, whatever rounding its frame time had.
    bool DescribeInput(CSysStreamMuxInputPin* pin, av::StreamInfo* stream) override;

private:
    // The layout of the connected inputs; false while the video input is not connected.
    bool ConnectedLayout(SysDvLayout* layout);

    CSysStreamMuxInputPin* mVideo; // owned by the base
    CSysStreamMuxInputPin* mAudio; // owned by the base
};
