#pragma once
// CAudioOutputFilters: the audio stage every writer chain holds: the wanted audio format (sample
// rate, channels, bits, bitrate, or the source's own when use-original is set), the search for
// that format among the types a pin offers, the "Acm Converter" (the ACM wrapper) put between a
// source that does not offer it and the compressor, the compressor and multiplexer connections,
// and the writer's connection. Its own Connect is the rule of the audio-only chains: the source's
// video may be shown meanwhile through a "Video Renderer" (with a "Video Scaler" when the renderer
// refuses the picture), which never fails the chain. Owns the ACM converter wrapper (made with
// the chain) and the view's wrappers. Thread of the graph only; never copied.
#include <memory>
#include <string>

#include "graph/output/COutputFilters.h"
#include "graph/wrappers/CAudioDecoders.h"
#include "graph/wrappers/CConverterFilters.h"
#include "platform/dshow/CMediaType.h"

class CAudioOutputFilters : public CWriterFilters {
public:
    explicit CAudioOutputFilters(CDirectShowGraph* graph);
    // Deletes the ACM converter and the view's wrappers.
    virtual ~CAudioOutputFilters();

    // The writers' release, then the view's renderer and scaler (released and deleted) and the
    // ACM converter (released, kept).
    void Release() override;
    // The audio-only rule: the optional video view, then the audio (through the ACM converter
    // unless use-original connects as it is) and the writer. Pins borrowed, may be null.
    bool Connect(CFilterPin* videoPin, CFilterPin* audioPin) override;
    // The writers' disconnection, then the ACM converter's, renderer's and scaler's inputs.
    void Disconnect() override;

    // The pin (borrowed) to the compressor, or to the multiplexer without one, in the wanted
    // format where the pin offers it; false for a null pin or a failed connection.
    virtual bool ConnectAudio(CFilterPin* pin);
    // The writer to the multiplexer's output, or to the audio compressor's without one.
    virtual bool ConnectWriter();
    // InsertAudioConverter.
    virtual CFilterPin* PrepareAudio(CFilterPin* pin);
    // The pin itself when it offers the wanted format at the exact rate; otherwise the ACM
    // converter's output when the converter takes the pin, else the pin. Null stays null.
    virtual CFilterPin* InsertAudioConverter(CFilterPin* pin);

    // The first type the pin (borrowed) offers that is WAVEFORMATEX with that rate and the wanted
    // channels and bits (bits other than 8 and 16 match any width) and, when checkBitrate is set
    // and the format states a byte rate, the wanted bitrate. Null when none; the caller owns it.
    std::unique_ptr<CMediaType> FindAudioTypeAtRate(CFilterPin* pin, ULONG rate, bool checkBitrate);
    // Null with use-original. Otherwise the first match at the sample rate times 1, 2, ... 12
    // (only the rate itself when exactRateOnly), skipping multiples whose preceding multiple
    // exceeds 96000 Hz. The caller owns it.
    std::unique_ptr<CMediaType> FindAudioType(CFilterPin* pin, bool checkBitrate,
                                              bool exactRateOnly);

    void SetUseOriginal(bool useOriginal) { mUseOriginal = useOriginal; }
    void SetSampleRate(ULONG rate) { mSampleRate = rate; }
    void SetBitsPerSample(unsigned short bits) { mBitsPerSample = bits; }
    void SetChannelCount(unsigned short channels) { mChannelCount = channels; }
    void SetAudioBitrate(ULONG bitrate) { mBitrate = bitrate; }
    // Stores a copy (null: empty).
    void SetProfile(const char* name) { mProfile = name != nullptr ? name : ""; }
    void SetShowVideo(bool showVideo) { mShowVideo = showVideo; }
    bool GetShowVideo() const { return mShowVideo; }

    // Borrowed; for administrators and tests.
    CAcmAudioDecoder* GetAcmConverter() const { return mAcmConverter; }
    CDirectShowFilter* GetViewRenderer() const { return mViewRenderer; }

protected:
    // The view of the source's video (step 1 of the audio-only rule); its outcome is not used.
    void ConnectVideoView(CFilterPin* videoPin);
    // The multiplexer's audio input to the pin with the wanted type at the exact rate, or with
    // none when the pin offers no such type.
    bool ConnectMultiplexerAudio(CFilterPin* pin);
    // Undoes a partial audio connection (the compressor's, the multiplexer's and the ACM
    // converter's inputs) and releases the ACM converter, so that the source's audio pin is left
    // unconnected and cannot stall a graph that is written without sound.
    void DropAudio();

    CAcmAudioDecoder* mAcmConverter; // owned, made with the chain
    bool mUseOriginal = false;
    ULONG mSampleRate = 22050;
    unsigned short mBitsPerSample = 16;
    unsigned short mChannelCount = 2;
    ULONG mBitrate = 1048576;
    std::string mProfile;
    bool mShowVideo = false;
    CColorConverterFilter* mViewScaler = nullptr; // owned; the view's, when needed
    CVideoRenderer* mViewRenderer = nullptr;      // owned; the view's, when shown
};
