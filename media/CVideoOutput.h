#pragma once
// CVideoOutput ("vout"): the output picture of a conversion: size (at least 32 by 32), aspect
// ratio, frame rate (above 2.5), whether the input's size and rate are kept, whether time
// stamps are regulated and the scaling mode; ShortCut applies the disc presets. Its limits
// also hold for loaded values. One thread at a time; owns nothing.
#include "frames/TVideoScaling.h"
#include "media/CVideoInfo.h"

constexpr LONG kTypeIdVideoOutput = static_cast<LONG>(BigEndianCode("vout"));
constexpr LONG msgVideoOutputKeepSizeChanged = static_cast<LONG>(BigEndianCode("voux"));
constexpr LONG msgVideoOutputKeepFrameRateChanged = static_cast<LONG>(BigEndianCode("vouy"));
constexpr LONG msgVideoOutputRegulateTimecodeChanged = static_cast<LONG>(BigEndianCode("vouz"));
constexpr LONG msgVideoOutputScalingChanged = static_cast<LONG>(BigEndianCode("vou{"));

enum EDiscType : int32_t { kDiscDvd = 0, kDiscSvcd = 1, kDiscVcd = 2, kDiscDv = 3 };
enum ETvType : int32_t { kTvNtsc = 0, kTvPal = 1 }; // any value but 0 counts as PAL

class CVideoOutput : public CVideoInfo {
public:
    // 320 by 240, aspect 4/3, 29.97 frames per second, original aspect 4/3, letter box.
    CVideoOutput();
    CVideoOutput(const CVideoOutput& other);
    ~CVideoOutput() override;
    CVideoOutput& operator=(const CVideoOutput& other);

    LONG GetObjectType() const override;
    bool IsInstanceOf(LONG type) const override;
    CPersistObject* Clone() const override;
    void SaveSelf(CPersistStorage& storage) override;
    void LoadSelf(CPersistStorage& storage) override;

    USHORT ValidateWidth(USHORT width) override;   // below 32 becomes 32
    USHORT ValidateHeight(USHORT height) override; // below 32 becomes 32
    // A rate that is not a finite number above 2.5 becomes 2.5.
    double ValidateFrameRate(double rate) override;

    bool SetKeepSize(bool keep);
    bool GetKeepSize() const { return mKeepSize; }
    virtual bool ValidateKeepSize(bool keep);
    virtual void SideEffectKeepSizeChanged();

    bool SetKeepFrameRate(bool keep);
    bool GetKeepFrameRate() const { return mKeepFrameRate; }
    virtual bool ValidateKeepFrameRate(bool keep);
    virtual void SideEffectKeepFrameRateChanged();

    bool SetRegulateTimecode(bool regulate);
    bool GetRegulateTimecode() const { return mRegulateTimecode; }
    virtual bool ValidateRegulateTimecode(bool regulate);
    virtual void SideEffectRegulateTimecodeChanged();

    bool SetScaling(TVideoScaling scaling);
    TVideoScaling GetScaling() const { return mScaling; }
    virtual TVideoScaling ValidateScaling(TVideoScaling scaling);
    virtual void SideEffectScalingChanged();

    // The disc preset: stops keeping the input's size and rate, regulates time stamps, sets
    // the television system's rate and, for a known disc type (and DVD quality 0 to 3), its
    // size. Each change is announced by its setter; the aspect ratio is left alone.
    void ShortCut(EDiscType disc, ETvType tv, int quality);

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();

private:
    bool mKeepSize = false;
    bool mKeepFrameRate = false;
    bool mRegulateTimecode = true;
    TVideoScaling mScaling = kLetterBox;
};
