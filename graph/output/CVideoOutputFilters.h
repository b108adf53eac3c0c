#pragma once
// CVideoOutputFilters: the video stage of the writer chains. It decides which of the engine's
// filters stand before the compressor: the colour converter as "Video Scaler" when a size is set
// and not kept (unless the compressor makes DV) or when a scaling mode is set and the aspect
// ratios differ, and the "Pulse Regulator" when the frame rate is not kept, when timecodes are
// regulated or when the compressor makes DV. It wires source -> scaler -> regulator ->
// compressor -> multiplexer, bypassing a filter whose input refuses the pin, and falls back, when
// the compressor refuses the picture, to the system "RGB Converter" and a "Video Scaler" put in
// between (direct, converter, scaler, scaler then converter, converter then scaler). The quality
// handed to the compressor is always 50. Audio that does not connect leaves the item without
// sound; the video connection decides. Owns the scaler, regulator and converter wrappers. Thread
// of the graph only; never copied.
#include "frames/TVideoScaling.h"
#include "graph/output/CAudioOutputFilters.h"

class CVideoOutputFilters : public CAudioOutputFilters {
public:
    explicit CVideoOutputFilters(CDirectShowGraph* graph) : CAudioOutputFilters(graph) {}
    // Deletes the scaler, regulator and converter wrappers.
    virtual ~CVideoOutputFilters();

    // Makes the scaler and the regulator when their rules say so.
    bool AllocateFilters() override;
    // The compressor's quality and frame rate, the writers' creation, then the scaler and the
    // regulator; false at the first failure.
    bool CreateFilters() override;
    // The audio stage's release, then the scaler, regulator and converter (released, deleted).
    void Release() override;
    // PrepareVideo, ConnectVideo, then the audio (its result does not count) and, when the video
    // connected, the writer.
    bool Connect(CFilterPin* videoPin, CFilterPin* audioPin) override;
    void Disconnect() override;

    // Whether the compressor makes DV; false here.
    virtual bool IsDv();
    // Hands the chain's size, ratios and scaling to the scaler wrapper; before a DV compressor
    // the size is DV's (720 x 480 or 576 by the chain's frame rate).
    virtual void SetupScaler();
    // The kept size and rate from the pin, then the compressor (or the multiplexer without one).
    virtual bool ConnectVideo(CFilterPin* pin);
    // The compressor's input to the pin, directly or through the fallbacks; see the file comment.
    virtual bool ConnectEncoder(CFilterPin* pin);
    virtual bool ConnectMultiplexer(CFilterPin* pin);
    virtual CFilterPin* PrepareVideo(CFilterPin* pin);
    // Each: the filter's output when it exists and its input takes the pin, else the pin.
    virtual CFilterPin* PassScaler(CFilterPin* pin);
    virtual CFilterPin* PassRegulator(CFilterPin* pin);

    void SetUseInputSize(bool useInputSize) { mUseInputSize = useInputSize; }
    void SetWidth(unsigned short width) { mWidth = width; }
    void SetHeight(unsigned short height) { mHeight = height; }
    void SetUseInputFrameRate(bool useInputRate) { mUseInputFrameRate = useInputRate; }
    // Also reaches a regulator that exists already.
    void SetFrameRate(double framesPerSecond);
    void SetInputAspectRatio(double ratio) { mInputAspectRatio = ratio; }
    void SetOutputAspectRatio(double ratio) { mOutputAspectRatio = ratio; }
    void SetScaling(TVideoScaling scaling) { mScaling = scaling; }
    void SetRegulateTimecode(bool regulate) { mRegulateTimecode = regulate; }
    bool GetRegulateTimecode() const { return mRegulateTimecode; }

    // Borrowed; null while absent. For administrators and tests.
    CColorConverterFilter* GetScaler() const { return mScaler; }
    CPulseRegulatorFilter* GetRegulator() const { return mRegulator; }
    CColorSpaceConverter* GetRgbConverter() const { return mRgbConverter; }
    unsigned short GetWidth() const { return mWidth; }
    unsigned short GetHeight() const { return mHeight; }
    double GetFrameRate() const { return mFrameRate; }

protected:
    // One fallback route: the extra filters (in order from the pin) are created afresh and wired
    // pin -> filters -> compressor; on failure their inputs are disconnected and they are
    // released again.
    bool TryEncoderRoute(CFilterPin* pin, std::initializer_list<CInlineFilter*> route);
    // Made on first use and kept; the scaler gets SetupScaler at once.
    CColorSpaceConverter* RgbConverter();
    CColorConverterFilter* FallbackScaler();

    CColorConverterFilter* mScaler = nullptr;      // owned; the chain's own or a fallback one
    CPulseRegulatorFilter* mRegulator = nullptr;   // owned
    CColorSpaceConverter* mRgbConverter = nullptr; // owned; a fallback
    bool mOwnScaler = false;                       // mScaler came from AllocateFilters
    bool mUseInputSize = false;
    unsigned short mWidth = 0;
    unsigned short mHeight = 0;
    bool mUseInputFrameRate = false;
    double mFrameRate = 0.0;
    double mInputAspectRatio = 4.0 / 3.0;
    double mOutputAspectRatio = 4.0 / 3.0;
    TVideoScaling mScaling = kLetterBox;
    unsigned char mQuality = 50; // no setter: the compressor always runs at 50
    bool mRegulateTimecode = false;
};
