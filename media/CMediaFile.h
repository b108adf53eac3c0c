/*
 * Declares a record in which each property has the same four parts: a setter, an inline getter, a
 * virtual validator and a virtual side effect. Callers use the first two, while subclasses
 * override the last two. Each property also has a message code of its own, so a listener can tell
 * which one changed.
 */
#pragma once
// CMediaFile ("mdfl"): one media file described in one flat object: its path, the probed
// container and stream types, duration and audio format (all 0 by default). One thread at a
// time; owns nothing.
#include "core/CPersistObject.h"
#include "graph/base/EMediaTypes.h"
#include "platform/mfc/CString.h"

// The type id and the messages share their first three letters and differ in the last, so a new
// code must take a letter not yet used here.
constexpr LONG kTypeIdMediaFile = static_cast<LONG>(BigEndianCode("mdfl"));
constexpr LONG msgMediaFilePathChanged = static_cast<LONG>(BigEndianCode("mdfm"));
constexpr LONG msgMediaFileSplitterTypeChanged = static_cast<LONG>(BigEndianCode("mdfn"));
constexpr LONG msgMediaFileVideoTypeChanged = static_cast<LONG>(BigEndianCode("mdfo"));
constexpr LONG msgMediaFileAudioTypeChanged = static_cast<LONG>(BigEndianCode("mdfp"));
constexpr LONG msgMediaFileDurationChanged = static_cast<LONG>(BigEndianCode("mdfq"));
constexpr LONG msgMediaFileSampleRateChanged = static_cast<LONG>(BigEndianCode("mdfr"));
// The last letters of this code and the next do not follow the order of declaration: "mdft" is for
// the bits and "mdfs" for the channels.
constexpr LONG msgMediaFileBitsPerSampleChanged = static_cast<LONG>(BigEndianCode("mdft"));
constexpr LONG msgMediaFileChannelCountChanged = static_cast<LONG>(BigEndianCode("mdfs"));

class CMediaFile : public CPersistObject {
public:
    CMediaFile();
    CMediaFile(const CMediaFile& other);
    ~CMediaFile() override;
    CMediaFile& operator=(const CMediaFile& other);

    LONG GetObjectType() const override;
    bool IsInstanceOf(LONG type) const override;
    // Returns a new heap object that the caller must delete.
    CPersistObject* Clone() const override;
    void SaveSelf(CPersistStorage& storage) override;
    // Sends none of the property messages below through the setters, so a listener cannot count on
    // them after a load.
    void LoadSelf(CPersistStorage& storage) override;
    // The part after the last '/', extension kept.
    CString GetFileNameOnly() const;

    // Returns true after the value was stored and the side effect has run, false when neither the
    // store nor the side effect took place. Null counts as an empty path.
    bool SetFilePath(const char* value);
    // The reference is valid only while the object lives and shows later changes; copy the string
    // to keep the present value.
    const CString& GetFilePath() const { return mFilePath; }
    virtual CString ValidateFilePath(const char* value);
    virtual void SideEffectFilePathChanged();

    bool SetSplitterType(ESplitterType value);
    ESplitterType GetSplitterType() const { return mSplitterType; }
    virtual ESplitterType ValidateSplitterType(ESplitterType value);
    virtual void SideEffectSplitterTypeChanged();

    bool SetVideoType(EVideoType value);
    EVideoType GetVideoType() const { return mVideoType; }
    virtual EVideoType ValidateVideoType(EVideoType value);
    virtual void SideEffectVideoTypeChanged();

    bool SetAudioType(EAudioType value);
    EAudioType GetAudioType() const { return mAudioType; }
    virtual EAudioType ValidateAudioType(EAudioType value);
    virtual void SideEffectAudioTypeChanged();

    bool SetDuration(double value);
    double GetDuration() const { return mDuration; }
    // Called by the setter only; a loaded duration is tested by LoadSelf instead.
    virtual double ValidateDuration(double value);
    virtual void SideEffectDurationChanged();

    bool SetSampleRate(ULONG value);
    ULONG GetSampleRate() const { return mSampleRate; }
    virtual ULONG ValidateSampleRate(ULONG value);
    virtual void SideEffectSampleRateChanged();

    bool SetBitsPerSample(USHORT value);
    USHORT GetBitsPerSample() const { return mBitsPerSample; }
    virtual USHORT ValidateBitsPerSample(USHORT value);
    virtual void SideEffectBitsPerSampleChanged();

    bool SetChannelCount(USHORT value);
    USHORT GetChannelCount() const { return mChannelCount; }
    virtual USHORT ValidateChannelCount(USHORT value);
    virtual void SideEffectChannelCountChanged();

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();

private:
    CString mFilePath;
    // The three types start as "detect", meaning that no definite type has been set yet.
    ESplitterType mSplitterType = kSplitterDetect;
    EVideoType mVideoType = kVideoDetect;
    EAudioType mAudioType = kAudioDetect;
    double mDuration = 0.0;
    ULONG mSampleRate = 0;
    USHORT mBitsPerSample = 0;
    USHORT mChannelCount = 0;
};
