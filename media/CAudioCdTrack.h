#pragma once
// CAudioCdTrack ("acdt"): one track of an audio CD: its 0-based number, whether it holds audio,
// its first block and length in blocks (75 blocks a second; the length sets the Duration) and
// whether it is selected for ripping (only an audio track can be). Its audio format is CD
// audio. Only the five track fields are saved: the CAudioInput part keeps what it had.
// The type id is shared with the capture test settings, which the registry makes for "acdt":
// a track is only ever stored inside a CAudioCdReader. One thread at a time.
#include "media/CAudioInput.h"

constexpr LONG kTypeIdAudioCdTrack = static_cast<LONG>(BigEndianCode("acdt"));
constexpr LONG msgAudioCdTrackNumberChanged = static_cast<LONG>(BigEndianCode("acdu"));
constexpr LONG msgAudioCdTrackIsAudioTrackChanged = static_cast<LONG>(BigEndianCode("acdv"));
constexpr LONG msgAudioCdTrackStartAddressChanged = static_cast<LONG>(BigEndianCode("acdw"));
constexpr LONG msgAudioCdTrackBlockCountChanged = static_cast<LONG>(BigEndianCode("acdx"));
constexpr LONG msgAudioCdTrackCheckedChanged = static_cast<LONG>(BigEndianCode("acdy"));

// CD audio blocks per second.
constexpr double kCdBlocksPerSecond = 75.0;

class CAudioCdTrack : public CAudioInput {
public:
    // PCM, 16 bits, 2 channels, 44100 Hz; an unchecked data track number 0.
    CAudioCdTrack();
    CAudioCdTrack(const CAudioCdTrack& other);
    ~CAudioCdTrack() override;
    CAudioCdTrack& operator=(const CAudioCdTrack& other);

    LONG GetObjectType() const override;
    bool IsInstanceOf(LONG type) const override;
    // The CAudioInput part's Clean, then the five track fields back to 0 and false.
    void Clean() override;
    CPersistObject* Clone() const override;
    void SaveSelf(CPersistStorage& storage) override;
    void LoadSelf(CPersistStorage& storage) override;

    bool SetTrackNumber(unsigned char number);
    unsigned char GetTrackNumber() const { return mTrackNumber; }
    virtual unsigned char ValidateTrackNumber(unsigned char number);
    virtual void SideEffectTrackNumberChanged();

    bool SetIsAudioTrack(bool isAudio);
    bool GetIsAudioTrack() const { return mIsAudioTrack; }
    virtual bool ValidateIsAudioTrack(bool isAudio);
    virtual void SideEffectIsAudioTrackChanged(); // SetChecked with the new value

    bool SetStartAddress(ULONG block);
    ULONG GetStartAddress() const { return mStartAddress; }
    virtual ULONG ValidateStartAddress(ULONG block);
    virtual void SideEffectStartAddressChanged();

    bool SetBlockCount(ULONG blocks);
    ULONG GetBlockCount() const { return mBlockCount; }
    virtual ULONG ValidateBlockCount(ULONG blocks);
    virtual void SideEffectBlockCountChanged(); // Duration through the CAudioInput setter

    bool SetChecked(bool checked);
    bool GetChecked() const { return mChecked; }
    virtual bool ValidateChecked(bool checked); // false unless an audio track
    virtual void SideEffectCheckedChanged();

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();

private:
    unsigned char mTrackNumber = 0;
    bool mIsAudioTrack = false;
    ULONG mStartAddress = 0;
    ULONG mBlockCount = 0;
    bool mChecked = false;
};
