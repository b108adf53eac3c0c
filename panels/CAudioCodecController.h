#pragma once
// CAudioCodecController: edits a CAudioCodec's compressor, sample rate, channels, bits per sample
// and bitrate, offering only what the chosen compressor was probed to do and only compressors
// whose output the chosen container takes. Each reflected setting refills and shows the next
// one, as the next list depends on it. The compressor lists come from
// CDirectShowSystem::sSystem. The codec and the controls are borrowed. User-interface thread.
#include "core/CObjectController.h"
#include "graph/base/EMediaTypes.h"
#include "media/CAudioCodec.h"
#include "platform/mfc/CControls.h"

class CAudioCompressor;

class CAudioCodecController : public CObjectController {
public:
    static constexpr const char* k8khzText = "8 khz - Poor";
    static constexpr const char* k11khzText = "11.025 khz - Low";
    static constexpr const char* k12khzText = "12 khz";
    static constexpr const char* k16khzText = "16 khz";
    static constexpr const char* k22khzText = "22.05 khz - Medium";
    static constexpr const char* k24khzText = "24 khz";
    static constexpr const char* k32khzText = "32 khz";
    static constexpr const char* k44khzText = "44.1 khz - CD Quality";
    static constexpr const char* k48khzText = "48 khz - DVD Quality";
    static constexpr const char* k8bitText = "8 bits - Low";
    static constexpr const char* k16bitText = "16 bits - Normal";
    static constexpr const char* kAcmWrapper = "ACM Wrapper";
    static constexpr const char* kMp3Encoder = "MPEG Layer-3";

    CAudioCodecController() = default;
    ~CAudioCodecController() override = default;

    void SetControls(CComboBox* compressor, CComboBox* sampleRate, CComboBox* bitsPerSample,
                     CButton* stereo, CButton* mono, CComboBox* bitrate);
    void SetStatics(CStatic* bitsPerSampleLabel, CStatic* bitrateLabel);
    void SetAudioCodec(CAudioCodec* codec);
    void SetSplitterType(ESplitterType type);
    ESplitterType GetSplitterType() const { return mSplitterType; }
    // The system's compressor of the codec's display name; null without one.
    CAudioCompressor* GetCompressor() const;

    // Ring texts. The listed rates have their texts (12000 none); other rates an empty text.
    static char* GetSampleRateText(ULONG rate);
    // The same, with "12 khz" for 12000.
    static char* GetKnownSampleRateText(ULONG rate);
    static char* GetChannelText(USHORT channels);
    static char* GetBitrateText(ULONG bitrate);

    void PopulateAudioCodecCombo();
    void PopulateSampleRateCombo();
    void PopulateChannelCount();
    void PopulateBitsPerSampleCombo();
    void PopulateBitrateCombo();
    void AddBitrateChoice(ULONG bitrate);
    void ReflectAudioCodec();
    void ReflectSampleRate();
    void ReflectChannelCount();
    void ReflectBitsPerSample();
    void ReflectBitrate();
    void EnterAudioCodec();
    void EnterSampleRate();
    void EnterMono();
    void EnterStereo();
    void EnterBitsPerSample();
    void EnterBitrate();

    void Refresh() override;
    void Enable() override;
    void Disable() override;
    // The rate text and the channel text joined by a blank; ok is left alone.
    char* GetText(bool& ok) override;
    bool Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2) override;
    // Forgets the object when it is destroyed first.
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;

private:
    void PopulateAndReflect();
    void EnableControls(bool enable);

    ESplitterType mSplitterType = kSplitterDetect;
    CAudioCodec* mAudioCodec = nullptr;
    CComboBox* mCompressor = nullptr;
    CComboBox* mSampleRate = nullptr;
    CComboBox* mBitsPerSample = nullptr;
    CButton* mStereo = nullptr;
    CButton* mMono = nullptr;
    CComboBox* mBitrate = nullptr;
    CStatic* mBitsPerSampleLabel = nullptr;
    CStatic* mBitrateLabel = nullptr;
};
